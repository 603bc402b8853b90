#!/usr/bin/env bash
# The layering the code relies on, checked from the include lines against
# the targets as the build defines them (BUILD_DIR/structure/TARGET.sources,
# written by CMake), so a file added to a library is checked by that
# library's rules without anyone listing it here:
#   ecocalc_engine      the Qt-free engine: no Qt, no front, no desktop file
#   ecocalc_cli_core    the command line but main(): no Qt, no desktop file, no report
#   the report          ecocalc_report_core, ecocalc_xlsx, ecocalc_report:
#                       no desktop file, no command line
#   the desktop         sheets know only the navigation interface, never each
#                       other or Program
# A target's files are its sources and every project header they include,
# directly or not.
#
#   include_rules.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
export LC_ALL=C  # one collation for sort and comm
shopt -s lastpipe  # refuse() runs last in each pipe and must set `failed` here
src="${1:?usage: include_rules.sh SOURCE_DIR BUILD_DIR}"
lists="$(cd "${2:?usage: include_rules.sh SOURCE_DIR BUILD_DIR}" && pwd)/structure" || exit 2
cd "$src" || exit 2
for t in ecocalc_engine ecocalc_cli_core; do
  if [ ! -f "$lists/$t.sources" ]; then
    echo "include rules: no $lists/$t.sources; configure the build first" >&2
    exit 2
  fi
done

failed=0
refuse() { # WHAT, then the offending lines on stdin
  local hits
  hits=$(cat)
  if [ -n "$hits" ]; then
    echo "include rule broken: $1"
    echo "$hits"
    failed=1
  fi
}

# The files a target builds, relative to the source tree, from its list:
# the tree it was configured from, the target's folder, then its sources
# (absolute, or relative to that folder). Generated files are left out.
sources_of() { # TARGET
  local list="$lists/$1.sources" tree dir path
  { read -r tree; read -r dir; } < "$list"
  tail -n +3 "$list" | while read -r path; do
    [ -n "$path" ] || continue
    case "$path" in /*) ;; *) path="$dir/$path" ;; esac
    path="${path#"$tree"/}"
    case "$path" in app/* | input/* | calc/* | cli/* | report/* | ui/*) echo "$path" ;; esac
  done | sort -u
}

# The files and every project header they include, transitively, except
# the files listed in STOP and those under the folders matching AWAY: an
# include of one of those is a finding, not a part of the target.
closure() { # STOP AWAY FILE...
  local stop="$1" away="$2"
  shift 2
  local -A seen=() stopped=()
  local queue=("$@") file inc
  while read -r file; do stopped[$file]=1; done < "$stop"
  while [ ${#queue[@]} -gt 0 ]; do
    file="${queue[0]}"
    queue=("${queue[@]:1}")
    [ -n "${seen[$file]:-}" ] && continue
    seen[$file]=1
    [ -f "$file" ] || continue
    while read -r inc; do
      [ -f "$inc" ] || continue
      [ -n "${seen[$inc]:-}" ] || [ -n "${stopped[$inc]:-}" ] && continue
      [[ "$inc" =~ $away ]] && continue
      queue+=("$inc")
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done
  printf '%s\n' "${!seen[@]}" | sort
}

# The lines of FILES that include one of the files listed in INCLUDED.
includes_of() { # INCLUDED-LIST FILE...
  local included="$1"
  shift
  [ -s "$included" ] || return 0
  grep -HnF -f <(sed 's/.*/#include "&"/' "$included") "$@" /dev/null
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The report's files: its core, the workbook module and the PDF writer.
report_sources() {
  local t
  for t in ecocalc_report_core ecocalc_xlsx ecocalc_report; do
    [ -f "$lists/$t.sources" ] && sources_of "$t"
  done
  return 0
}

# Desktop code: what the desktop library and its programs list, less what
# the engine and the report list.
for t in ecocalc_desktop_lib ecocalc ecocalc_combined_preview; do
  [ -f "$lists/$t.sources" ] && sources_of "$t"
done | sort -u | comm -23 - <({ sources_of ecocalc_engine; report_sources; } | sort -u) > "$work/desktop"

mapfile -t engine < <(closure "$work/desktop" '^(ui|cli|report)/' $(sources_of ecocalc_engine))
printf '%s\n' "${engine[@]}" > "$work/engine"
mapfile -t cli < <(closure "$work/desktop" '^(ui|report)/' $(sources_of ecocalc_cli_core) | comm -23 - "$work/engine")
mapfile -t report < <(closure "$work/desktop" '^(ui|cli)/' $(report_sources) | comm -23 - "$work/engine")

grep -Hn '#include <Q' "${engine[@]}" | refuse "the engine includes Qt"
grep -Hn '#include "\(ui\|cli\|report\)/' "${engine[@]}" | refuse "the engine includes a front"
includes_of "$work/desktop" "${engine[@]}" | refuse "the engine includes desktop code"

if [ ${#cli[@]} -gt 0 ]; then
  grep -Hn '#include <Q' "${cli[@]}" | refuse "the command line's core includes Qt"
  grep -Hn '#include "\(ui\|report\)/' "${cli[@]}" | refuse "the command line's core includes the desktop or the report"
  includes_of "$work/desktop" "${cli[@]}" | refuse "the command line's core includes desktop code"
fi
if [ ${#report[@]} -gt 0 ]; then
  grep -Hn '#include "\(ui\|cli\)/' "${report[@]}" | refuse "the report includes the desktop or the command line"
  includes_of "$work/desktop" "${report[@]}" | refuse "the report includes desktop code"
fi

# The sheets: the input sheet knows no result sheet, a result sheet neither
# the input sheet nor Program, and no sheet another.
grep -Hn '#include "ui/' input/Unit1.h input/Unit1.cpp | refuse "the input sheet includes a ui/ header"
grep -Hn '#include "\(input/Unit1.h\|app/program.h\)"' ui/*.h ui/*.cpp | refuse "a ui/ file includes the input sheet or Program"
for f in ui/Unit[2-7].h ui/Unit[2-7].cpp; do
  n=$(basename "$f" | sed 's/Unit\([0-9]\).*/\1/')
  grep -Hn '#include "ui/Unit[0-9]\.h"' "$f" | grep -v "ui/Unit$n\.h" | refuse "$f includes another sheet"
done

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "include rules hold (engine ${#engine[@]} files, command line ${#cli[@]}, report ${#report[@]}, desktop $(wc -l < "$work/desktop"))"
