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
# Every form of include is read as the compiler finds its file: quoted ones beside the
# including file first, then from the repository's root; angle-bracket ones from the root
# (and from the folders a module adds for itself); "./" and "../" folded away. The module
# of the file found is the one that counts, however the include spells it.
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

failures=0
report() {
  echo "layering: $1" >&2
  failures=$((failures + 1))
}

# Folders a module adds to its own include path (its CMakeLists.txt), searched after the root.
ownIncludes="LarkspurUI Orrery/views"
# The code that composes a window, the only code of the windows that includes the hub: a
# window's value reads the hub through its concerns (Orrery/model/Concerns.h), and what the
# platform lends a window (the window limit, the thumbnails' loader) through their aids.
hubComposers="Orrery/views/HistoryWindow.cpp Orrery/views/SettingsWindow.cpp Orrery/views/StatusController.cpp
              Orrery/views/NotchCompanion.cpp Orrery/views/ModelTypes.h"

lists=$(mktemp -d)
trap 'rm -rf "$lists"' EXIT
# Every source in the repository, tests and executables too.
find . \( -name .git -o -path ./build -o -path './build-*' -o -path ./runs \) -prune -o \
  -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print | sed 's|^\./||' | sort >"$lists/sources"
# The module each checked source belongs to: a module's files outside its tests/ folders and
# outside the folders inside it that are modules of their own; and what each may include.
for module in "${!allowed[@]}"; do
  echo "$module	$(echo ${allowed[$module]})" >>"$lists/allowed"
  [[ -d "$module" ]] || continue
  prune=(-name tests)
  for folder in ${inner[$module]:-}; do prune+=(-o -path "$folder"); done
  find "$module" \( "${prune[@]}" \) -prune -o \( -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print \) |
    sed "s|\$|	$module|" >>"$lists/owners"
done

# Every include of every source, read as the compiler finds its file (the header above says
# how); an include whose file is not here (a system or a generated header) keeps its
# spelling, so that one naming a module folder is fenced all the same. One grep and one awk
# for all: the script runs first in CI. Each finding comes out as one line to report.
while IFS= read -r finding; do
  report "$finding"
done < <(grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' $(cat "$lists/sources") |
  sed -nE 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]*)[>"].*/\1	\2	\3	\4/p' |
  awk -F'\t' -v modules="$modules" -v folders="$modules Orrery/views/gallery" -v own="$ownIncludes" \
      -v composers="$(echo $hubComposers)" -v here="$PWD" \
      -v sources="$lists/sources" -v owners="$lists/owners" -v permits="$lists/allowed" '
    # "a/./b/../c" as "a/c"; "" when it climbs out of the repository.
    function fold(path,    n, parts, out, k, i) {
      n = split(path, parts, "/")
      k = 0
      for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (k == 0) return ""; k--; continue }
        out[++k] = parts[i]
      }
      path = ""
      for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
      return path
    }
    # The innermost module folder holding a path; "" when none.
    function moduleOf(path,    folder) {
      folder = path
      while (sub(/\/[^\/]*$/, "", folder))
        if (folder in isModule) return folder
      return ""
    }
    BEGIN {
      while ((getline line < sources) > 0) exists[line] = 1
      while ((getline line < owners) > 0) { split(line, f, "\t"); owner[f[1]] = f[2] }
      while ((getline line < permits) > 0) { split(line, f, "\t"); allowed[f[1]] = " " f[2] " " }
      n = split(folders, f, " "); for (i = 1; i <= n; i++) isModule[f[i]] = 1
      n = split(modules, f, " "); for (i = 1; i <= n; i++) isListed[f[i]] = 1
      n = split(own, f, " "); for (i = 1; i <= n; i++) ownFolder[f[i]] = 1
      n = split(composers, f, " "); for (i = 1; i <= n; i++) composer[f[i]] = 1
    }
    {
      file = $1; line = $2; quote = $3; name = $4
      dir = file; if (!sub(/\/[^\/]*$/, "", dir)) dir = "."
      path = ""
      if (name ~ /^\//) {
        if (index(name, here "/") == 1) path = fold(substr(name, length(here) + 2))
      } else if (quote == "\"" && (fold(dir "/" name) in exists)) {
        path = fold(dir "/" name)
      } else if (fold(name) in exists) {
        path = fold(name)
      } else {
        holder = moduleOf(file)
        if ((holder in ownFolder) && (fold(holder "/" name) in exists)) path = fold(holder "/" name)
        else path = fold(name)
      }
      where = file ":" line
      module = (file in owner) ? owner[file] : ""

      # System headers the engine and the core of the visual kit never include, however quoted.
      if (module ~ /^OrreryCore/ && name ~ /^(sqlite3\.h|SQLiteCpp\/|Q[A-Za-z]|gio\/|glib)/)
        print where ": the engine includes no platform, Qt or SQLite header: " name
      if (file ~ /^LarkspurUI\/core\// && name ~ /^Q[A-Za-z]/)
        print where ": the visual kit\047s core includes no Qt header: " name
      if (path == "") next

      # The windows are for the program alone, tests and executables included.
      if (path ~ /^Orrery\/views\// && file !~ /^Orrery\/(views|app)\//)
        print where " includes the windows (Orrery/views), which only the program may use"
      # Only the code that composes a window includes the hub.
      if (path == "Orrery/model/BackupModel.h" && file ~ /^Orrery\/views\// &&
          file !~ /^Orrery\/views\/(tests|gallery)\// && !(file in composer))
        print where " includes the hub (BackupModel.h): a window\047s value takes hub::Concerns"

      # Each module includes only the modules it stands on.
      if (module == "") next
      target = moduleOf(path)
      if (target == "") next
      # Outside the engine, a floor of it is the engine.
      if (module !~ /^OrreryCore/ && target ~ /^OrreryCore\//) target = "OrreryCore"
      if (target == module || !(target in isListed)) next
      if (index(allowed[module], " " target " ")) next
      print where " includes " path ", in " target ", which " module " may not depend on"
    }')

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

# The windows' library is the program's alone: no other folder links it.
while IFS=: read -r file line _; do
  report "$file:$line links the windows (OrreryViews), which only the program may use"
done < <(grep -rnE '\bOrreryViews' --include='CMakeLists.txt' --include='*.cmake' --exclude-dir=build --exclude-dir=.git . |
           sed 's|^\./||' | grep -vE '^Orrery/(views|app)/' || true)

if ((failures > 0)); then
  echo "layering: $failures upward include(s) or misplaced file(s)" >&2
  exit 1
fi
echo "layering: every module includes only the modules below it"
