#!/usr/bin/env bash
# Manual check: a spreadsheet kept in LibreOffice Calc goes through
# `ecocalc-cli batch` and its results open back in Calc unchanged.
#
#   bash scripts/libreoffice_roundtrip.sh [WORK_DIR]
#
# 1. writes a small spreadsheet as flat ODF (.fods): an `id` column with
#    texts such as "Завод №1; цех" (a semicolon inside) and numbers shown
#    with decimal commas (Russian number format);
# 2. saves it with soffice as CSV, ";" between cells, UTF-8;
# 3. runs `ecocalc-cli batch air` and `ecocalc-cli batch terrain` on it
#    with `--separator ,`;
# 4. opens each output back with Calc's CSV import (";" between cells,
#    UTF-8, Russian language, every column as text) and saves it as .ods;
# 5. reads the cells back from the .ods (content.xml) and checks that every
#    cell holds exactly the text that ecocalc-cli printed, as a text cell,
#    in the same row and column, and that the ids are intact.
#
# Exits non-zero on any mismatch. Installs libreoffice-calc-nogui with
# apt-get when soffice is missing (as root or through sudo); builds
# ecocalc-cli when it is missing. ECOCALC_CLI may name another binary.
# The files stay in WORK_DIR (default: a new temporary directory) so that
# they can be opened by hand afterwards.

set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cli=${ECOCALC_CLI:-$repo/build/default/bin/ecocalc-cli}
work=${1:-$(mktemp -d "${TMPDIR:-/tmp}/ecocalc-roundtrip.XXXXXX")}
mkdir -p "$work"
work=$(cd "$work" && pwd)

# Prints a command, then runs it.
run() {
  printf '+'
  printf ' %q' "$@"
  printf '\n'
  "$@"
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    run "$@"
  elif command -v sudo >/dev/null 2>&1; then
    run sudo "$@"
  else
    echo "error: '$*' needs root, and sudo is not available" >&2
    exit 1
  fi
}

# --- tools -----------------------------------------------------------------

if ! command -v soffice >/dev/null 2>&1; then
  as_root apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends libreoffice-calc-nogui
fi
if ! command -v python3 >/dev/null 2>&1; then
  as_root apt-get install -y --no-install-recommends python3
fi
if [ ! -x "$cli" ]; then
  (cd "$repo" && run cmake --preset default && run cmake --build --preset default --target ecocalc-cli)
fi
run soffice --version

# A profile of its own, so that a running Calc or a user's settings play
# no part.
profile="-env:UserInstallation=file://$work/lo-profile"

# --- 1. the spreadsheet ------------------------------------------------------

# Columns: id, then input fields. Numbers are float cells with a Russian
# number format, so Calc shows (and saves) them with a decimal comma
# whatever the locale of this machine. A cell written "t:TEXT" is a text
# cell, as a user who typed a unit into a cell would have.
header=(id WorkedDays Headcount Cars DieselTrucks PetrolTrucks Buses Tractors Combines OtherMachines
        NaturalGas FuelOil StoveFuel Coal Firewood DieselFuel ElectrodesAno3Ano6 ElectrodesAno4
        CalciumCarbide Propane Enamel OilPaint Solvent NitroPaint Concrete SandGravel Sand
        WoodMachines WoodMachineHours MetalMachines MetalMachineHours)
rows=(
  'Завод №1; цех|250|12|4|2|3|1|5|2|1|12.5|3|1.5|20|4|10|0.2|0.1|0.05|30|40|25|15|0.3|100|50|20|3|1200|2|800'
  'Цех "Литейный", участок 2|131|10|1|0|0|1|0|0|0|0.75|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|1|12'
  '007|365|3|0|0|0|0|0|0|0|500000000000000|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0'
  'Склад; ошибка в растворителе|250|12|1|0|0|0|0|0|0|1|0|0|0|0|0|0|0|0|0|0|0|t:15 кг|0|0|0|0|0|0|0|0'
  'Дробные дни|2.5|4|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0'
)

# One line per spreadsheet row, cells separated by "|".
{ (IFS='|'; echo "${header[*]}"); printf '%s\n' "${rows[@]}"; } >"$work/rows.txt"
echo "wrote $work/rows.txt"

