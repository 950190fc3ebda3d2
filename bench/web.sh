#!/usr/bin/env bash
# The browser edition: the page's size, the time from opening it (file://) to a usable window
# in headless Chromium (median of 5), and its batch calculator on bench/run.sh's million-row
# list as a ratio to the native palvenor-calc on the same file (best of 3 each); then the
# slitting plan card on a book the planner proves optimal in about a second, against
# palvenor-calc slit-plan, in Chromium and, where it is installed, Firefox.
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

# The slitting plan: the bench's book (4 master rows, 6 orders at most 20 % above their least,
# trim 18 to 122 mm), the page and palvenor-calc in turns; web_slit_book.mjs fails unless both
# give the same plan, proven optimal.
book=(--trim-min 18 --trim-max 122)
echo
echo "The slitting plan, $here/slit_book_{masters,orders}.csv with ${book[*]}, best of 3 in turns:"
for browser in chromium firefox; do
  if [[ $browser == firefox && ! -x ${PALVENOR_FIREFOX:-/usr/bin/firefox-esr} ]]; then
    echo "  firefox: not installed"
    continue
  fi
  node "$here/web_slit_book.mjs" "$page" "$calc" "$here/slit_book_masters.csv" \
    "$here/slit_book_orders.csv" 3 "$browser" -- "${book[@]}" > "$results"
  echo "  $(get browser), $(get plan_rows) rows: $(get summary)"
  echo "    the page        $(get page_ms) ms   (each: $(get page_all_ms) ms; the planner" \
       "in its worker: $(get page_solve_s) s)"
  echo "    palvenor-calc   $(get native_ms) ms   (each: $(get native_all_ms) ms; its planner:" \
       "$(get native_solve_s) s)"
  awk -v p="$(get page_ms)" -v c="$(get native_ms)" 'BEGIN {
    printf "    ratio page / palvenor-calc = %.2f  (goal: at most 3)\n", p / c
  }'
done
