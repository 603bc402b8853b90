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
    # A period refused: one line; bad usage: the message and the help hint.
    case "$(wc -l <"$work/err")" in
      1 | 2) grep -q '^ecocalc-cli: ' "$work/err" || fail "$name: message without the program's name" ;;
      *) fail "$name: expected one message: $(head -c 300 "$work/err")" ;;
    esac
  fi
  echo "ok: $name (status $got, peak RSS ${rss} KB)"
}

# A 100 MB text on one line: no period is that large, so it is refused as
# the desktop refuses it, at once and in little memory, without reading it all.
python3 -c "import sys; sys.stdout.write('WorkedDays=' + '7' * 100_000_000 + '\n')" >"$work/huge.txt"
run "100 MB line" 2 terrain "$work/huge.txt" --separator ,
grep -q 'файл больше 1048576 байт' "$work/err" || fail "100 MB line: $(head -c 300 "$work/err")"
below "$rss" 20000 "100 MB line"
run "100 MB line, JSON" 2 terrain "$work/huge.txt" --json
below "$rss" 20000 "100 MB line, JSON"
# An input that never ends, through a pipe: the same, within a second.
start=$(date +%s%N)
run "endless pipe" 2 air <(yes WorkedDays=1)
[ $(( ($(date +%s%N) - start) / 1000000 )) -lt 1000 ] || fail "endless pipe: not refused within a second"
below "$rss" 20000 "endless pipe"
run "a device" 2 air /dev/zero
# A batch row of 100 MB: refused at 1 MiB, the rows before it printed.
python3 -c "import sys; sys.stdout.write('WorkedDays\n1\n' + '7' * 100_000_000 + '\n')" >"$work/huge.csv"
run "100 MB batch row" 2 batch terrain "$work/huge.csv" --separator ,
grep -q "line 3: a row longer than 1048576 bytes" "$work/err" || fail "100 MB batch row: $(head -c 300 "$work/err")"
[ "$(wc -l <"$work/out")" = 2 ] || fail "100 MB batch row: rows before the stop"
below "$rss" 20000 "100 MB batch row"
rm -f "$work/huge.txt" "$work/huge.csv"
# Within the limit: a text of a megabyte less a little is refused by its
# conversion and quoted by its first 100 characters and its length.
python3 -c "import sys; sys.stdout.write('WorkedDays=' + 'x' * 1_000_000 + '\n')" >"$work/long.txt"
run "1 MB line" 1 terrain "$work/long.txt" --separator ,
grep -qF "'$(printf 'x%.0s' $(seq 100))…' (1000000 characters) is not a valid integer value" "$work/err" ||
  fail "1 MB line: $(head -c 300 "$work/err")"
[ "$(wc -c <"$work/err")" -lt 1000 ] || fail "1 MB line: the message is not shortened"

head -c 1000000 /dev/urandom >"$work/binary.bin"
run "binary data" 2 air "$work/binary.bin"
printf 'Coal=1\0002\n' >"$work/nul.txt"
run "NUL byte" 2 air "$work/nul.txt"
printf 'Cars=1\nCoal=\xc3\x28\n' >"$work/utf8.txt"
run "invalid UTF-8" 2 air "$work/utf8.txt"
grep -q "строка 2" "$work/err" || fail "invalid UTF-8: line number missing"
printf 'Cars=1\nWorkedDays=2\nEdit44=3\n' >"$work/repeat.txt"
run "name repeated" 2 air "$work/repeat.txt"
printf 'WorkedDays=250\r\nHeadcount=12\r\n' >"$work/crlf.txt"
run "CR-LF file" 0 terrain "$work/crlf.txt" --separator ,
grep -q $'\t0,0079200000$' "$work/out" || fail "CR-LF file: wrong result"
run "file that vanishes" 2 air "$work/gone.txt"
run "a directory" 2 air "$work"

# Many lines up to the limit: the right result, memory flat; a million
# lines are more than any period and refused.
python3 -c "
import sys
w = sys.stdout.write
for i in range(60_000): w('# comment %d\n' % i)
w('WorkedDays=250\nHeadcount=12\n')" >"$work/many.txt"
run "sixty thousand lines" 0 terrain "$work/many.txt" --separator ,
grep -q $'\t0,0643500000$' "$work/out" || fail "sixty thousand lines: wrong result"
below "$rss" 20000 "sixty thousand lines"
python3 -c "
import sys
w = sys.stdout.write
for i in range(999_998): w('# comment %d\n' % i)
w('WorkedDays=250\nHeadcount=12\n')" >"$work/million.txt"
run "a million lines" 2 terrain "$work/million.txt" --separator ,
below "$rss" 20000 "a million lines"
# A period up to the limit is read; one byte more is refused.
python3 -c "
import sys
body = 'WorkedDays=250\nHeadcount=12\n'
comments = 1048576 - len(body)
sys.stdout.write(('#' * 99 + '\n') * (comments // 100) + '#' * (comments % 100 - 1) + '\n' + body)" >"$work/limit.txt"
[ "$(wc -c <"$work/limit.txt")" = 1048576 ] || fail "the limit file is not 1 MiB"
run "a period of 1 MiB" 0 terrain "$work/limit.txt" --separator ,
grep -q $'\t0,0643500000$' "$work/out" || fail "a period of 1 MiB: wrong result"
echo "#" >>"$work/limit.txt"
run "a period one byte over" 2 terrain "$work/limit.txt" --separator ,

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
