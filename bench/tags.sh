#!/usr/bin/env bash
# Coil tags: 1 000 tags of a generated list to one PDF (100x150 labels and A4 sheets), best
# wall-clock time of three runs, against the goal of 3 s; then 10 000 tags, their time and the
# peak resident memory, which stays bounded as libharu's documents are written in volumes.
# Usage: bench/tags.sh [BUILD_DIR]   (bench/run.sh passes its own)
set -euo pipefail

build=${1:-build}
calc=$build/cli/palvenor-calc
[[ -x $calc ]] || { echo "tags.sh: $calc is not built" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Coils across the window's ranges, each with a heat number and a customer to carry.
make_list() {
  awk -v n="$1" 'BEGIN {
    print "coil,outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,heat,customer"
    for (i = 1; i <= n; i++)
      printf "K-%05d,%d,%d,%d,%.1f,H%06d,Müşteri %d A.Ş.\n", i, 900 + i % 1200, 508 + i % 3 * 102,
             500 + i % 1500, 0.5 + i % 40 / 10, i, i % 97
  }' > "$2"
}

best_of_three_ms() {
  local best=0 start elapsed
  for _ in 1 2 3; do
    start=$(date +%s%N)
    "$@" 2> /dev/null
    elapsed=$((($(date +%s%N) - start) / 1000000))
    if ((best == 0 || elapsed < best)); then best=$elapsed; fi
  done
  echo "$best"
}

make_list 1000 "$work/1000.csv"
make_list 10000 "$work/10000.csv"
echo "1 000 tags to PDF, best of 3 runs (goal: at most 3000 ms):"
for label in 100x150 a4; do
  echo "  --label $label   $(best_of_three_ms "$calc" tags "$work/1000.csv" -o "$work/t.pdf" --label "$label") ms"
done
echo "10 000 tags to PDF, one run:"
for label in 100x150 a4; do
  /usr/bin/time -f "  --label $label   %e s, peak resident memory %M KB" \
    "$calc" tags "$work/10000.csv" -o "$work/big.pdf" --label "$label" 2>&1 | grep -v '^palvenor-calc'
done
