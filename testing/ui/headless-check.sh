#!/usr/bin/env bash
# Checks headless.sh --x11 without a virtual X server: with Xvfb gone from PATH it must
# fail without running its command, and run it without a display only when
# LARKSPUR_NO_DISPLAY=1 says that no display can exist. Prints "N passed, N failed".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(mktemp -d "${TMPDIR:-/tmp}/headless-check.XXXXXX")
trap 'rm -rf "$bin"' EXIT
# Every command of the system's folders but Xvfb.
for folder in /usr/local/bin /usr/bin /bin; do
  for command in "$folder"/*; do
    name=${command##*/}
    [[ $name == Xvfb || -e "$bin/$name" ]] || ln -s "$command" "$bin/$name"
  done
done
passed=0
failed=0
check() {
  if [[ "$2" == "$3" ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $1: got '$2', expected '$3'" >&2
  fi
}

marker="$bin/ran"
status=0
PATH="$bin" "$here/headless.sh" --x11 touch "$marker" 2>/dev/null || status=$?
check "the status without Xvfb" "$status" 3
check "the command ran without Xvfb" "$([[ -e $marker ]] && echo yes || echo no)" no

status=0
output=$(PATH="$bin" LARKSPUR_NO_DISPLAY=1 "$here/headless.sh" --x11 sh -c 'echo "display=${DISPLAY:-none}"' 2>/dev/null) ||
  status=$?
check "the status when told no display can exist" "$status" 0
check "the command's display when told no display can exist" "$output" "display=none"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
