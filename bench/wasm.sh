#!/usr/bin/env bash
# The extended arithmetic in WebAssembly: builds bench_coil_backends_timed with emscripten into
# its own build folder (the calculation only: no window, no tests) and runs it under Node, which
# prints the cost of one coil in SoftExtended as a ratio to plain doubles in the same engine.
# Usage: bench/wasm.sh [BUILD_DIR=build-wasm-bench] [ROUNDS]   (after `make web` installed
# emscripten)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-wasm-bench}
export NODE_PATH=/usr/share/nodejs  # Debian's emscripten finds acorn there
emcmake cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=Release -DPALVENOR_BUILD_GUI=OFF \
  -DPALVENOR_BUILD_TESTS=OFF -DPALVENOR_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target bench_coil_backends_timed >/dev/null
echo "WebAssembly under Node $(node --version):"
node "$build/bench/bench_coil_backends_timed.js" ${2:+"$2"}
