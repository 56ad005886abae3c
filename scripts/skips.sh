#!/usr/bin/env bash
# Lists the tests that skipped in a ctest run, with their reasons, and fails when a reason
# is not one of the few a test machine may lack (scripts/allowed-skips.txt).
#
# Usage: scripts/skips.sh RESULTS.xml...  (ctest's --output-junit files, written with
# the whole output of passing tests, --test-output-size-passed)
#
# ctest marks a test case run alone as skipped, but a test program run whole (the view
# programs' .whole and .shuffled runs) passes however many of its cases skipped inside
# it: so the skips are read from every test's output, where GoogleTest prints each one as
#   path:line: Skipped
#   the reason, on one or more lines
#   [  SKIPPED ] Suite.Case (0 ms)
# A case that skips in several runs is listed once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
allowed="$here/allowed-skips.txt"

found=$(awk '
  function decode(s) {
    gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s)
    gsub(/&#x0A;/, " ", s); gsub(/&amp;/, "\\&", s); return s
  }
  /^[^ ]*:[0-9]+: Skipped$/ { reading = 1; reason = ""; next }
  reading && /^\[  SKIPPED \] [^ ]+ \([0-9]+ ms\)/ {
    name = $4
    print name "\t" (reason == "" ? "(no reason given)" : decode(reason))
    reading = 0; next
  }
  reading { reason = (reason == "" ? $0 : reason " " $0) }
' "$@" | sort -u)

[[ -n "$found" ]] || { echo "skips: none"; exit 0; }

# The allowed reasons: one pattern (an extended regular expression) a line, each after
# the comment that says why a test machine may lack what it needs.
mapfile -t patterns < <(grep -vE '^[[:space:]]*(#|$)' "$allowed")
unlisted=0
count=$(printf '%s\n' "$found" | wc -l)
echo "skips: $count test(s) skipped"
while IFS=$'\t' read -r name reason; do
  mark="  "
  ok=0
  for pattern in "${patterns[@]}"; do
    if [[ "$reason" =~ $pattern ]]; then ok=1; break; fi
  done
  if ((ok == 0)); then mark="!!"; unlisted=$((unlisted + 1)); fi
  echo "$mark $name: $reason"
done <<<"$found"
if ((unlisted > 0)); then
  echo "skips: $unlisted skip(s) marked !! have a reason that is not in scripts/allowed-skips.txt:" \
       "give the test what it needs, or list the reason there with why a test machine may lack it" >&2
  exit 1
fi
