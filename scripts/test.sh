#!/usr/bin/env bash
# Checks that every module includes only the modules below it; sets up, builds (debug, with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test (the view programs'
# cases in their whole runs); then, when no arguments narrow the run, builds the tests of the
# parts that run threads with ThreadSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/check-layering.sh
scripts/setup.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
status=0
# The full run leaves out the cases of the view programs run one to a process: each of those
# programs runs whole, in its own order and shuffled, which runs every case twice. Naming
# tests (-R, -L) runs them alone too.
if [[ $# -eq 0 ]]; then
  ctest --preset debug -LE '^each-' || status=$?
else
  ctest --preset debug "$@" || status=$?
fi
echo "test: the view tests' screenshots are in $PWD/build/debug/screenshots"
[[ $status -eq 0 ]] || exit $status
if [[ $# -eq 0 ]]; then
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan
  ctest --preset tsan
fi
