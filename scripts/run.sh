#!/usr/bin/env bash
# The main job, the road a user takes: installs what is missing, builds the release
# configuration, then, on a session bus of its own (dbus-run-session), starts the
# application in the background over the bundled fixture library, makes a new folder
# under runs/ the backup folder, backs up with `orrery back-up-now`, follows
# `orrery current-backup` until the run has ended, however it ends, prints
# `orrery last-backup` and checks the backup's checksum list with `sha256sum -c`. Exits
# with sha256sum's status, and 1 when no backup could start (why is then printed) or the
# run stopped before its end (its stop line is then the last one followed).
#   --library DIR  back up this library folder or Pictures folder instead of the fixture
#   --to DIR       back up into DIR (made when missing) instead of a new folder under runs/
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# ORRERY_BIN names another build's program (the tests run the job over the debug build),
# which the job then uses as it is: nothing is installed, configured or built.
orrery="${ORRERY_BIN:-$root/build/release/bin/orrery}"
# The build tree the program lies in (bin/ beside share/).
tree=$(dirname "$(dirname "$orrery")")

if [[ -z "${ORRERY_RUN_INSIDE:-}" ]]; then
  library="$root/fixtures/library"
  to=""
  while [[ $# -gt 0 ]]; do
    case "$1" in
      --library) [[ $# -ge 2 ]] || { echo "run.sh: --library needs a folder" >&2; exit 2; }; library=$2; shift 2 ;;
      --to) [[ $# -ge 2 ]] || { echo "run.sh: --to needs a folder" >&2; exit 2; }; to=$2; shift 2 ;;
      *) echo "usage: scripts/run.sh [--library DIR] [--to DIR]" >&2; exit 2 ;;
    esac
  done
  [[ -d "$library" ]] || { echo "run.sh: no folder $library" >&2; exit 2; }
  library=$(cd "$library" && pwd)
  if [[ -z "$to" ]]; then
    mkdir -p runs
    to=$(mktemp -d "runs/backup-$(date +%Y%m%d-%H%M%S)-XXXX")
  fi
  mkdir -p "$to"
  to=$(cd "$to" && pwd)

  if [[ -z "${ORRERY_BIN:-}" ]]; then
    scripts/setup.sh
    cmake --preset release >/dev/null
    cmake --build --preset release --target orrery
  fi
  [[ -x "$orrery" ]] || { echo "run.sh: no program $orrery" >&2; exit 2; }

  # The bus's own service folder: a verb that finds no instance has the bus start one over
  # the same library, as the installed service file does over the user's Pictures folder.
  bus=$(mktemp -d)
  trap 'rm -rf "$bus"' EXIT
  id=$(basename "$tree"/share/dbus-1/services/*.service .service)
  mkdir -p "$bus/services"
  printf '[D-BUS Service]\nName=%s\nExec=%s --background --library "%s"\n' "$id" "$orrery" "$library" \
    > "$bus/services/$id.service"
  cat > "$bus/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$bus</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$bus/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  status=0
  ORRERY_RUN_INSIDE=1 ORRERY_ID=$id ORRERY_LIBRARY=$library ORRERY_TO=$to \
    dbus-run-session --config-file="$bus/session.conf" -- "$0" || status=$?
  exit $status
fi

# On the private bus from here on.
echo
echo "Library: $ORRERY_LIBRARY"
echo "Backup folder: $ORRERY_TO"
"$orrery" --background --library "$ORRERY_LIBRARY" &

# Ends the instance that owns the application's name, if one still runs.
end_instance() {
  local pid
  pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID "string:$ORRERY_ID" 2>/dev/null | awk '/uint32/ {print $2}') || true
  [[ -n "$pid" ]] && kill -TERM "$pid" 2>/dev/null || true
}
trap end_instance EXIT

"$orrery" use-folder "$ORRERY_TO" || { echo "run.sh: $ORRERY_TO cannot hold the backup" >&2; exit 1; }
echo "\$ orrery back-up-now"
# A run that its checks refuse before it writes a photo (no room on the drive, ...) is no
# start: the verb says why and fails.
refused=0
started=$("$orrery" back-up-now) || refused=1
echo "$started"
if [[ $refused -ne 0 || "$started" != "Backup started" ]]; then
  echo "run.sh: the backup did not start: $started" >&2
  exit 1
fi

echo "\$ orrery current-backup   (until the run has ended)"
# A run that went to its end leaves "No backup is running right now"; one that stopped
# (for room, a drive that left, a failure) leaves its stop line, which current-backup then
# repeats and the last-backup card shows too. While a run goes on, the card shows its
# progress instead, never the status line.
shown=""
stopped=""
while :; do
  line=$("$orrery" current-backup)
  [[ "$line" != "$shown" ]] && echo "$line"
  shown=$line
  [[ "$line" == "No backup is running right now" ]] && break
  if "$orrery" last-backup | grep -qF -- "$line"; then stopped=$line; break; fi
  sleep 0.5
done

echo "\$ orrery last-backup"
"$orrery" last-backup
if [[ -n "$stopped" ]]; then
  echo "run.sh: the backup stopped before its end: $stopped" >&2
  exit 1
fi
echo
echo "The backup is in $ORRERY_TO. Its checksum list, checked by sha256sum:"
cd "$ORRERY_TO"
[[ -f "Backup info/checksums.sha256" ]] || { echo "run.sh: the backup has no checksum list" >&2; exit 1; }
sha256sum -c "Backup info/checksums.sha256"
