#!/usr/bin/env bash
# The window-manager hints of a fixed sheet (the input sheet), of the
# resizable combined sheet and of an error box, read with xprop under Xvfb
# and openbox: moving and closing only, the combined sheet resizing as
# well; never minimising or maximising. SHOTS=DIR keeps a screenshot of each.
#   window_manager_hints.sh BIN_DIR
# Exits 77 (skipped) where Xvfb, openbox or xprop is missing.
set -u
bin=$1
for tool in Xvfb openbox xprop xdotool xwininfo; do command -v "$tool" >/dev/null || exit 77; done

display=":$((200 + RANDOM % 300))"
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=
app=
cleanup() {
  for pid in $app $wm $xvfb; do kill "$pid" 2>/dev/null; done
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5

failed=0
check() {  # PROGRAM[:TITLE] EXPECTED_MOTIF FORBIDDEN_ACTIONS...
  # With TITLE, the window so titled is checked (the program is given a
  # missing period file, so its error box comes up at start).
  local program=${1%%:*} title= motif=$2 id=
  [[ $1 == *:* ]] && title=${1#*:}
  shift 2
  if [ -n "$title" ]; then
    "$bin/$program" /nonexistent/missing.ecocalc >/dev/null 2>&1 &
  else
    "$bin/$program" >/dev/null 2>&1 &
  fi
  app=$!
  for _ in $(seq 100); do
    for candidate in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
      if [ -z "$title" ] || [ "$(xdotool getwindowname "$candidate")" = "$title" ]; then
        id=$candidate
        break
      fi
    done
    [ -n "$id" ] && break
    sleep 0.1
  done
  sleep 0.5
  if [ -z "$id" ]; then echo "$program: no window"; failed=1; return; fi
  local hints actions
  hints=$(xprop -id "$id" _MOTIF_WM_HINTS | sed 's/.*= //')
  actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)
  [ -n "${SHOTS:-}" ] && import -window root "$SHOTS/${program}${title:+-error}.png"
  echo "$program: _MOTIF_WM_HINTS $hints"
  echo "$program: $actions"
  [ "$hints" = "$motif" ] || { echo "$program: expected $motif"; failed=1; }
  if [ "$program" = ecocalc ] && [ -z "$title" ]; then
    # The input sheet with its frame fits 1366 x 768 above a 40-pixel task bar.
    local extents height l r t b
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //')
    height=$(xwininfo -id "$id" 2>/dev/null | awk '/Height:/{print $2}')
    IFS=', ' read -r l r t b <<<"$extents"
    echo "$program: $((height + t + b)) pixels high with its frame"
    [ $((height + t + b)) -le $((768 - 40)) ] || { echo "$program: taller than 728 pixels"; failed=1; }
  fi
  for action in "$@"; do
    if grep -q "$action" <<<"$actions"; then echo "$program: $action allowed"; failed=1; fi
  done
  kill "$app"
  wait "$app" 2>/dev/null
  app=
}

# Functions move and close (0x24), decorations border, title, menu (0x1a).
check ecocalc "0x3, 0x24, 0x1a, 0x0, 0x0" _NET_WM_ACTION_RESIZE _NET_WM_ACTION_MAXIMIZE _NET_WM_ACTION_MINIMIZE
# The combined sheet may also be resized (0x26) and has its resize handles (0x1e).
check ecocalc_combined_preview "0x3, 0x26, 0x1e, 0x0, 0x0" _NET_WM_ACTION_MAXIMIZE _NET_WM_ACTION_MINIMIZE
# The error box: moving and closing only, as on the sheets.
check "ecocalc:ecocalc" "0x3, 0x24, 0x1a, 0x0, 0x0" _NET_WM_ACTION_RESIZE _NET_WM_ACTION_MAXIMIZE _NET_WM_ACTION_MINIMIZE
exit $failed
