#!/usr/bin/env bash
# One ecocalc-cli process next to /bin/true and to a program that only loads
# QtCore (built here), and batch mode's rows per second next to single runs.
#
#   bench/cli.sh [BUILD_DIR]      (default build/release; RUNS=50 ROWS=200000)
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

cat > "$work/air.txt" <<'TXT'
WorkedDays=250
Cars=4
DieselTrucks=2
PetrolTrucks=3
Buses=1
Tractors=5
Combines=2
OtherMachines=1
NaturalGas=12,5
FuelOil=3
StoveFuel=1,5
Coal=20
Firewood=4
DieselFuel=10
ElectrodesAno3Ano6=0,2
ElectrodesAno4=0,1
CalciumCarbide=0,05
Propane=30
Enamel=40
OilPaint=25
Solvent=15
NitroPaint=0,3
Concrete=100
SandGravel=50
Sand=20
WoodMachines=3
WoodMachineHours=1200
MetalMachines=2
MetalMachineHours=800
TXT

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
t_cli=$(median_ms "$cli" air "$work/air.txt" --separator ,)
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
start=$EPOCHREALTIME
taskset -c 0 "$cli" batch air "$work/rows.csv" --separator , >/dev/null
end=$EPOCHREALTIME
awk -v s="$start" -v e="$end" -v n="$rows" -v one="$t_cli" 'BEGIN {
  printf "batch air: %d rows in %.2f s on one core = %.0f rows/s (target 200000); single runs: %.0f rows/s\n",
         n, e - s, n / (e - s), 1000 / one }'
