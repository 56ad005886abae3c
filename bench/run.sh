#!/usr/bin/env bash
# Installs what the benchmarks need, builds the release preset and runs every benchmark,
# each printing our figures beside the peer tool's and the ratio.
#
#   bench/run.sh [--quick] [--dir DIR]
#
# --quick runs small sizes (a 256 MiB file, catalogs of 1,000 to 10,000 assets, libraries of
# 300 MB and of 5,000 assets, a library.json of 10,000 assets) to try the programs; the
# figures in docs/benchmarks.md come from a full run. Scratch files go to DIR (default
# build/release/bench-work), which should be on the file system you want to measure; they
# are removed after each benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
dir="${ORRERY_BENCH_DIR:-$PWD/build/release/bench-work}"
while [[ $# -gt 0 ]]; do
  case "$1" in
    --quick) quick=1; shift ;;
    --dir) dir="$2"; shift 2 ;;
    *) echo "usage: bench/run.sh [--quick] [--dir DIR]" >&2; exit 2 ;;
  esac
done

# The peer tools besides coreutils (cp, sync, sha256sum): rsync, and restic beside the user's
# road; strace counts the system calls of its first backup and of its floor copier.
scripts/setup.sh rsync restic strace

cmake --preset release >/dev/null
cmake --build --preset release
bin=build/release/bench
mkdir -p "$dir"
echo "Benchmarks in $dir ($(df -hT "$dir" | awk 'NR==2 {print $2 " on " $1}')); $(nproc) cores;" \
     "$([[ $(id -u) -eq 0 ]] && echo 'cold cache by drop_caches' || echo 'cold cache by posix_fadvise')"

status=0
if [[ $quick -eq 1 ]]; then
  # The user's road first: the application itself over a Pictures folder.
  "$bin/orrery-app-road" --dir "$dir" --photos 2000 --folders 20 --pairs 2 || status=1
  lib="$dir/library-check"
  rm -rf -- "$lib"
  "$bin/orrery-make-library" --assets 2000 --albums 200 --check "$lib" && rm -rf -- "$lib" || status=1
  "$bin/orrery-write-big-file" --dir "$dir" --size 256M || status=1
  "$bin/orrery-catalog-load" --dir "$dir" --sizes 1000,5000,10000 --repeat 3 || status=1
  "$bin/orrery-drive-refresh" --dir "$dir" --assets 10000 --repeat 5 || status=1
  "$bin/orrery-preview" --dir "$dir" --assets 10000 --repeat 3 || status=1
  "$bin/orrery-library-load" --dir "$dir" --assets 10000 --repeat 3 || status=1
  "$bin/orrery-first-run" --dir "$dir" --size 300M --repeat 1 || status=1
  "$bin/orrery-check-backup" --dir "$dir" --size 300M --big-files 1 --repeat 1 || status=1
  "$bin/orrery-nochange-run" --dir "$dir" --assets 5000 --repeat 5 --target 1.0 || status=1
  # Root only; says why it skips elsewhere.
  "$bin/orrery-nochange-run" --dir "$dir" --assets 5000 --repeat 3 --target 1.0 --slow-device || status=1
  "$bin/orrery-list-files" --dir "$dir" --files 20000 --folders 200 --repeat 2 || status=1
  "$bin/orrery-files-state" --dir "$dir" --sizes 10000,100000 --repeat 1 || status=1
  "$bin/orrery-files-run" --dir "$dir" --quick --repeat 1 || status=1
  "$bin/orrery-pictures-snapshot" --dir "$dir" --files 10000 --folders 200 --repeat 2 || status=1
else
  # The user's road first: the application itself over a Pictures folder of 20,000 photos,
  # ten runs (root: on a loop-mounted ext4 drive whose writes are counted).
  "$bin/orrery-app-road" --dir "$dir" --photos 20000 --folders 200 --pairs 7 || status=1
  lib="$dir/library-check"
  rm -rf -- "$lib"
  "$bin/orrery-make-library" --assets 100000 --check "$lib" && rm -rf -- "$lib" || status=1
  "$bin/orrery-write-big-file" --dir "$dir" --size 4G || status=1
  "$bin/orrery-catalog-load" --dir "$dir" --sizes 10000,50000,100000 --repeat 5 || status=1
  "$bin/orrery-drive-refresh" --dir "$dir" --assets 100000 --repeat 20 || status=1
  "$bin/orrery-preview" --dir "$dir" --assets 100000 --repeat 5 || status=1
  "$bin/orrery-library-load" --dir "$dir" --assets 100000 --repeat 5 || status=1
  "$bin/orrery-first-run" --dir "$dir" --size 4G --repeat 3 || status=1
  "$bin/orrery-check-backup" --dir "$dir" --size 4G --repeat 3 || status=1
  # Its first backup (not the figure) writes every file durably, which takes a while.
  "$bin/orrery-nochange-run" --dir "$dir" --assets 100000 --repeat 3 || status=1
  # Small libraries, where most users are: the fixed costs of a run weigh most there.
  "$bin/orrery-nochange-run" --dir "$dir" --assets 5000 --repeat 5 --target 1.0 || status=1
  # On a drive as slow as a USB hard disk (root only; says why it skips elsewhere).
  "$bin/orrery-nochange-run" --dir "$dir" --assets 5000 --repeat 3 --target 1.0 --slow-device || status=1
  "$bin/orrery-list-files" --dir "$dir" --files 200000 --folders 2000 --repeat 5 || status=1
  "$bin/orrery-files-state" --dir "$dir" --sizes 100000,1000000 --repeat 3 || status=1
  "$bin/orrery-files-run" --dir "$dir" --repeat 3 || status=1
  "$bin/orrery-pictures-snapshot" --dir "$dir" --files 100000 --folders 2000 --repeat 3 || status=1
  "$bin/PlanBench" --benchmark_min_time=0.2 || status=1
  "$bin/NamingBench" --benchmark_min_time=0.2 || status=1
fi
# The main window: frames offscreen and on a virtual X server, and its start-up; each on
# the view tests' harness, never on the user's display.
testing/ui/headless.sh "$bin/ui/ui-frames" --dir "$dir" || status=1
testing/ui/headless.sh --x11 "$bin/ui/ui-frames" --dir "$dir" || status=1
testing/ui/headless.sh "$bin/ui/ui-startup" --dir "$dir" || status=1
exit $status
