#!/usr/bin/env bash
# Timing of the period's report writers: one full report (62 inputs in four
# groups, 46 results with formulas and substitutions) written RUNS times
# (default 20) as HTML, XLSX and PDF; then the period's report of the worked
# example, built from the input record (all four sheets explained by the
# engine) and written; prints the best and mean wall time per file. Fonts and the offscreen QGuiApplication are set up once, before
# the timed runs, as in a running program.
#
#   bench/report.sh [BUILD_DIR]        # default build/release
#
# Targets on this kind of machine: HTML and XLSX under 50 ms, PDF under 200 ms.
# Nothing is asserted; the machine is shared, so read the best of the runs.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo/build/release}
if [ ! -x "$build/bin/report_sample" ]; then
  if [ "$build" = "$repo/build/release" ]; then
    (cd "$repo" && cmake --preset release >/dev/null && cmake --build --preset release --target report_sample)
  else
    echo "no $build/bin/report_sample; build the target report_sample first" >&2
    exit 1
  fi
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/ecocalc-report-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bin/report_sample" time "$work" "${RUNS:-20}"
ls -l "$work"/full.* "$work"/period.* | awk '{print $5, $NF}'
