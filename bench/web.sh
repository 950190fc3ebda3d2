#!/usr/bin/env bash
# The browser edition: the page's size, the time from opening it (file://) to a usable window
# in headless Chromium (median of 5), and its batch calculator on bench/run.sh's million-row
# list as a ratio to the native palvenor-calc on the same file (best of 3 each).
# Usage: bench/web.sh [BUILD_DIR] [WEB_BUILD_DIR]   (after `make build`, `make web` and
# `npm ci` in tests/web, which `make test-web` runs)
set -euo pipefail

here=$(dirname "$0")
build=${1:-build}
page=${2:-build-web}/palvenor.html
calc=$build/cli/palvenor-calc
[[ -x $calc ]] || { echo "web.sh: $calc is not built" >&2; exit 2; }
[[ -f $page ]] || { echo "web.sh: $page is not built (make web)" >&2; exit 2; }
[[ -d $here/../tests/web/node_modules/puppeteer-core ]] ||
  { echo "web.sh: puppeteer-core is not installed (npm ci in tests/web)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
list=$work/coils.csv
awk -f "$here/coil_list.awk" > "$list"

best=0
for _ in 1 2 3; do
  start=$(date +%s%N)
  "$calc" "$list" > /dev/null
  elapsed=$((($(date +%s%N) - start) / 1000000))
  if ((best == 0 || elapsed < best)); then best=$elapsed; fi
done

results=$work/page.txt
node "$here/web_bench.mjs" "$page" "$list" 5 3 > "$results"
get() { awk -v k="$1" '$1 == k { sub(/^[^ ]+ /, ""); print }' "$results"; }

echo "The page: $page, $(stat -c %s "$page") bytes"
echo "  opened to a usable window (headless Chromium, median of 5): $(get usable_ms) ms" \
     "(each: $(get usable_all_ms))"
echo "1 000 000 coils, best of 3 runs:"
echo "  the page's batch part  $(get batch_ms) ms   ($(get batch_status))"
echo "  palvenor-calc          $best ms"
awk -v p="$(get batch_ms)" -v c="$best" 'BEGIN {
  printf "  ratio page / palvenor-calc = %.2f\n", p / c
}'
