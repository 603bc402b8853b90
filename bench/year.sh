#!/usr/bin/env bash
# Timing of 'ecocalc-cli year' over four quarter files of the worked kind,
# writing the year's report as XLSX, HTML and PDF: RUNS (default 20) runs per
# format, the formats interleaved, each run a whole process as a user starts
# it (the hand-on to ecocalc-cli-report included). Prints the best, the
# median and the quartiles in milliseconds.
#
#   bench/year.sh [BUILD_DIR]        # default build/release
#
# Targets: XLSX under 100 ms, HTML under 50 ms (best of 20). Nothing is
# asserted; the machine is shared, so read the best of the runs.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo/build/release}
if [ ! -x "$build/bin/ecocalc-cli-report" ]; then
  if [ "$build" = "$repo/build/release" ]; then
    (cd "$repo" && cmake --preset release >/dev/null &&
      cmake --build --preset release --target ecocalc-cli ecocalc-cli-report)
  else
    echo "no $build/bin/ecocalc-cli-report; build ecocalc-cli and ecocalc-cli-report first" >&2
    exit 1
  fi
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/ecocalc-year-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
for q in 1 2 3 4; do
  {
    printf '# Десятичный разделитель: ,\nEnterprise=ООО «Ромашка»\nInn=7707083893\nYear=2026\nQuarter=%s\n' "$q"
    printf 'WorkedDays=%s\nHeadcount=%s\nPavedArea=800\nQuarterPrecipitation=%s\n' \
      $((60 + q)) $((10 * q)) $((40 * q))
    printf 'NaturalGas=%s\nCoal=12\nDieselFuel=30\nCars=3\nCarMileage=%s\nPetrolTrucks=2\n' $((100 * q)) $((5000 * q))
    printf 'PetrolTruckMileage=%s\nFluorescentLamps=%s\nOilPaint=2\nSolvent=1\nElectrodesAno4=40\n' $((3000 * q)) $((5 * q))
  } >"$work/q$q.ecocalc"
done
python3 - "$build/bin/ecocalc-cli" "$work" "${RUNS:-20}" <<'PY'
import statistics, subprocess, sys, time
cli, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
quarters = [f"{work}/q{q}.ecocalc" for q in (1, 2, 3, 4)]
times = {ext: [] for ext in ("xlsx", "html", "pdf")}
for _ in range(runs):
    for ext in times:
        start = time.perf_counter()
        subprocess.run([cli, "year", *quarters, "-o", f"{work}/year.{ext}"], check=True, stderr=subprocess.DEVNULL)
        times[ext].append((time.perf_counter() - start) * 1000)
for ext, t in times.items():
    q = statistics.quantiles(t, n=4)
    print(f"year -o year.{ext}: best {min(t):.1f} ms, median {statistics.median(t):.1f} ms "
          f"(quartiles {q[0]:.1f}-{q[2]:.1f}), {runs} runs")
PY
