#!/usr/bin/env bash
# Checks that every module includes only the modules below it; sets up, builds (debug, with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test (the view programs'
# cases in their whole runs); then, when no arguments narrow the run, builds the tests of the
# parts that run threads with ThreadSanitizer and runs them; last, lists the tests that
# skipped and fails on a skip whose reason is not in scripts/allowed-skips.txt.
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
# Each run keeps every test's whole output in a JUnit file, from which scripts/skips.sh
# lists the tests that skipped (also inside the view programs' whole runs, which pass
# however many of their cases skip) and fails on a reason a test machine should not have.
results=(--test-output-size-passed 16000000 --test-output-size-failed 16000000)
if [[ $# -eq 0 ]]; then
  ctest --preset debug -LE '^each-' --output-junit "$PWD/build/debug/results.xml" "${results[@]}" || status=$?
else
  ctest --preset debug --output-junit "$PWD/build/debug/results.xml" "${results[@]}" "$@" || status=$?
fi
echo "test: the view tests' screenshots are in $PWD/build/debug/screenshots"
[[ $status -eq 0 ]] || exit $status
if [[ $# -eq 0 ]]; then
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan
  ctest --preset tsan --output-junit "$PWD/build/tsan/results.xml" "${results[@]}"
  scripts/skips.sh build/debug/results.xml build/tsan/results.xml
else
  scripts/skips.sh build/debug/results.xml
fi
