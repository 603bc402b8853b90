#!/usr/bin/env bash
# include_rules.sh must fail on a forbidden include planted in any kind of
# engine file (a header or a source of app/, input/ and calc/, the period
# file reader among them), in the command line's core and in the report, and
# must name the file. Works on a copy of the source folders.
#
#   include_rules_planted.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src="${1:?usage: include_rules_planted.sh SOURCE_DIR BUILD_DIR}"
build="$(cd "${2:?usage: include_rules_planted.sh SOURCE_DIR BUILD_DIR}" && pwd)" || exit 2
check="$(cd "$(dirname "$0")" && pwd)/include_rules.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for d in app input calc cli report ui; do cp -r "$src/$d" "$work/"; done

if ! out=$(bash "$check" "$work" "$build"); then
  echo "FAIL: the rules do not hold on the untouched copy"
  echo "$out"
  exit 1
fi

failures=0
plant() { # FILE INCLUDE-LINE
  local file="$1" line="$2" out
  cp "$work/$file" "$work/$file.orig"
  printf '%s\n' "$line" >> "$work/$file"
  out=$(bash "$check" "$work" "$build" 2>&1)
  local status=$?
  if [ "$status" -ne 1 ]; then
    echo "FAIL: $file with $line: exit status $status, not 1"
    echo "$out"
    failures=$((failures + 1))
  elif ! grep -q "^$file:" <<< "$out"; then
    echo "FAIL: $file with $line: refused without naming the file"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok: $file with $line"
  fi
  mv "$work/$file.orig" "$work/$file"
}

# Each engine file kind with a front's header and one of the others in turn;
# the period file reader, once missed by a hand-kept list, with all four.
forbidden=('#include <QString>' '#include "app/navigation.h"' '#include "input/period_keeper.h"')
i=0
for file in app/utf8.h app/number_parsing.cpp input/initial_data.h input/file_text.cpp calc/sheets.h calc/waste.cpp; do
  plant "$file" '#include "cli/batch.h"'
  plant "$file" "${forbidden[i++ % 3]}"
done
plant input/period_file.cpp '#include "cli/batch.h"'
for line in "${forbidden[@]}"; do plant input/period_file.cpp "$line"; done
plant cli/batch.cpp '#include "input/Unit1.h"'
plant cli/json.cpp '#include <QString>'
plant report/report_text.cpp '#include "cli/batch.h"'
plant report/html_writer.cpp '#include "app/form_base.h"'
exit $((failures != 0))