run python3 - "$work/rows.txt" "$work/input.fods" <<'PY'
import sys
from xml.sax.saxutils import escape

with open(sys.argv[1], encoding="utf-8") as f:
    lines = [line.rstrip("\n").split("|") for line in f]
header, rows, path = lines[0], lines[1:], sys.argv[2]

def shown(value):
    # What a Russian Calc shows for the number: decimal comma.
    return value.replace(".", ",")

def cell(value, column):
    if column == 0 or value.startswith("t:"):
        text = value[2:] if value.startswith("t:") else value
        return ('<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>'
                % escape(text))
    return ('<table:table-cell table:style-name="ru" office:value-type="float" office:value="%s">'
            '<text:p>%s</text:p></table:table-cell>' % (value, shown(value)))

out = ['<?xml version="1.0" encoding="UTF-8"?>',
       '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
       ' xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"'
       ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
       ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
       ' xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"'
       ' xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"'
       ' office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">',
       ' <office:automatic-styles>',
       '  <number:number-style style:name="N_ru" number:language="ru" number:country="RU">',
       '   <number:number number:min-integer-digits="1"/>',
       '  </number:number-style>',
       '  <style:style style:name="ru" style:family="table-cell" style:data-style-name="N_ru"/>',
       ' </office:automatic-styles>',
       ' <office:body><office:spreadsheet><table:table table:name="Исходные данные">',
       '  <table:table-row>' + "".join(
           '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>'
           % escape(h) for h in header) + '</table:table-row>']
for row in rows:
    assert len(row) == len(header), row
    out.append('  <table:table-row>' + "".join(cell(v, i) for i, v in enumerate(row))
               + '</table:table-row>')
out.append(' </table:table></office:spreadsheet></office:body>')
out.append('</office:document>')
with open(path, "w", encoding="utf-8") as f:
    f.write("\n".join(out) + "\n")
PY
echo "wrote $work/input.fods"

# --- 2. save as CSV ------------------------------------------------------------

run soffice "$profile" --headless --convert-to 'csv:Text - txt - csv (StarCalc):59,34,76,1' \
  --outdir "$work" "$work/input.fods"
echo "--- input.csv"
cat "$work/input.csv"

# --- 3.-5. each sheet ----------------------------------------------------------

status=0
for sheet in air terrain; do
  result=$work/$sheet-result.csv
  echo "+ $(printf '%q ' "$cli" batch "$sheet" "$work/input.csv" --separator ,)> $(printf '%q' "$result")"
  "$cli" batch "$sheet" "$work/input.csv" --separator , >"$result"
  echo "--- $sheet-result.csv"
  cat "$result"

  # Every column as text (format code 2), Russian language (1049), so that
  # Calc keeps "0,0079200000" as it is.
  columns=$(head -n 1 "$result" | python3 -c 'import csv,sys; print(len(next(csv.reader(sys.stdin, delimiter=";"))))')
  formats=$(seq -s / 1 "$columns" | sed 's#/#/2/#g; s#$#/2#')
  ods_dir=$work/$sheet-ods
  mkdir -p "$ods_dir"
  run soffice "$profile" --headless \
    --infilter="Text - txt - csv (StarCalc):59,34,76,1,$formats,1049" \
    --convert-to ods --outdir "$ods_dir" "$result"

  # Control: the same import without the text columns, to show what the
  # column formats guard against.
  plain_dir=$work/$sheet-ods-without-text-columns
  mkdir -p "$plain_dir"
  run soffice "$profile" --headless \
    --infilter="Text - txt - csv (StarCalc):59,34,76,1,,1049" \
    --convert-to ods --outdir "$plain_dir" "$result"

  run python3 - "$sheet" "$result" "$ods_dir/$sheet-result.ods" "$plain_dir/$sheet-result.ods" \
    "$work/rows.txt" <<'PY' || status=1
import csv, sys, zipfile
import xml.etree.ElementTree as ET

sheet, result_csv, ods, plain_ods = sys.argv[1:5]
with open(sys.argv[5], encoding="utf-8") as f:
    ids = [line.split("|")[0] for line in f.read().splitlines()[1:]]

