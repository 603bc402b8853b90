#!/usr/bin/env bash
# Timing of the period's report writers: one full report (62 inputs in four
# groups, 46 results with formulas and substitutions) written RUNS times
# (default 20) as HTML, XLSX and PDF; then the period's report of the worked
# example, built from the input record (all four sheets explained by the
# engine) and written; prints the best and mean wall time per file. Fonts and the offscreen QGuiApplication are set up once, before
# the timed runs, as in a running program. Last, whole processes as a user
# starts them: 'ecocalc-cli report' of the worked example to HTML and to XLSX
# next to a plain 'ecocalc-cli air' on the same file, interleaved, ROUNDS
# rounds (default 30) after one unrecorded; the median and quartiles of each
# time and of the per-round ratios to the plain run.
#
#   bench/report.sh [BUILD_DIR]        # default build/release
#   taskset -c 1-3 bench/report.sh     # pinned, as figures are compared
#
# Targets on this kind of machine: HTML and XLSX under 50 ms, PDF under 200 ms;
# as whole processes, HTML at most 1.5 and XLSX at most 2 times the plain run.
# Nothing is asserted; the machine is shared, so read the best of the runs
# and the ratios.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo/build/release}
if [ ! -x "$build/bin/report_sample" ] || [ ! -x "$build/bin/ecocalc-cli" ]; then
  if [ "$build" = "$repo/build/release" ]; then
    (cd "$repo" && cmake --preset release >/dev/null &&
      cmake --build --preset release --target report_sample ecocalc-cli)
  else
    echo "no $build/bin/report_sample or ecocalc-cli; build those targets first" >&2
    exit 1
  fi
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/ecocalc-report-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bin/report_sample" time "$work" "${RUNS:-20}"
ls -l "$work"/full.* "$work"/period.* | awk '{print $5, $NF}'
python3 - "$build/bin/ecocalc-cli" "$repo/tests/data/worked_example.txt" "$work" "${ROUNDS:-30}" <<'PY'
import statistics, subprocess, sys, time
cli, period, work, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
runs = {
    "air": [cli, "air", period],
    "report -o x.html": [cli, "report", period, "-o", f"{work}/x.html"],
    "report -o x.xlsx": [cli, "report", period, "-o", f"{work}/x.xlsx"],
}
times = {name: [] for name in runs}
for round in range(rounds + 1):
    for name, command in runs.items():
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        if round:
            times[name].append((time.perf_counter() - start) * 1000)
for name, t in times.items():
    q = statistics.quantiles(t, n=4)
    line = f"{name}: median {statistics.median(t):.2f} ms (quartiles {q[0]:.2f}-{q[2]:.2f})"
    if name != "air":
        ratios = [a / b for a, b in zip(t, times["air"])]
        r = statistics.quantiles(ratios, n=4)
        line += f", {statistics.median(ratios):.2f} x air [{r[0]:.2f}, {r[2]:.2f}]"
    print(line)
PY
