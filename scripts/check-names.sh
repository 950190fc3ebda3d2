#!/usr/bin/env bash
# Checks the C++ names against .clang-tidy (readability-identifier-naming, nothing else) in
# every compile database there is: the Linux tree with the fuzz targets, configured here with
# clang into build-lint, and the Windows and browser ports' own files where `make windows` and
# `make web` have configured build-windows and build-web.
#   scripts/check-names.sh [--ports] [JOBS]    (default 2)
# With --ports only the ports' own files: CI checks them once its Windows and browser builds
# exist, after the rest was checked first.
set -euo pipefail
cd "$(dirname "$0")/.."
ports_only=false
if [ "${1:-}" = --ports ]; then
  ports_only=true
  shift
fi
jobs=${1:-2}
lint=${LINT_BUILD_DIR:-build-lint}
windows=${WINDOWS_BUILD_DIR:-build-windows}
web=${WEB_BUILD_DIR:-build-web}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The source folders; the build folders' generated code is not ours to name.
tree="^$PWD/(app|batch|bench|calc|cli|dialog|framework|numtext|page|plan|profile|res|tags|tests|tools)/"

report() {
  grep -E '(error|warning):' "$log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u >&2
  echo "check-names: names outside the style of .clang-tidy (above)" >&2
  exit 1
}

CC=clang CXX=clang++ cmake -S . -B "$lint" -DPALVENOR_FUZZ=ON >/dev/null
if ! $ports_only; then
  run-clang-tidy -p "$lint" -j "$jobs" -quiet "$tree" >"$log" 2>&1 || report
fi

# The files only a port's database has, with the arguments clang needs for that compiler.
port_files() {
  python3 - "$lint/compile_commands.json" "$1/compile_commands.json" "$tree" <<'EOF'
import json, os, re, sys
seen = {os.path.realpath(e['file']) for e in json.load(open(sys.argv[1]))}
for e in json.load(open(sys.argv[2])):
    f = os.path.realpath(os.path.join(e['directory'], e['file']))
    if f not in seen and re.match(sys.argv[3], f):
        seen.add(f)
        print(f)
EOF
}
check_port() {
  local db=$1
  shift
  port_files "$db" | xargs -r -P "$jobs" -n 4 clang-tidy -p "$db" --quiet "$@" >"$log" 2>&1 || report
}

if [ -f "$windows/compile_commands.json" ]; then
  # clang reads mingw-w64's headers as the cross compiler does, its C++ library included.
  args=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++)
  while read -r dir; do
    args+=("--extra-arg=-isystem$dir")
  done < <(echo | x86_64-w64-mingw32-g++-posix -xc++ -E -v - 2>&1 |
    sed -n '/#include <...>/,/End of search/p' | grep '/include/c++')
  check_port "$windows" "${args[@]}"
fi
if [ -f "$web/compile_commands.json" ]; then
  args=()
  for flag in $(em++ --cflags); do
    args+=("--extra-arg=$flag")
  done
  check_port "$web" "${args[@]}"
fi
