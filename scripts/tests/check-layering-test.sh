#!/usr/bin/env bash
# The layering check fences every form of include: over a copy of the repository's modules,
# each include planted below fails the check with its line, whatever its spelling, and the
# copy as it is, and with a permitted include planted, passes.
# Usage: scripts/tests/check-layering-test.sh [repository root]
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
for folder in LarkspurKit LarkspurUI OrreryCore platform drive-and-files photos-source testing Orrery tools reliability bench; do
  cp -r "$root/$folder" "$copy/"
done
check() { "$root/scripts/check-layering.sh" "$copy" 2>&1; }

failed=0
said=$(check) || { echo "the repository's own modules fail the check: $said"; exit 1; }

# file | include line | what the check must say (empty: it must pass)
while IFS='|' read -r file include expected; do
  printf '%s\n' "$include" >"$copy/$file"
  status=0
  said=$(check) || status=$?
  rm "$copy/$file"
  if [[ -z "$expected" ]]; then
    ((status == 0)) || { echo "FAIL: $include in $file fails the check: $said"; failed=1; }
  elif ((status == 0)) || [[ "$said" != *"$file:1$expected"* ]]; then
    echo "FAIL: $include in $file: expected \"$file:1$expected\", the check said: $said"
    failed=1
  fi
done <<'CASES'
OrreryCore/model/Planted.h|#include <Orrery/model/BackupModel.h>| includes Orrery/model/BackupModel.h, in Orrery/model, which OrreryCore/model may not depend on
OrreryCore/model/Planted.h|#include "../run/BackupDriver.h"| includes OrreryCore/run/BackupDriver.h, in OrreryCore/run, which OrreryCore/model may not depend on
drive-and-files/Planted.h|  #  include  "./../Orrery/model/BackupModel.h"| includes Orrery/model/BackupModel.h, in Orrery/model, which drive-and-files may not depend on
Orrery/model/Planted.h|#include "../shell/Updater.h"| includes Orrery/shell/Updater.h, in Orrery/shell, which Orrery/model may not depend on
Orrery/tests/Planted.cpp|#include <Orrery/views/MainViewValue.h>| includes the windows (Orrery/views), which only the program may use
OrreryCore/run/Planted.h|#include "QObject"|: the engine includes no platform, Qt or SQLite header: QObject
OrreryCore/model/Planted.h|#include <LarkspurKit/Date.h>|
Orrery/model/Planted.h|#include "Status.h"|
CASES
((failed == 0)) && echo "layering check: every planted include was told apart"
exit $failed
