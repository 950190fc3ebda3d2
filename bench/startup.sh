#!/usr/bin/env bash
# Start-up time to the first mapped window and peak resident memory of palvenor, each as a
# ratio to a minimal Qt Widgets program built in the same tree, measured in one run under
# one Xvfb; then palvenor's CPU use while idle.
#   bench/startup.sh [BUILD_DIR] [RUNS] [IDLE_SECONDS]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-15}
idle=${3:-30}
XDG_CONFIG_HOME=$(mktemp -d) XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_CONFIG_HOME XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"' EXIT

xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$build" "$runs" "$idle" <<'INNER'
set -euo pipefail
build=$1 runs=$2 idle=$3
probe="$build/bench/first_window"
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
measure() {  # prints the median start-up ms and the median peak KiB of $runs runs
  local samples
  samples=$(for _ in $(seq "$runs"); do "$probe" 300 "$@"; done)
  echo "$(cut -d' ' -f1 <<<"$samples" | median) $(cut -d' ' -f2 <<<"$samples" | median)"
}
"$probe" 300 "$build/bench/minimal_qt" >/dev/null  # warm the caches once for both
"$probe" 300 "$build/app/palvenor" >/dev/null
read -r base_ms base_kib < <(measure "$build/bench/minimal_qt")
read -r app_ms app_kib < <(measure "$build/app/palvenor")
awk -v a="$app_ms" -v b="$base_ms" -v am="$app_kib" -v bm="$base_kib" 'BEGIN {
  printf "start-up to first window: palvenor %.1f ms, minimal Qt %.1f ms, ratio %.2f (goal <= 1.20)\n", a, b, a / b
  printf "peak resident memory:     palvenor %d KiB, minimal Qt %d KiB, ratio %.2f (goal <= 1.20)\n", am, bm, am / bm
}'

"$build/app/palvenor" & pid=$!
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$idle"
after=$(ticks)
kill "$pid"; wait "$pid" 2>/dev/null || true
hz=$(getconf CLK_TCK)
awk -v d=$((after - before)) -v hz="$hz" -v s="$idle" 'BEGIN {
  printf "idle CPU over %d s:        %.3f %% of a core (goal < 0.5 %%)\n", s, 100 * d / hz / s
}'
INNER
