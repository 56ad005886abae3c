#!/usr/bin/env bash
# Fails when a module's own sources include a module above it. Dependencies point down
# only: the program (Orrery/app) -> the windows (Orrery/views) -> the application's floors,
# LarkspurUI. The application (library OrreryModel) is in floors, each a module here: the
# shell (Orrery/shell: delegate, shortcuts, menus) -> the model (Orrery/model) -> the
# runtime (Orrery/runtime: schedulers, workers, timers) and the system watchers
# (Orrery/system), which include neither each other nor anything above them. Orrery ->
# LarkspurUI -> LarkspurKit; Orrery -> OrreryPhotos, OrreryFiles -> OrreryCore ->
# LarkspurKit; the adapters -> platform. The test doubles (testing) stand on the drive and
# files module, the application's (testing/model) on its floors; no module includes them.
# Nothing but the program uses the windows, tests and executables included. The build
# cannot enforce this, since every module adds the repository root as an include folder.
#
# The engine (OrreryCore) stands in floors of its own, each a folder, fenced the same way:
# each floor includes only the floors beneath it. From the ground up: the model (the
# engine's values and ports), the destination, the catalog, the plan, the run, the files
# backup, and on top the texts and status rules, which no other floor includes. Its handful
# of shared headers at the top of OrreryCore include no floor, and any floor includes them;
# any other source file left directly in OrreryCore fails, since it would stand in no floor.
# A module below or beside the engine names it as a whole.
#
# Each module's sources outside its tests/ folders are checked. The executables' folders
# (tools, reliability, bench) and the tests stand above every module and are not checked.
# Usage: scripts/check-layering.sh [repository root]
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

# The modules each module may include besides itself.
declare -A allowed=(
  [LarkspurKit]=""
  [OrreryCore]="LarkspurKit"
  [OrreryCore/model]="OrreryCore LarkspurKit"
  [OrreryCore/destination]="OrreryCore/model OrreryCore LarkspurKit"
  [OrreryCore/catalog]="OrreryCore/destination OrreryCore/model OrreryCore LarkspurKit"
  [OrreryCore/plan]="OrreryCore/catalog OrreryCore/destination OrreryCore/model OrreryCore LarkspurKit"
  [OrreryCore/run]="OrreryCore/plan OrreryCore/catalog OrreryCore/destination OrreryCore/model OrreryCore LarkspurKit"
  [OrreryCore/files]="OrreryCore/run OrreryCore/plan OrreryCore/catalog OrreryCore/destination OrreryCore/model
                      OrreryCore LarkspurKit"
  [OrreryCore/texts]="OrreryCore/files OrreryCore/run OrreryCore/plan OrreryCore/catalog OrreryCore/destination
                      OrreryCore/model OrreryCore LarkspurKit"
  [platform]="LarkspurKit"
  [drive-and-files]="OrreryCore platform LarkspurKit"
  [photos-source]="OrreryCore platform LarkspurKit"
  [testing]="drive-and-files OrreryCore platform LarkspurKit"
  [testing/model]="Orrery/shell Orrery/model Orrery/runtime Orrery/system testing photos-source drive-and-files OrreryCore platform LarkspurKit"
  [LarkspurUI]="LarkspurKit"
  [Orrery/runtime]="photos-source drive-and-files OrreryCore platform LarkspurKit"
  [Orrery/system]="photos-source drive-and-files OrreryCore platform LarkspurKit"
  [Orrery/model]="Orrery/runtime Orrery/system photos-source drive-and-files OrreryCore platform LarkspurKit"
  [Orrery/shell]="Orrery/model Orrery/runtime Orrery/system photos-source drive-and-files OrreryCore platform LarkspurKit"
  [Orrery/views]="Orrery/shell Orrery/model Orrery/runtime Orrery/system LarkspurUI photos-source drive-and-files OrreryCore platform LarkspurKit"
  # The views gallery, a program drawing the windows in the named states their tests use,
  # stands on the windows and on the application's test doubles that seed those states.
  [Orrery/views/gallery]="Orrery/views testing/model Orrery/shell Orrery/model Orrery/runtime Orrery/system LarkspurUI photos-source drive-and-files OrreryCore platform LarkspurKit"
  [Orrery/app]="Orrery/views Orrery/shell Orrery/model Orrery/runtime Orrery/system LarkspurUI photos-source drive-and-files OrreryCore platform LarkspurKit"
)
# Folders inside a module that are modules of their own, and not part of it.
engineFloors="OrreryCore/model OrreryCore/destination OrreryCore/catalog OrreryCore/plan OrreryCore/run
              OrreryCore/files OrreryCore/texts"
declare -A inner=([Orrery]="Orrery/views Orrery/app Orrery/shell Orrery/model Orrery/runtime Orrery/system"
                  [Orrery/views]="Orrery/views/gallery" [testing]="testing/model" [OrreryCore]="$engineFloors")
