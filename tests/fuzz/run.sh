#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each for a bounded time.
#   tests/fuzz/run.sh [SECONDS_PER_TARGET]    (default 60; longer runs find more)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}
# The GUI option stays on so the Qt-based libraries exist, but only the fuzz targets are built.
CC=clang CXX=clang++ cmake -S . -B "$build" -DPALVENOR_FUZZ=ON -DPALVENOR_BUILD_GUI=ON \
  -DPALVENOR_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target fuzz_all >/dev/null
status=0
for target in "$build"/tests/fuzz/fuzz_*; do
  [[ -f "$target" && -x "$target" ]] || continue
  name=$(basename "$target" | sed 's/^fuzz_//')
  work=$(mktemp -d)
  cp -r "tests/fuzz/corpus/$name/." "$work/"
  echo "fuzz: $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=0 \
      -artifact_prefix="$build/crash-$name-" "$work" >"$build/fuzz-$name.log" 2>&1; then
    echo "fuzz: $name FAILED; see $build/fuzz-$name.log"
    tail -30 "$build/fuzz-$name.log"
    status=1
  fi
  rm -rf "$work"
done
exit $status
