#!/usr/bin/env bash
# Runs a command as a view test runs: on a private D-Bus session bus (dbus-run-session),
# with a fresh temporary HOME, XDG folders and XDG_RUNTIME_DIR, and on Qt's offscreen
# platform; with --x11, on a virtual X server (Xvfb) instead, drawn by Qt Quick's software
# renderer. The command never reaches the user's bus, display or folders. The temporary
# folder goes when the command ends; the command's exit status is the script's.
# Usage: testing/ui/headless.sh [--x11] COMMAND [ARGUMENT...]
set -euo pipefail
x11=0
if [[ "${1:-}" == --x11 ]]; then
  x11=1
  shift
fi
[[ $# -gt 0 ]] || { echo "usage: $0 [--x11] COMMAND [ARGUMENT...]" >&2; exit 2; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/headless.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch"/{home,config,data,cache,state,runtime}
chmod 700 "$scratch/runtime"

unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_DATA_DIRS_OVERRIDE SESSION_MANAGER
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache" XDG_STATE_HOME="$scratch/state"
export XDG_RUNTIME_DIR="$scratch/runtime"
# One render thread, the GUI thread, so that a test's hand-stepped animation clock drives
# every animation; and Qt Quick's software renderer, the same on every machine.
export QSG_RENDER_LOOP=basic
export QT_QUICK_BACKEND=software

if [[ $x11 -eq 1 ]]; then
  export QT_QPA_PLATFORM=xcb
  # Xvfb picks a free display itself and writes its number once it accepts clients. When
  # it cannot start, the command runs without a display, and the X tests skip.
  xvfb_pid=""
  if command -v Xvfb >/dev/null; then
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$scratch"' EXIT
    for _ in $(seq 100); do
      [[ -s "$scratch/display" ]] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.05
    done
    [[ -s "$scratch/display" ]] && export DISPLAY=":$(head -n1 "$scratch/display")"
  fi
  [[ -n "${DISPLAY:-}" ]] || echo "headless: Xvfb did not start; running without a display" >&2
  status=0
  dbus-run-session -- "$@" || status=$?
  exit $status
fi
export QT_QPA_PLATFORM=offscreen
status=0
dbus-run-session -- "$@" || status=$?
exit $status
