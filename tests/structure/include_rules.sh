#!/usr/bin/env bash
# The layering the code relies on, checked from the include lines:
# sheets know only the navigation interface, never each other or Program,
# and the engine stays free of Qt.
set -uo pipefail
shopt -s lastpipe  # refuse() runs last in each pipe and must set `failed` here
cd "${1:?usage: include_rules.sh SOURCE_DIR}"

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

grep -Hn '#include "ui/' input/Unit1.h input/Unit1.cpp | refuse "the input sheet includes a ui/ header"
grep -Hn '#include "\(input/Unit1.h\|app/program.h\)"' ui/*.h ui/*.cpp | refuse "a ui/ file includes the input sheet or Program"

# A sheet unit includes no other sheet's header.
for f in ui/Unit[2-7].h ui/Unit[2-7].cpp; do
  n=$(basename "$f" | sed 's/Unit\([0-9]\).*/\1/')
  grep -Hn '#include "ui/Unit[0-9]\.h"' "$f" | grep -v "ui/Unit$n\.h" | refuse "$f includes another sheet"
done

# The engine: what the command line, the tests and every front build on.
engine=(app/conversions.h app/number_parsing.cpp app/digit_expansion.h app/digit_expansion.cpp
        app/number_formatting.cpp app/error_text.h app/error_text.cpp app/utf8.h app/powers.h
        input/initial_data.h input/initial_data.cpp input/input_rows.h input/input_rows.cpp
        input/totals.h input/totals.cpp input/durable_file.h input/durable_file.cpp calc/*.h calc/*.cpp)
grep -Hn '#include <Q' "${engine[@]}" | refuse "the engine includes Qt"
grep -Hn '#include "\(ui\|cli\|report\)/' "${engine[@]}" | refuse "the engine includes a front"
grep -Hn '#include "app/\(program\|navigation\|form_base\|error_display\|regional_settings\|to_qstring\)\.h"' \
  "${engine[@]}" | refuse "the engine includes the desktop shell"

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "include rules hold"
