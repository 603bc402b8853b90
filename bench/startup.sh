#!/usr/bin/env bash
# Start-up of the desktop program, from its start to the first complete paint
# of the input sheet on an X server (a private Xvfb, QT_QPA_PLATFORM=xcb),
# next to two yardsticks built here with the same compiler: an empty window of
# 794x649 and the same window showing one Cyrillic label in the desktop
# program's font. bench/first_paint (built here from first_paint.c) starts
# each program and reads the server's DAMAGE events; see bench/README.md for
# what counts as the first complete paint.
#
# The three programs run interleaved, RUNS rounds (default 15) after one
# unrecorded round, and the script prints the median and quartiles of the
# per-round ratios, in two settings: the bare X server, and the same server
# with openbox managing the windows, as users meet the program (WM=none or
# WM=openbox runs only one of them). A last line gives the older offscreen figure: wall time to
# the end of the first show and peak memory, ecocalc next to the empty window.
#
#   bench/startup.sh [BUILD_DIR]      (default build/release)
#
# CPUS (a taskset list, say 12-14) pins the whole measurement, the X server,
# the window manager and the programs, to those cores, so that a shared
# machine's other work disturbs it less. SESSION_BUS=1 gives the programs a
# D-Bus session bus, as a desktop session has; without one, each program's
# first widget waits for dbus-launch to find or start one (about 10 ms in
# every program, yardsticks included).
# Needs Xvfb, openbox, xprop and the X11 and XDamage headers (scripts/setup.sh
# installs them).
# QUIET_MS (default 300) sets the quiet period that ends a paint.
set -euo pipefail
if [ -n "${CPUS:-}" ] && [ -z "${STARTUP_PINNED:-}" ]; then
  STARTUP_PINNED=1 exec taskset -c "$CPUS" bash "$(realpath "$0")" "$@"
fi
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${RUNS:-15}
quiet=${QUIET_MS:-300}

if [ ! -x "$build/bin/ecocalc" ]; then
  cmake --preset release >/dev/null
  cmake --build "$build" --target ecocalc
fi

tools="$build/bench-startup"
mkdir -p "$tools"
cc -std=c11 -O2 -Wall -Wextra bench/first_paint.c -o "$tools/first_paint" -lXdamage -lX11
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -fPIC -Wall -Wextra bench/baseline_window.cpp -o "$tools/baseline_window" \
  $(pkg-config --cflags --libs Qt6Widgets)

work=$(mktemp -d)
xvfb=
wm=
stop() {  # pid -> ends that process and waits for it
  if [ -n "$1" ]; then kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; fi
}
bus=
cleanup() {
  stop "$wm"
  stop "$bus"
  stop "$xvfb"
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
if [ ! -s "$work/display" ]; then cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; fi

if [ -n "${SESSION_BUS:-}" ]; then
  dbus-daemon --session --nofork --print-address=4 4>"$work/bus" 2>>"$work/stderr" &
  bus=$!
  for _ in $(seq 100); do [ -s "$work/bus" ] && break; sleep 0.05; done
  if [ ! -s "$work/bus" ]; then echo "startup.sh: dbus-daemon did not start" >&2; exit 1; fi
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
  export DBUS_SESSION_BUS_ADDRESS
fi

programs=(ecocalc one-label empty)
run() {  # name -> "ms_complete ms_last ms_first rectangles box peak_kb"
  local command
  case $1 in
    ecocalc) command=("$build/bin/ecocalc") ;;
    one-label) command=("$tools/baseline_window" label) ;;
    empty) command=("$tools/baseline_window") ;;
  esac
  DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb \
    "$tools/first_paint" -q "$quiet" "${command[@]}" 2>>"$work/stderr"
}

failed() { cat "$work/stderr" >&2; echo "startup.sh: $1 failed" >&2; exit 1; }
paint_rounds() {  # -> "round program result" lines
  for p in "${programs[@]}"; do run "$p" >/dev/null || failed "$p"; done
  for round in $(seq "$runs"); do
    for p in "${programs[@]}"; do
      result=$(run "$p") || failed "$p"
      echo "$round $p $result"
    done
  done
}

settings=${WM:-none openbox}
for setting in $settings; do
  case $setting in
    none) paint_rounds > "$work/paint.none" ;;
    openbox)
      DISPLAY=":$(cat "$work/display")" openbox --sm-disable 2>>"$work/stderr" &
      wm=$!
      # Up once it has named itself on the root window.
      for _ in $(seq 100); do
        DISPLAY=":$(cat "$work/display")" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
      done
      paint_rounds > "$work/paint.openbox"
      stop "$wm"
      wm=
      ;;
    *) echo "startup.sh: WM is none or openbox, not $setting" >&2; exit 2 ;;
  esac
