#!/usr/bin/env bash
# Start-up of the desktop program next to a minimal Qt Widgets program that
# shows one empty window of the input sheet's size, both built here with the
# same compiler and flags. Each is run RUNS times (default 15) with
# QT_QPA_PLATFORM=offscreen (or on $DISPLAY with PLATFORM=xcb); both quit
# right after the first show: ecocalc through ECOCALC_QUIT_AFTER_SHOW=1,
# the minimal program by itself. Prints the median wall time and the median
# peak resident memory of each, and the ratios.
#
#   bench/startup.sh [BUILD_DIR]      (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${RUNS:-15}
platform=${PLATFORM:-offscreen}

if [ ! -x "$build/bin/ecocalc" ]; then
  cmake --preset release >/dev/null
  cmake --build "$build" --target ecocalc
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/minimal.cpp" <<'CPP'
#include <QApplication>
#include <QTimer>
#include <QWidget>
int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(794, 649);
  window.show();
  QTimer::singleShot(0, &app, &QCoreApplication::quit);
  return app.exec();
}
CPP
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -fPIC "$work/minimal.cpp" -o "$work/minimal" $(pkg-config --cflags --libs Qt6Widgets)

measure() {  # program -> lines "milliseconds kilobytes"
  for _ in $(seq "$runs"); do
    local start=$EPOCHREALTIME
    env QT_QPA_PLATFORM="$platform" ECOCALC_QUIT_AFTER_SHOW=1 \
      /usr/bin/time -f "%M" -o "$work/t" "$1" >/dev/null 2>&1
    local end=$EPOCHREALTIME
    echo "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", (e - s) * 1000 }') $(cat "$work/t")"
  done
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

measure "$build/bin/ecocalc" > "$work/app"
measure "$work/minimal" > "$work/min"
app_t=$(cut -d' ' -f1 "$work/app" | median); app_m=$(cut -d' ' -f2 "$work/app" | median)
min_t=$(cut -d' ' -f1 "$work/min" | median); min_m=$(cut -d' ' -f2 "$work/min" | median)
printf '%-10s %10s %14s\n' program "time (ms)" "peak RSS (KB)"
printf '%-10s %10s %14s\n' ecocalc "$app_t" "$app_m"
printf '%-10s %10s %14s\n' minimal "$min_t" "$min_m"
awk -v a="$app_t" -v b="$min_t" -v c="$app_m" -v d="$min_m" \
  'BEGIN { printf "ratio      %10.2f %14.2f   (target: 1.30 or less)\n", (b > 0 ? a / b : 0), c / d }'
