#!/usr/bin/env bash
# Screenshots of the desktop program for docs/screenshots/: runs it under
# Xvfb, types the inputs as a user would, opens every sheet, presses
# "Расчет" and captures each window and one error box.
#
#   scripts/screenshots.sh [BUILD_DIR] [OUTPUT_DIR]
#
# BUILD_DIR defaults to build/default (configured and built when missing).
# Needs: xvfb openbox xdotool imagemagick fonts-liberation2.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
out=${2:-$root/docs/screenshots}
mkdir -p "$out"

if [ ! -d "$build" ]; then
  (cd "$root" && cmake --preset default)
fi
cmake --build "$build" --target ecocalc ecocalc_combined_preview

display=":$((100 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
# Russian regional settings: the comma is the decimal separator.
export LANG=ru_RU.UTF-8
unset LC_ALL LC_NUMERIC
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null || sleep 1

window() {  # id of the program's visible window titled exactly $1
  # Titles are matched here, not by xdotool's --name, which reads the
  # legacy WM_NAME that is not UTF-8 when the C library lacks the locale.
  local id
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
      if [ "$(xdotool getwindowname "$id")" = "$1" ]; then echo "$id"; return; fi
    done
    sleep 0.1
  done
  echo "no window titled '$1'" >&2
  return 1
}
focus() {  # gives the keyboard to the window titled $1; prints its id
  local id
  id=$(window "$1")
  xdotool windowfocus --sync "$id"
  sleep 0.3
  echo "$id"
}
shot() {  # window titled $1 into $2.png
  local id
  id=$(window "$1")
  sleep 0.5
  import -window "$id" "$out/$2.png"
  echo "wrote $out/$2.png"
}
key() { xdotool key --delay 30 "$@"; }
type_text() { xdotool type --delay 20 "$1"; }

"$build/bin/ecocalc" &
app_pid=$!
input="Исходные данные"
focus "$input" >/dev/null

# The entry boxes in keyboard focus order.
values=(
  250 12 10000 100 50 40 100 40
  "12,5" 4 3 "1,5" 20 10 "0,05" 0 "0,2" 30 25 15 40 100 0 50 20 0 0 0 0 0 0 3 2 1200 800 "0,3" "0,1" 0
  3 2 1 4 5 2 1 10000 20000 30000 50000 0 0 0
)
for value in "${values[@]}"; do
  key ctrl+a
  type_text "$value"
  key Tab
done
# The focus is now on the first calculation button; the totals are filled.
shot "$input" form1-input

# Each calculation button in turn: open, "Расчет", capture, "Закрыть".
sheets=(
  "РАСЧЕТ МАССЫ ЗАГРЯЗНЯЮЩИХ ВЕЩЕСТВ И ОТХОДОВ:form4-air"
  "Сбросы вредных веществ на рельеф местности :form5-terrain"
  "Сбросы вредных веществ с ливневыми стоками:form6-storm-runoff"
  "Отходы производства и потребления:form7-waste"
)
first=1
for sheet in "${sheets[@]}"; do
  title=${sheet%%:*}
  name=${sheet##*:}
  focus "$input" >/dev/null
  [ "$first" = 1 ] || key Tab
  first=0
  key space
  focus "$title" >/dev/null
  key space          # "Расчет" holds the focus
  shot "$title" "$name"
  key Escape         # as "Закрыть"
done

# The about box, from the last calculation button over "Выход", left by "ОК".
focus "$input" >/dev/null
key Tab Tab space
focus "О программе ..." >/dev/null
shot "О программе ..." form3-about
key space

# An error box: markup typed into the headcount is shown as typed.
focus "$input" >/dev/null
key Tab Tab         # from "О программе ..." to the headcount box
key ctrl+a
type_text "<b>12</b>"
for _ in $(seq 52); do key Tab; done
key space           # the terrain sheet
focus "Сбросы вредных веществ на рельеф местности " >/dev/null
key space           # a shown sheet has the focus on "Расчет"
shot "ecocalc" error-box
key Return
focus "Сбросы вредных веществ на рельеф местности " >/dev/null
key Tab space
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=

# The combined sheet has no visible way in: a helper opens it.
args=(WorkedDays=250 Headcount=12 FluorescentLamps=40 FoodStoreArea=50 GoodsStoreArea=40
      PetrolTrucks=3 DieselTrucks=2 Buses=1 Cars=4 PetrolTruckMileage=10000
      DieselTruckMileage=20000 BusMileage=30000 CarMileage=50000)
"$build/bin/ecocalc_combined_preview" "${args[@]}" &
app_pid=$!
shot "Расчеты" form2-combined