# Every folder whose name can start an include; an include of one not listed for the
# including module is upward (or sideways) and fails. Orrery's floors, its windows and its
# program, the application's test doubles, and the engine's floors are told apart by their
# first two folders. Orrery's own files lie in its floors: an include of a file directly in
# Orrery/ names no floor and fails everywhere.
modules="LarkspurKit OrreryCore $(echo $engineFloors) platform drive-and-files photos-source testing testing/model
         LarkspurUI Orrery Orrery/shell Orrery/model Orrery/runtime Orrery/system Orrery/views Orrery/app tools
         reliability bench"
modules="$(echo $modules)"

# Headers the engine must never include: it reaches the world only through its ports.
engineForbidden='^#include <(sqlite3\.h|SQLiteCpp/|Q[A-Za-z]|gio/|glib)'

failures=0
report() {
  echo "layering: $1" >&2
  failures=$((failures + 1))
}

# One grep per module and check, not one per file: the script runs first in CI.
for module in "${!allowed[@]}"; do
  [[ -d "$module" ]] || continue
  prune=(-name tests)
  for folder in ${inner[$module]:-}; do prune+=(-o -path "$folder"); done
  mapfile -t files < <(find "$module" \( "${prune[@]}" \) -prune -o \( -type f \( -name '*.h' -o -name '*.cpp' \) -print \) | sort)
  ((${#files[@]} > 0)) || continue
  permitted=" $(echo ${allowed[$module]}) "
  while IFS=: read -r file line target; do
    # Outside the engine, a floor of it is the engine.
    [[ "$module" != OrreryCore* && "$target" == OrreryCore/* ]] && target=OrreryCore
    [[ "$target" == "$module" ]] && continue
    [[ " $modules " == *" $target "* ]] || continue
    [[ "$permitted" == *" $target "* ]] && continue
    report "$file:$line includes $target, which $module may not depend on"
  done < <(grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${files[@]}" |
             sed -E 's/^([^:]+):([0-9]+):.*#[[:space:]]*include[[:space:]]*"(Orrery\/(views|app|model|runtime|system|shell)|testing\/model|OrreryCore\/[^/"]+)\/.*/\1:\2:\3/;t
                     s/^([^:]+):([0-9]+):.*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1:\2:\3/;t;d')
  if [[ "$module" == LarkspurUI ]]; then
    while IFS=: read -r file line text; do
      [[ "$file" == LarkspurUI/core/* ]] || continue
      report "$file:$line: the visual kit's core includes no Qt header: $text"
    done < <(grep -nHE '^#include <Q[A-Za-z]' "${files[@]}" || true)
  fi
  if [[ "$module" == OrreryCore || "$module" == OrreryCore/* ]]; then
    while IFS=: read -r file line text; do
      report "$file:$line: the engine includes no platform, Qt or SQLite header: $text"
    done < <(grep -nHE "$engineForbidden" "${files[@]}" || true)
  fi
done

# Orrery's own files lie in its floors: a source left directly in Orrery/ (say, by a merge of
# work begun before the floors) belongs to none, and the build would still compile it.
while IFS= read -r file; do
  report "$file lies in none of Orrery's floors (model, runtime, system, shell, app, views)"
done < <(find Orrery -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

# The engine's shared headers, the only sources that stand directly in OrreryCore.
engineShared="Bytes.h Canonical.h Joined.h Overloaded.h Saturating.h"
while read -r file; do
  [[ " $engineShared " == *" ${file#OrreryCore/} "* ]] && continue
  report "$file stands in no floor of the engine: move it into the floor it belongs to"
done < <(find OrreryCore -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) | sort)

# The windows are the program's alone: no other folder includes their headers or links their
# library, tests and executables included.
while IFS=: read -r file line _; do
  report "$file:$line includes the windows (Orrery/views), which only the program may use"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"Orrery/views/' --include='*.h' --include='*.cpp' \
           --exclude-dir=build --exclude-dir=.git . | sed 's|^\./||' | grep -vE '^Orrery/(views|app)/' || true)
while IFS=: read -r file line _; do
  report "$file:$line links the windows (OrreryViews), which only the program may use"
done < <(grep -rnE '\bOrreryViews' --include='CMakeLists.txt' --include='*.cmake' --exclude-dir=build --exclude-dir=.git . |
           sed 's|^\./||' | grep -vE '^Orrery/(views|app)/' || true)

# A window's value reads the hub through its concerns (Orrery/model/Concerns.h), and what the
# platform lends a window (the window limit, the thumbnails' loader) through their aids; only
# the code that composes a window includes the hub itself.
hubComposers="Orrery/views/HistoryWindow.cpp Orrery/views/SettingsWindow.cpp Orrery/views/StatusController.cpp
              Orrery/views/NotchCompanion.cpp Orrery/views/ModelTypes.h"
while IFS=: read -r file line _; do
  [[ " $(echo $hubComposers) " == *" $file "* ]] && continue
  report "$file:$line includes the hub (BackupModel.h): a window's value takes hub::Concerns"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"Orrery/model/BackupModel\.h"' \
           --include='*.h' --include='*.cpp' Orrery/views | grep -vE '^Orrery/views/(tests|gallery)/' || true)

if ((failures > 0)); then
  echo "layering: $failures upward include(s) or misplaced file(s)" >&2
  exit 1
fi
echo "layering: every module includes only the modules below it"
