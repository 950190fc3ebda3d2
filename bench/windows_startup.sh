#!/usr/bin/env bash
# palvenor.exe's start-up under Wine against the smallest dialog program (minimal_win32.exe):
# the time from start to the first dialog window on screen (median and fastest of RUNS starts:
# on a busy machine the fastest shows the program's own cost best), and the memory the process
# holds then (median), each as a ratio; and the sizes of the programs. The same dialog with
# themed controls (minimal_win32_themed.exe: common controls 6, as palvenor.exe asks for) shows
# what the theme itself costs.
# Wine's times are not Windows' times: the ratio is what carries over.
# Usage: bench/windows_startup.sh [WINDOWS_BUILD_DIR [RUNS]]   (after `make windows`)
set -euo pipefail
build=$(realpath "${1:-build-windows}")
runs=${2:-15}
here=$(dirname "$(realpath "$0")")
source_dir=$(dirname "$here")
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s '-screen 0 1024x768x24' bash "$0" "$build" "$runs"
fi
PALVENOR_WINE_GUI_PREFIX="/tmp/palvenor-wine-bench-$(id -u)"
export PALVENOR_WINE_GUI_PREFIX
. "$source_dir/tests/windows/wine_gui_env.sh"
work=$(mktemp -d)
trap 'wine_gui_end; rm -rf "$work"' EXIT

driver="$build/palvenor_driver.exe"
[ -f "$driver" ] || { echo "windows_startup: $driver missing: make windows" >&2; exit 1; }
names=(minimal_win32 minimal_win32_themed palvenor)
# Each as shipped: stripped. Wine reads a program's debug sections into memory with the rest.
for name in "${names[@]}"; do
  program="$build/$name.exe"
  [ "$name" = palvenor ] && program="$build/app/palvenor.exe"
  [ -f "$program" ] || { echo "windows_startup: $program missing: make windows" >&2; exit 1; }
  x86_64-w64-mingw32-strip -o "$work/$name.exe" "$program"
done
# No remembered place: every start of palvenor.exe reads the same (missing) profile.
profile="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/palvenor.INI"

# One start: the driver waits for a dialog window and says when it is ready to time; the program
# starts then. After the window is up and has settled, the process's resident memory (VmRSS)
# and its peak (VmHWM), in KiB. Prints "MS RSS HWM".
start_once() {
  local program=$1 pid ms rss hwm
  rm -f "$profile"
  rm -f "$work/fifo"
  mkfifo "$work/fifo"
  wine "$driver" time-window 30000 >"$work/fifo" 2>/dev/null &
  local driver_pid=$!
  exec 3<"$work/fifo"
  read -r line <&3
  [ "$line" = ready ] || { echo "windows_startup: driver said $line" >&2; exit 1; }
  wine "$program" >/dev/null 2>&1 &
  pid=$!
  read -r line <&3
  exec 3<&-
  wait "$driver_pid"
  ms=${line#window-ms }
  sleep 1
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
  hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$ms $rss $hwm"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
minimum() { sort -n | head -n 1; }

# A warm-up start of each, not counted: the first start after the prefix's server starts loads
# Wine's own DLLs from disk.
for name in "${names[@]}"; do
  start_once "$work/$name.exe" >/dev/null
  : >"$work/$name"
done
for _ in $(seq "$runs"); do
  for name in "${names[@]}"; do
    start_once "$work/$name.exe" >>"$work/$name"
  done
done

column_median() { awk -v c="$2" '{ print $c }' "$work/$1" | median; }
column_minimum() { awk -v c="$2" '{ print $c }' "$work/$1" | minimum; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "Start-up under $(wine --version 2>/dev/null | head -n 1), $runs starts each:"
row() { printf '%-28s %10s %10s %10s %10s %10s\n' "$@"; }
row program "window ms" "fastest" "RSS KiB" "peak KiB" "bytes"
for name in "${names[@]}"; do
  row "$name.exe" "$(column_median "$name" 1)" "$(column_minimum "$name" 1)" \
    "$(column_median "$name" 2)" "$(column_median "$name" 3)" "$(stat -c %s "$work/$name.exe")"
done
ratios() {
  row "$1 / $2" \
    "$(ratio "$(column_median "$1" 1)" "$(column_median "$2" 1)")" \
    "$(ratio "$(column_minimum "$1" 1)" "$(column_minimum "$2" 1)")" \
    "$(ratio "$(column_median "$1" 2)" "$(column_median "$2" 2)")" \
    "$(ratio "$(column_median "$1" 3)" "$(column_median "$2" 3)")" \
    "$(ratio "$(stat -c %s "$work/$1.exe")" "$(stat -c %s "$work/$2.exe")")"
}
ratios palvenor minimal_win32
ratios palvenor minimal_win32_themed
ratios minimal_win32_themed minimal_win32
echo "Goals: palvenor / minimal_win32 at most 1.20 in start-up (fastest) and in memory."
for name in "${names[@]}"; do
  echo "Each start of $name (ms rss peak): $(tr '\n' ';' <"$work/$name")"
done
