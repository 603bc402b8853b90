#!/usr/bin/env bash
# One ecocalc-cli process next to /bin/true and to a program that only loads
# QtCore (built here), and batch mode's rows per second next to single runs.
#
#   bench/cli.sh [BUILD_DIR]      (default build/release; RUNS=50 ROWS=200000 ROUNDS=5 JOBS="1 2 4 8" FIRST_CORE=0)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${RUNS:-50}
rows=${ROWS:-200000}
if [ ! -x "$build/bin/ecocalc-cli" ]; then
  cmake --preset release >/dev/null
  cmake --build "$build" --target ecocalc-cli
fi
cli="$build/bin/ecocalc-cli"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/qtcore.cpp" <<'CPP'
#include <QLocale>
int main() { return QLocale::system().decimalPoint().isEmpty() ? 1 : 0; }
CPP
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -fPIC "$work/qtcore.cpp" -o "$work/qtcore" $(pkg-config --cflags --libs Qt6Core)

# The worked example the test suites share.
example=tests/data/worked_example.txt

median_ms() {  # command... -> median wall time in ms over $runs runs
  local times=()
  for _ in $(seq "$runs"); do
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 </dev/null || true
    local end=$EPOCHREALTIME
    times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", (e - s) * 1000 }')")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

t_true=$(median_ms /bin/true)
t_qt=$(median_ms "$work/qtcore")
t_cli=$(median_ms "$cli" air "$example" --separator ,)
printf '%-28s %10s\n' process "median ms"
printf '%-28s %10s\n' /bin/true "$t_true"
printf '%-28s %10s\n' "QtCore only" "$t_qt"
printf '%-28s %10s\n' "ecocalc-cli air" "$t_cli"
awk -v c="$t_cli" -v q="$t_qt" -v t="$t_true" 'BEGIN { printf "ratio to QtCore only %8.2f, to /bin/true %8.2f\n", c / q, c / t }'

python3 - "$rows" >"$work/rows.csv" <<'PY'
import random, sys
random.seed(1)
cols = ["id", "WorkedDays", "Cars", "DieselTrucks", "PetrolTrucks", "Buses", "Tractors", "Combines",
        "OtherMachines", "NaturalGas", "FuelOil", "Coal", "Firewood", "StoveFuel", "DieselFuel",
        "ElectrodesAno3Ano6", "CalciumCarbide", "Propane", "NitroPaint", "Solvent", "Enamel", "OilPaint",
        "Concrete", "Sand", "ElectrodesAno4", "SandGravel", "MetalMachines", "MetalMachineHours",
        "WoodMachines", "WoodMachineHours"]
w = sys.stdout.write
w(";".join(cols) + "\n")
for i in range(int(sys.argv[1])):
    row = [str(i), str(random.randint(200, 300))] + [str(random.randint(0, 20)) for _ in range(7)]
    row += ["%d,%d" % (random.randint(0, 1000), random.randint(0, 99)) for _ in range(21)]
    w(";".join(row) + "\n")
PY
# Batch on 1, 2, 4, 8 cores (taskset -c F..F+N-1 from FIRST_CORE F, --jobs N), interleaved
# rounds; medians of the times and of the per-round speed-ups over one job.
# Each round also times a trivial awk over the same file on one core, the
# floor of reading it line by line and splitting every line.
rounds=${ROUNDS:-5}
first=${FIRST_CORE:-0}
jobs_list=${JOBS:-1 2 4 8}
: >"$work/times"
: >"$work/awk"
for round in $(seq "$rounds"); do
  start=$EPOCHREALTIME
  taskset -c "$first" awk -F';' '{ s += $5 } END { print s }' "$work/rows.csv" >/dev/null
  end=$EPOCHREALTIME
  awk -v r="$round" -v s="$start" -v e="$end" 'BEGIN { printf "%d %.6f\n", r, e - s }' >>"$work/awk"
  for j in $jobs_list; do
    start=$EPOCHREALTIME
    taskset -c "$first-$((first + j - 1))" "$cli" batch air "$work/rows.csv" --separator , --jobs "$j" >/dev/null
    end=$EPOCHREALTIME
    awk -v r="$round" -v j="$j" -v s="$start" -v e="$end" 'BEGIN { printf "%d %d %.6f\n", r, j, e - s }' >>"$work/times"
  done
done
t_single=$t_cli
awk -v n="$rows" -v one="$t_single" '
  FNR == NR { a[$1] = $2; next }
  { t[$2, $1] = $3; js[$2] = 1; rs[$1] = 1 }
  function median(a, k,   i, j, x) {
    for (i = 2; i <= k; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
    return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
  }
  END {
    printf "%-8s %12s %14s %10s\n", "jobs", "median s", "rows/s", "speed-up"
    for (j in js) order[++nj] = j + 0
    for (i = 2; i <= nj; i++) { x = order[i]; for (k = i - 1; k >= 1 && order[k] > x; k--) order[k + 1] = order[k]; order[k + 1] = x }
    for (i = 1; i <= nj; i++) {
      j = order[i]; k = 0; m = 0
      for (r in rs) { times[++k] = t[j, r]; ratio[++m] = t[order[1], r] / t[j, r] }
      tm = median(times, k)
      printf "%-8d %12.3f %14.0f %10.2f\n", j, tm, n / tm, median(ratio, m)
    }
    k = 0
    for (r in rs) { ratio[++k] = t[order[1], r] / a[r] }
    printf "one job against awk over the same file: %.2f times its time\n", median(ratio, k)
    printf "(target: 500000 rows/s on one core, 5x that on 8; single runs give %.0f rows/s)\n", 1000 / one
  }' "$work/awk" "$work/times"
