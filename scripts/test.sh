#!/usr/bin/env bash
# Checks that every module includes only the modules below it; sets up, builds (debug, with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test; then, when no
# arguments narrow the run, builds the tests of the parts that run threads with
# ThreadSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/check-layering.sh
scripts/setup.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug "$@"
if [[ $# -eq 0 ]]; then
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan
  ctest --preset tsan
fi
