#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan) and runs each for
# SECONDS (default 60) from the seed corpus, in a scratch copy so the seeds
# stay as committed. Prints the executions per target; fails on any finding.
#
#   fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(parse_integer parse_real format cli_input batch_input sheet_run period_file); fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  cp fuzz/corpus/"$t"/* "$work/$t"/
  log="$work/$t.log"
  if build/fuzz/bin/fuzz_"$t" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/$t-" \
      "$work/$t" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}')
    echo "fuzz_$t: ${runs:-?} executions in ${seconds}s, nothing found"
  else
    status=1
    echo "fuzz_$t: FOUND A FAULT"
    grep -E 'property failed|ERROR|SUMMARY|Test unit written' "$log" | head -5
    for a in "$work/$t"-*; do [ -f "$a" ] && { echo "input (hex):"; xxd "$a" | head -20; }; done
  fi
done
exit $status
