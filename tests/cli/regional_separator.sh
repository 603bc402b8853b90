#!/usr/bin/env bash
# The command line takes the decimal separator from LC_ALL, LC_NUMERIC or
# LANG the way the desktop program does, without generated system locales.
set -u
cli="$1"
failures=0
check() {  # expected-separator env-assignments...
  local want="$1"; shift
  local input="PavedArea=10000${want}5
QuarterPrecipitation=100"
  local got
  got=$(printf '%s\n' "$input" | env -u LC_ALL -u LC_NUMERIC -u LANG -u LANGUAGE "$@" "$cli" storm | tail -n 1 | cut -f4)
  local expected="0${want}0006600330"
  if [ "$got" = "$expected" ]; then
    echo "ok: $* -> '$want'"
  else
    echo "FAIL: $* -> got '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
}
check ',' LANG=ru_RU.UTF-8
check '.' LANG=en_US.UTF-8
check ',' LANG=de_DE.UTF-8
check '.' LANG=C
check '.'                                  # nothing set
check ',' LANG=en_US.UTF-8 LC_NUMERIC=ru_RU.UTF-8
check '.' LANG=ru_RU.UTF-8 LC_ALL=en_US.UTF-8
check '.' LC_NUMERIC=ru_RU.UTF-8 LC_ALL=C
exit $((failures != 0))
