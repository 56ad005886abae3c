#!/usr/bin/env bash
# Runs a command as a view test runs: on a private D-Bus session bus (dbus-run-session),
# with a fresh temporary HOME, XDG folders and XDG_RUNTIME_DIR, and on Qt's offscreen
# platform; with --x11, on a virtual X server (Xvfb) instead, drawn by Qt Quick's software
# renderer. The command never reaches the user's bus, display or folders. The temporary
# folder goes when the command ends; the command's exit status is the script's.
#
# When Xvfb is missing or does not start, the script fails (status 3) without running the
# command: a test run that cannot reach its display has tested nothing. Only where no
# display can exist, and the caller says so with LARKSPUR_NO_DISPLAY=1, does the command
# run without one, and the X tests skip.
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
  # Xvfb picks a free display itself and writes its number once it accepts clients.
  # -noreset: an X server resets when its last client leaves, and refuses connections while
  # it does; the check below is a client, and so is every test program that ends before the
  # next one starts. A server that named its display but still refuses a client (seen on a
  # loaded machine) is replaced, at most twice.
  xvfb_pid=""
  if command -v Xvfb >/dev/null; then
    trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$scratch"' EXIT
    for _ in 1 2 3; do
      : >"$scratch/display"
      Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/xvfb.log" &
      xvfb_pid=$!
      for _ in $(seq 100); do
        [[ -s "$scratch/display" ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
      done
      if [[ -s "$scratch/display" ]] &&
        DISPLAY=":$(head -n1 "$scratch/display")" xdotool getdisplaygeometry >/dev/null 2>&1; then
        export DISPLAY=":$(head -n1 "$scratch/display")"
        break
      fi
      kill "$xvfb_pid" 2>/dev/null || true
      wait "$xvfb_pid" 2>/dev/null || true
    done
  fi
  if [[ -z "${DISPLAY:-}" ]]; then
    if [[ "${LARKSPUR_NO_DISPLAY:-}" != 1 ]]; then
      echo "headless: Xvfb is missing or did not start, so the X tests cannot run (set LARKSPUR_NO_DISPLAY=1 where no display can exist)" >&2
      [[ -s "$scratch/xvfb.log" ]] && sed 's/^/headless: Xvfb: /' "$scratch/xvfb.log" >&2
      exit 3
    fi
    echo "headless: no display, as LARKSPUR_NO_DISPLAY says; the X tests skip" >&2
  fi
  status=0
  dbus-run-session -- "$@" || status=$?
  exit $status
fi
export QT_QPA_PLATFORM=offscreen
status=0
dbus-run-session -- "$@" || status=$?
exit $status
