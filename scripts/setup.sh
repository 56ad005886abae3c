#!/usr/bin/env bash
# Installs every Debian package the project needs that is not installed yet, and the
# packages named as arguments (bench/run.sh adds its peer tools so).
# Does nothing when all are present; needs root (or sudo) otherwise.
#
# Another installation may be running (updates installed at boot, a software centre): it
# holds the package manager's locks, and this script waits for them, up to 15 minutes each,
# instead of failing at once. apt-get waits for dpkg's lock itself when told to
# (DPkg::Lock::Timeout); the lock of the package lists it never waits for, so a list update
# that finds it taken is tried again every few seconds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wait_seconds=900
missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done < <(cat "$here/packages.txt"; printf '%s\n' "$@")
[[ ${#missing[@]} -eq 0 ]] && exit 0
echo "setup: installing ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
apt=($sudo apt-get -o DPkg::Lock::Timeout=$wait_seconds)

waited=0
while :; do
  status=0
  output=$("${apt[@]}" update -qq 2>&1) || status=$?
  ((status != 0)) || break
  if [[ "$output" != *"Could not get lock"* ]] || ((waited >= wait_seconds)); then
    echo "$output" >&2
    exit $status
  fi
  ((waited > 0)) || echo "setup: another installation holds the package lists; waiting" >&2
  sleep 5
  waited=$((waited + 5))
done
[[ -z "$output" ]] || echo "$output"
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
