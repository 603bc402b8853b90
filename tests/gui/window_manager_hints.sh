#!/usr/bin/env bash
# The window-manager hints of a fixed sheet (the input sheet) and of the
# resizable combined sheet, read with xprop under Xvfb and openbox: moving
# and closing only, the combined sheet resizing as well.
#   window_manager_hints.sh BIN_DIR
# Exits 77 (skipped) where Xvfb, openbox or xprop is missing.
set -u
bin=$1
for tool in Xvfb openbox xprop xdotool; do command -v "$tool" >/dev/null || exit 77; done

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
check() {  # PROGRAM EXPECTED_MOTIF FORBIDDEN_ACTIONS...
  local program=$1 motif=$2 id=
  shift 2
  "$bin/$program" >/dev/null 2>&1 &
  app=$!
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  sleep 0.5
  if [ -z "$id" ]; then echo "$program: no window"; failed=1; return; fi
  local hints actions
  hints=$(xprop -id "$id" _MOTIF_WM_HINTS | sed 's/.*= //')
  actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)
  echo "$program: _MOTIF_WM_HINTS $hints"
  echo "$program: $actions"
  [ "$hints" = "$motif" ] || { echo "$program: expected $motif"; failed=1; }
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
exit $failed
