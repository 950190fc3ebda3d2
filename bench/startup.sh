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
# The two programs start in turns, so that a change in the machine's load falls on both alike.
"$probe" 300 "$build/bench/minimal_qt" >/dev/null  # warm the caches once for both
"$probe" 300 "$build/app/palvenor" >/dev/null
samples=$(for _ in $(seq "$runs"); do
  echo "base $("$probe" 300 "$build/bench/minimal_qt")"
  echo "app $("$probe" 300 "$build/app/palvenor")"
done)
column() { awk -v who="$1" -v col="$2" '$1 == who {print $col}' <<<"$samples" | median; }
base_ms=$(column base 2) base_kib=$(column base 3)
app_ms=$(column app 2) app_kib=$(column app 3)
awk -v a="$app_ms" -v b="$base_ms" -v am="$app_kib" -v bm="$base_kib" 'BEGIN {
  printf "start-up to first window: palvenor %.1f ms, minimal Qt %.1f ms, ratio %.3f (goal <= 1.05)\n", a, b, a / b
  printf "peak resident memory:     palvenor %d KiB, minimal Qt %d KiB, ratio %.3f (goal <= 1.06)\n", am, bm, am / bm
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
