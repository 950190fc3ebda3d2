#!/usr/bin/env bash
# Benchmarks: each extended-arithmetic backend against plain doubles, the planner against one
# forward calculation, then palvenor-calc on a million-row coil list against an awk line
# computing the naive annulus formula on the same file. Prints the ratios.
# Usage: bench/run.sh [BUILD_DIR]   (`make bench` passes build)
set -euo pipefail

build=${1:-build}
calc=$build/cli/palvenor-calc
backends=$build/bench/bench_coil_backends
for program in "$calc" "$backends" "$build/bench/bench_log" "$build/bench/bench_plan" \
  "$build/bench/bench_xlsx"; do
  [[ -x $program ]] || { echo "run.sh: $program is not built" >&2; exit 2; }
done

"$backends"
echo
"$build/bench/bench_log"
echo
"$build/bench/bench_plan"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
list=$work/coils.csv

awk -f "$(dirname "$0")/coil_list.awk" > "$list"

naive='NR > 1 { printf "%.15g\n", 3.141592653589793 * ($1 * $1 - $2 * $2) / (4 * $4) }'

# Least wall-clock milliseconds of three runs, output discarded; a failing run stops the script.
best_of_three() {
  local best=0 start elapsed
  for _ in 1 2 3; do
    start=$(date +%s%N)
    "$@" > /dev/null
    elapsed=$((($(date +%s%N) - start) / 1000000))
    if ((best == 0 || elapsed < best)); then best=$elapsed; fi
  done
  echo "$best"
}

calc_ms=$(best_of_three "$calc" "$list")
awk_ms=$(best_of_three awk -F, "$naive" "$list")
awk_name=$(awk --version 2>/dev/null | head -n 1 | cut -d, -f1 || true)

echo
echo "1 000 000 coils, best of 3 runs:"
echo "  palvenor-calc   $calc_ms ms"
echo "  awk             $awk_ms ms   (${awk_name:-awk}: naive annulus formula)"
awk -v c="$calc_ms" -v a="$awk_ms" 'BEGIN {
  printf "  ratio palvenor-calc / awk = %.2f  (goal: at most 1.00)\n", c / a
}'

# The same list as a workbook: read, written, and both, against the CSV run.
echo
"$build/bench/bench_xlsx" "$calc" "$list"

# The window: start-up, memory and idle CPU against a minimal Qt program.
if [[ -x $build/app/palvenor && -x $build/bench/first_window ]]; then
  echo
  "$build/bench/bench_calculate"
  echo
  bash "$(dirname "$0")/startup.sh" "$build"
fi
