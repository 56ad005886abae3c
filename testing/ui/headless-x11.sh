#!/usr/bin/env bash
# headless.sh --x11 as one command, for test programs that name a single launcher. Listing
# a test program's tests needs no display: that runs at once, without a server to start.
for argument in "$@"; do
  [[ "$argument" == --gtest_list_tests ]] && exec env -u DISPLAY "$@"
done
exec "$(dirname "$0")/headless.sh" --x11 "$@"