done

# Interleaved offscreen runs to the end of the first show.
offscreen() {  # command... -> "ms kb"
  local start=$EPOCHREALTIME
  env QT_QPA_PLATFORM=offscreen ECOCALC_QUIT_AFTER_SHOW=1 \
    /usr/bin/time -f "%M" -o "$work/t" "$@" >/dev/null 2>>"$work/stderr"
  local end=$EPOCHREALTIME
  echo "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", (e - s) * 1000 }') $(cat "$work/t")"
}
for _ in $(seq "$runs"); do
  result=$(offscreen "$build/bin/ecocalc") || failed "ecocalc offscreen"
  echo "ecocalc $result"
  result=$(offscreen "$tools/baseline_window") || failed "empty offscreen"
  echo "empty $result"
done > "$work/offscreen"

quantiles='
  # Quartiles by linear interpolation between the sorted values.
  function quantile(values, n, p,   sorted, i, j, x, h, lo) {
    for (i = 1; i <= n; i++) {
      x = values[i]
      for (j = i - 1; j >= 1 && sorted[j] > x; j--) sorted[j + 1] = sorted[j]
      sorted[j + 1] = x
    }
    h = (n - 1) * p + 1; lo = int(h)
    return lo >= n ? sorted[n] : sorted[lo] + (h - lo) * (sorted[lo + 1] - sorted[lo])
  }
  function row(label, values, n, note) {
    printf "%-22s %8.2f %8.2f %8.2f%s\n", label, quantile(values, n, 0.5), quantile(values, n, 0.25),
           quantile(values, n, 0.75), note
  }'
for setting in $settings; do
  awk -v runs="$runs" -v quiet="$quiet" -v setting="$setting" -v bus="${SESSION_BUS:-}" "$quantiles"'
  { t[$2, $1] = $3; kb[$2, $1] = $8 }
  END {
    split("ecocalc one-label empty", names, " ")
    printf "first complete paint, Xvfb + xcb, window manager: %s%s, %d interleaved rounds, %d ms quiet period\n",
           setting, bus ? ", session bus" : "", runs, quiet
    printf "%-22s %8s %8s %8s %14s\n", "program (ms)", "median", "q1", "q3", "peak RSS (KB)"
    for (k = 1; k <= 3; k++) {
      split("", v); split("", m)
      for (r = 1; r <= runs; r++) { v[r] = t[names[k], r]; m[r] = kb[names[k], r] }
      printf "%-22s %8.1f %8.1f %8.1f %14d\n", names[k], quantile(v, runs, 0.5), quantile(v, runs, 0.25),
             quantile(v, runs, 0.75), quantile(m, runs, 0.5)
    }
    printf "%-22s %8s %8s %8s\n", "per-round ratio", "median", "q1", "q3"
    split("", v); for (r = 1; r <= runs; r++) v[r] = t["ecocalc", r] / t["one-label", r]
    row("ecocalc / one-label", v, runs, setting == "none" ? "   (target: 1.25 or less)" : "   (target: 1.30 or less)")
    split("", v); for (r = 1; r <= runs; r++) v[r] = t["ecocalc", r] / t["empty", r]
    row("ecocalc / empty", v, runs, "")
    split("", v); for (r = 1; r <= runs; r++) v[r] = t["one-label", r] / t["empty", r]
    row("one-label / empty", v, runs, "")
    print ""
  }' "$work/paint.$setting"
done
awk "$quantiles"'
  { ot[$1, ++on[$1]] = $2; om[$1, on[$1]] = $3 }
  END {
    for (r = 1; r <= on["ecocalc"]; r++) { a[r] = ot["ecocalc", r]; c[r] = om["ecocalc", r] }
    for (r = 1; r <= on["empty"]; r++) { b[r] = ot["empty", r]; d[r] = om["empty", r] }
    ta = quantile(a, on["ecocalc"], 0.5); tb = quantile(b, on["empty"], 0.5)
    ma = quantile(c, on["ecocalc"], 0.5); mb = quantile(d, on["empty"], 0.5)
    printf "offscreen, to the first show (median ms, peak RSS KB): ecocalc %.1f %d, empty %.1f %d, ratio %.2f %.2f\n",
           ta, ma, tb, mb, ta / tb, ma / mb
  }' "$work/offscreen"
