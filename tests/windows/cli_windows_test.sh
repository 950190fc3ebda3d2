#!/usr/bin/env bash
# What only palvenor-calc.exe has (the rest is compared with the Linux program byte for byte by
# tests/common/port_compare_test.sh): /? for help, and device names (nul.csv, CON, ...) refused
# rather than opened.
# Usage: cli_windows_test.sh WINDOWS_EXE LINUX_PROGRAM
set -euo pipefail
windows_exe=$(realpath "$1")
linux_program=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
. "$here/../common/test_helpers.sh"
. "$here/wine_env.sh"

make_work_dir

# Runs the Windows program alone and compares its standard output with $work/expected.out, its
# standard error and exit status with the given ones.
expect_windows() {
  local what=$1 expected_status=$2 expected_err=$3
  shift 3
  local status=0
  (cd "$work" && wine "$windows_exe" "$@" </dev/null >windows.out 2>windows.err) || status=$?
  if [ "$status" != "$expected_status" ] || [ "$(cat "$work/windows.err")" != "$expected_err" ] ||
    ! cmp -s "$work/windows.out" "$work/expected.out"; then
    fail "$what: exit $status, $(wc -c <"$work/windows.out") bytes out, error: $(cat "$work/windows.err")"
  else
    echo "ok   $what (exit $status)"
  fi
}

"$linux_program" --help >"$work/expected.out"
expect_windows "/? is --help" 0 "" "/?"

# Files of these names exist here, each with a coil, and still the names mean devices.
: >"$work/expected.out"
mkdir "$work/Veri"
for name in nul.csv Veri/aux.csv; do
  printf '1300,760,1000,2\n' >"$work/$name"
done
device_names=(nul.csv:NUL NUL:NUL CON:CON com1.txt:COM1 LPT1:LPT1 aux.csv:AUX
  'Veri\Aux.CSV:AUX' 'Veri/nul .csv:NUL' 'C:\Veri\lpt3.txt:LPT3')
for pair in "${device_names[@]}"; do
  name=${pair%:*}
  expect_windows "device name $name" 2 \
    "palvenor-calc: cannot open $name: ${pair##*:} is a device on Windows, not a file" "$name"
done
# Other ways to a device are known by what they open.
expect_windows "a device by its Unix path" 2 \
  'palvenor-calc: cannot open Z:\dev\null: a device, not a file' 'Z:\dev\null'

finish cli_windows_test
