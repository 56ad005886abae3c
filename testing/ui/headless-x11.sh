#!/usr/bin/env bash
# headless.sh --x11 as one command, for test programs that name a single launcher.
exec "$(dirname "$0")/headless.sh" --x11 "$@"
