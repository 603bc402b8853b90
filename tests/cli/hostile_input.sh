#!/usr/bin/env bash
# Hostile input files for ecocalc-cli: each ends with the right result or
# status 2 and one message, nothing half-written, memory bounded.
set -u
cli="$1"
# Sanitizer builds carry shadow memory: their figures mean nothing here.
check_memory=${2:-yes}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
below() {  # KB LIMIT NAME
  if [ "$check_memory" = yes ] && [ "$1" -ge "$2" ]; then fail "$3: peak RSS $1 KB"; fi
}

# run NAME EXPECTED_STATUS ARGS... (stdin from $input when set)
run() {
  local name="$1" want="$2"; shift 2
  /usr/bin/time -f "%M" -o "$work/rss" "$cli" "$@" >"$work/out" 2>"$work/err" <"${input:-/dev/null}"
  local got=$?
  rss=$(tail -n 1 "$work/rss")
  if [ "$got" != "$want" ]; then fail "$name: status $got, expected $want"; head -c 300 "$work/err"; return; fi
  if [ "$want" = 2 ] && [ "$1" != batch ]; then
    [ -s "$work/out" ] && fail "$name: printed output on status 2"
    [ "$(wc -l <"$work/err")" = 2 ] || fail "$name: expected one message (and the help hint): $(head -c 300 "$work/err")"
  fi
  echo "ok: $name (status $got, peak RSS ${rss} KB)"
}

# A 100 MB text on one line: refused, quoted whole; memory about twice the text.
python3 -c "import sys; sys.stdout.write('WorkedDays=' + '7' * 100_000_000 + '\n')" >"$work/huge.txt"
run "100 MB line" 1 terrain "$work/huge.txt" --separator ,
[ "$(wc -c <"$work/err")" -ge 100000000 ] || fail "100 MB line: message does not quote the whole text"
below "$rss" 320000 "100 MB line"
run "100 MB line, JSON" 1 terrain "$work/huge.txt" --json
below "$rss" 320000 "100 MB line, JSON"
rm -f "$work/huge.txt"

head -c 1000000 /dev/urandom >"$work/binary.bin"
run "binary data" 2 air "$work/binary.bin"
printf 'Coal=1\0002\n' >"$work/nul.txt"
run "NUL byte" 2 air "$work/nul.txt"
printf 'Cars=1\nCoal=\xc3\x28\n' >"$work/utf8.txt"
run "invalid UTF-8" 2 air "$work/utf8.txt"
grep -q "line 2" "$work/err" || fail "invalid UTF-8: line number missing"
printf 'Cars=1\nWorkedDays=2\nEdit44=3\n' >"$work/repeat.txt"
run "name repeated" 2 air "$work/repeat.txt"
printf 'WorkedDays=250\r\nHeadcount=12\r\n' >"$work/crlf.txt"
run "CR-LF file" 0 terrain "$work/crlf.txt" --separator ,
grep -q $'\t0,0079200000$' "$work/out" || fail "CR-LF file: wrong result"
run "file that vanishes" 2 air "$work/gone.txt"
run "a directory" 2 air "$work"

# A million lines: the right result, memory flat.
python3 -c "
import sys
w = sys.stdout.write
for i in range(999_998): w('# comment %d\n' % i)
w('WorkedDays=250\nHeadcount=12\n')" >"$work/million.txt"
run "a million lines" 0 terrain "$work/million.txt" --separator ,
grep -q $'\t0,0643500000$' "$work/out" || fail "a million lines: wrong result"
below "$rss" 20000 "a million lines"

# Batch: a million rows stream through in flat memory.
python3 -c "
import sys
w = sys.stdout.write
w('id;WorkedDays;Headcount\n')
for i in range(1_000_000): w('%d;%d;12\n' % (i, i % 366))" >"$work/rows.csv"
run "batch of a million rows" 0 batch terrain "$work/rows.csv" --separator ,
[ "$(wc -l <"$work/out")" = 1000001 ] || fail "batch: row count"
below "$rss" 20000 "batch"
# A malformed line: the rows before it are out, then one message naming it.
printf 'WorkedDays;Headcount\n1;2\n"3;4\n' >"$work/quote.csv"
run "batch with an unbalanced quote" 2 batch terrain "$work/quote.csv"
[ "$(wc -l <"$work/out")" = 2 ] || fail "batch with an unbalanced quote: rows before the stop"
[ "$(cat "$work/err")" = "ecocalc-cli: '$work/quote.csv', line 3: a quoted cell is never closed" ] ||
  fail "batch with an unbalanced quote: $(cat "$work/err")"

echo "$failures failed"
exit $((failures != 0))
