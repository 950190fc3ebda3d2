#!/usr/bin/env bash
# palvenor-calc.exe under Wine against the Linux palvenor-calc: the same bytes on standard
# output and the same exit status, for a generated list of a million coils, every CSV fixture
# and the example list (each by name and through standard input), a file whose name is not
# ASCII, and one coil given as four arguments.
# Usage: compare_test.sh WINDOWS_EXE LINUX_PROGRAM SOURCE_DIR
set -euo pipefail
windows_exe=$(realpath "$1")
linux_program=$(realpath "$2")
source_dir=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
. "$here/wine_env.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Runs both programs with the given arguments (and standard input from $stdin_file, when set)
# in $work, and compares standard output bytes and exit status.
stdin_file=/dev/null
compare() {
  local what=$1
  shift
  local linux_status=0 windows_status=0
  (cd "$work" && "$linux_program" "$@" <"$stdin_file" >linux.out 2>linux.err) || linux_status=$?
  (cd "$work" && wine "$windows_exe" "$@" <"$stdin_file" >windows.out 2>windows.err) ||
    windows_status=$?
  if ! cmp -s "$work/linux.out" "$work/windows.out"; then
    echo "FAIL $what: standard output differs: $(cmp "$work/linux.out" "$work/windows.out" 2>&1)"
    failures=$((failures + 1))
  elif [ "$linux_status" != "$windows_status" ]; then
    echo "FAIL $what: exit status $windows_status on Windows, $linux_status on Linux"
    failures=$((failures + 1))
  else
    echo "ok   $what (exit $linux_status, $(wc -c <"$work/linux.out") bytes)"
  fi
}

awk -v rows=1000000 -f "$here/coil_list.awk" >"$work/million.csv"
files=("$work/million.csv" "$source_dir/examples/coils.csv" "$source_dir"/tests/fuzz/corpus/csv/*)
for file in "${files[@]}"; do
  name=${file#"$source_dir"/}
  name=${name#"$work"/}
  compare "$name by name" "$file"
  stdin_file=$file compare "$name on standard input"
  stdin_file=$file compare "$name on standard input as -" -
done

# A name outside the ANSI code page, opened by name; and the message naming a missing one.
cp "$source_dir/examples/coils.csv" "$work/Bobinler_Şubat.csv"
compare "Bobinler_Şubat.csv by name" "Bobinler_Şubat.csv"
compare "a missing Yok_Şubat.csv" "Yok_Şubat.csv"
expected_message="palvenor-calc: cannot open Yok_Şubat.csv: No such file or directory"
if [ "$(cat "$work/windows.err")" != "$expected_message" ]; then
  echo "FAIL the message naming a missing file: $(cat "$work/windows.err")"
  failures=$((failures + 1))
fi

compare "one coil as four arguments" 1300 760 1000 2
compare "one refused coil as four arguments" 1300 760 1000 0
compare "three arguments" 1300 760 1000
compare "--version" --version

if ((failures)); then
  echo "compare_test: $failures comparisons failed"
  exit 1
fi
echo "compare_test: Windows and Linux palvenor-calc agree"
