#!/usr/bin/env bash
# The profile's text forms under Wine, as palvenor.exe reads and writes them through its own
# code: UTF-16 with its mark (Notepad's "Unicode") is read and stays UTF-16; UTF-8 with its mark
# is read and keeps it, with no second [Settings]; UTF-16 without its mark is left alone, the
# window opening at the corner; CR-only line ends are read and kept.
# Each file is made here with printf and iconv, and so is what it must become.
# Usage: xvfb-run -a -s '-screen 0 1024x768x24' profile_text_test.sh PALVENOR_EXE DRIVER_EXE
set -uo pipefail
exe=$(realpath "$1")
driver=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
. "$here/../common/test_helpers.sh"
. "$here/wine_gui_env.sh"
app_pid=
make_work_dir
at_exit wine_gui_end
at_exit '[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null'

profile="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/palvenor.INI"
utf16le() { iconv -f UTF-8 -t UTF-16LE; }
with_mark() {
  printf '\xff\xfe'
  cat
}

# name | the profile before | the place it opens at | the profile after moving to 170 120
run_case() {
  local name=$1 before=$2 place=$3 after=$4
  cp "$before" "$profile"
  wine "$exe" >/dev/null 2>&1 &
  app_pid=$!
  local reading
  reading=$(wine "$driver" wait-main 30000 rect move 170 120 close)
  check "$name: opens at" "$(awk '$1 == "rect" { print $2, $3 }' <<<"$reading")" "$place"
  wait "$app_pid"
  check "$name: exit status" "$?" 0
  app_pid=
  local got=same
  cmp -s "$profile" "$after" || got=$(od -An -c "$profile" | tr -s ' \n' ' ')
  check "$name: the profile after the move" "$got" same
  rm -f "$profile"
}

printf '[Settings]\r\nxpos=150\r\nypos=100\r\n' | utf16le | with_mark >"$work/utf16.ini"
printf '[Settings]\r\nxpos=170\r\nypos=120\r\n' | utf16le | with_mark >"$work/utf16.after"
run_case "UTF-16 with its mark" "$work/utf16.ini" "150 100" "$work/utf16.after"

printf '\xef\xbb\xbf[Settings]\r\nxpos=150\r\nypos=100\r\n' >"$work/utf8.ini"
printf '\xef\xbb\xbf[Settings]\r\nxpos=170\r\nypos=120\r\n' >"$work/utf8.after"
run_case "UTF-8 with its mark" "$work/utf8.ini" "150 100" "$work/utf8.after"

printf '[Settings]\r\nxpos=150\r\nypos=100\r\n' | utf16le >"$work/nomark.ini"
run_case "UTF-16 without its mark" "$work/nomark.ini" "0 0" "$work/nomark.ini"

printf '; mine\r[Settings]\rxpos=150\rypos=100\r' >"$work/cr.ini"
printf '; mine\r[Settings]\rxpos=170\rypos=120\r' >"$work/cr.after"
run_case "CR line ends" "$work/cr.ini" "150 100" "$work/cr.after"

finish profile_text_test
