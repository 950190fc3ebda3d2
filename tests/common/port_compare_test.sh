#!/usr/bin/env bash
# palvenor-calc built for another platform (Windows under Wine, aarch64 under qemu) against the
# host's x86-64 Linux one: the same bytes on standard output and the same exit status, for a
# generated list of a million coils, every CSV fixture and the example list (each by name and
# through standard input), a file whose name is not ASCII, and one coil given as four arguments.
# Usage: port_compare_test.sh [--million-by-name-only] PORT_PROGRAM HOST_PROGRAM SOURCE_DIR
#        [RUNNER...]
# RUNNER is what starts PORT_PROGRAM on this machine: the cross build's emulator. With
# --million-by-name-only the million coils are read by name alone (each pass takes about 20 s
# under qemu); the smaller files still go through standard input too.
set -euo pipefail
million_forms=all
if [ "${1:-}" = "--million-by-name-only" ]; then
  million_forms=by-name
  shift
fi
port_program=$(realpath "$1")
host_program=$(realpath "$2")
source_dir=$(realpath "$3")
shift 3
runner=("$@")
here=$(dirname "$(realpath "$0")")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Runs both programs with the given arguments (and standard input from $stdin_file, when set)
# in $work, and compares standard output bytes and exit status.
stdin_file=/dev/null
compare() {
  local what=$1
  shift
  local host_status=0 port_status=0
  (cd "$work" && "$host_program" "$@" <"$stdin_file" >host.out 2>host.err) || host_status=$?
  (cd "$work" && "${runner[@]}" "$port_program" "$@" <"$stdin_file" >port.out 2>port.err) ||
    port_status=$?
  if ! cmp -s "$work/host.out" "$work/port.out"; then
    echo "FAIL $what: standard output differs: $(cmp "$work/host.out" "$work/port.out" 2>&1)"
    failures=$((failures + 1))
  elif [ "$host_status" != "$port_status" ]; then
    echo "FAIL $what: exit status $port_status here, $host_status on the host"
    failures=$((failures + 1))
  else
    echo "ok   $what (exit $host_status, $(wc -c <"$work/host.out") bytes)"
  fi
}

awk -v rows=1000000 -f "$here/coil_list.awk" >"$work/million.csv"
files=("$work/million.csv" "$source_dir/examples/coils.csv" "$source_dir"/tests/fuzz/corpus/csv/*)
for file in "${files[@]}"; do
  name=${file#"$source_dir"/}
  name=${name#"$work"/}
  compare "$name by name" "$file"
  if [ "$file" = "$work/million.csv" ] && [ "$million_forms" = by-name ]; then
    continue
  fi
  stdin_file=$file compare "$name on standard input"
  stdin_file=$file compare "$name on standard input as -" -
done

# A name that is not ASCII (outside Windows' ANSI code page), opened by name; and the message
# naming a missing one.
cp "$source_dir/examples/coils.csv" "$work/Bobinler_Şubat.csv"
compare "Bobinler_Şubat.csv by name" "Bobinler_Şubat.csv"
compare "a missing Yok_Şubat.csv" "Yok_Şubat.csv"
expected_message="palvenor-calc: cannot open Yok_Şubat.csv: No such file or directory"
if [ "$(cat "$work/port.err")" != "$expected_message" ]; then
  echo "FAIL the message naming a missing file: $(cat "$work/port.err")"
  failures=$((failures + 1))
fi

compare "one coil as four arguments" 1300 760 1000 2
compare "one refused coil as four arguments" 1300 760 1000 0
compare "three arguments" 1300 760 1000
compare "--version" --version

if ((failures)); then
  echo "port_compare_test: $failures comparisons failed"
  exit 1
fi
echo "port_compare_test: $(basename "$port_program") and the host's palvenor-calc agree"