NS = {"office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
      "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
def q(prefix, name):
    return "{%s}%s" % (NS[prefix], name)

def paragraph_text(p):
    parts = [p.text or ""]
    for child in p:
        if child.tag == q("text", "s"):
            parts.append(" " * int(child.get(q("text", "c"), "1")))
        elif child.tag == q("text", "tab"):
            parts.append("\t")
        elif child.tag == q("text", "line-break"):
            parts.append("\n")
        else:
            parts.append(paragraph_text(child))
        parts.append(child.tail or "")
    return "".join(parts)

def read_ods(path):
    """Rows of (value type, text) cells of the first sheet, trailing empties cut."""
    with zipfile.ZipFile(path) as z:
        root = ET.fromstring(z.read("content.xml"))
    table = root.find(".//table:table", NS)
    out = []
    for row in table.iter(q("table", "table-row")):
        cells = []
        for c in row:
            if c.tag not in (q("table", "table-cell"), q("table", "covered-table-cell")):
                continue
            text = "\n".join(paragraph_text(p) for p in c.findall("text:p", NS))
            kind = c.get(q("office", "value-type"), "")
            cells += [(kind, text)] * int(c.get(q("table", "number-columns-repeated"), "1"))
        while cells and cells[-1] == ("", ""):
            cells.pop()
        out += [cells] * int(row.get(q("table", "number-rows-repeated"), "1"))
    while out and not out[-1]:
        out.pop()
    return out

def trim(cells):
    cells = list(cells)
    while cells and cells[-1] == "":
        cells.pop()
    return cells

with open(result_csv, encoding="utf-8", newline="") as f:
    expected = [trim(r) for r in csv.reader(f, delimiter=";")]

problems = []
# ecocalc-cli carried every id through unchanged.
got_ids = [r[0] for r in expected[1:]]
if got_ids != ids:
    problems.append("ids in the ecocalc-cli output: %r, expected %r" % (got_ids, ids))

cells = read_ods(ods)
if len(cells) != len(expected):
    problems.append("%d rows in the .ods, %d in the CSV" % (len(cells), len(expected)))
checked = 0
for r, (want_row, got_row) in enumerate(zip(expected, cells), start=1):
    if len(want_row) != len(got_row):
        problems.append("row %d: %d cells in the .ods, %d in the CSV" % (r, len(got_row), len(want_row)))
    for c, (want, (kind, got)) in enumerate(zip(want_row, got_row), start=1):
        if got != want or (want and kind != "string"):
            problems.append("row %d, column %d (%s): .ods holds %s %r, ecocalc-cli printed %r"
                            % (r, c, expected[0][c - 1], kind or "empty", got, want))
        elif want:
            checked += 1
got_ids = [row[0][1] if row else "" for row in cells[1:]]
if got_ids != ids:
    problems.append("ids in the .ods: %r, expected %r" % (got_ids, ids))

for p in problems:
    print("MISMATCH " + sheet + ": " + p)
if problems:
    sys.exit(1)
if not checked:
    print("MISMATCH " + sheet + ": the .ods holds no cells")
    sys.exit(1)
print("%s: every cell read back is a text cell equal to the ecocalc-cli output; ids intact: %s"
      % (sheet, ", ".join(repr(i) for i in ids)))

# The control import: which result cells Calc turned into numbers.
changed = []
for r, (want_row, got_row) in enumerate(zip(expected, read_ods(plain_ods)), start=1):
    for c, (want, (kind, got)) in enumerate(zip(want_row, got_row), start=1):
        if want and (kind != "string" or got != want):
            changed.append("%r -> %s %r" % (want, kind, got))
if changed:
    print("control, without the text columns, Calc changes cells, e.g. %s" % "; ".join(changed[:3]))
else:
    print("control, without the text columns: no cell changed")
PY
done

echo "files: $work"
if [ "$status" -ne 0 ]; then
  echo "FAILED: a cell read back from LibreOffice Calc differs from the ecocalc-cli output" >&2
  exit 1
fi
echo "OK: the results read back from LibreOffice Calc equal the ecocalc-cli output"
