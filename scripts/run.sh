#!/usr/bin/env bash
# The main job: installs what is missing, builds the release configuration and runs the
# photos self-test on the bundled fixture library, backing it up into a new work folder
# under runs/ (or into the folder given as the only argument: a folder that already holds
# a backup, even an interrupted one, is backed up to again). Exits with the self-test's
# status: 0 only when its report ends in "contract: all passed".
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target orrery-contract

if [[ $# -ge 1 ]]; then
  mkdir -p "$1"
  work=$(cd "$1" && pwd)
else
  mkdir -p runs
  work=$(cd "$(mktemp -d "runs/contract-$(date +%Y%m%d-%H%M%S)-XXXX")" && pwd)
fi

echo
status=0
build/release/tools/orrery-contract --library fixtures/library --fixtures fixtures/originals \
  --work "$work" --assets 9 --hidden 1 || status=$?
# 2: bad arguments, or a work folder that holds another backup; nothing was backed up.
[[ $status == 2 ]] && exit 2

echo
echo "The backup is in $work/drive (its catalog database: $work/catalog.sqlite)."
if [[ -f "$work/drive/Backup info/checksums.sha256" ]]; then
  echo "Its checksum list, checked by sha256sum:"
  (cd "$work/drive" && sha256sum -c "Backup info/checksums.sha256") || status=1
fi
exit $status
