#!/usr/bin/env bash
# A profile saved as UTF-16 ("Unicode" in older Notepad): Windows' own profile functions read it
# and write it back as UTF-16, so palvenor.exe must too. Registered DISABLED: today the program
# reads no place from it and appends UTF-8 lines to it, leaving a file of two encodings.
# Usage: xvfb-run -a -s '-screen 0 1024x768x24' profile_utf16_test.sh PALVENOR_EXE DRIVER_EXE
set -uo pipefail
exe=$(realpath "$1")
driver=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
. "$here/wine_gui_env.sh"
app_pid=
work=$(mktemp -d)
trap '[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null; wine_gui_end; rm -rf "$work"' EXIT

profile="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/palvenor.INI"
failures=0
check() {
  if [ "$2" == "$3" ]; then
    echo "ok   $1"
  else
    echo "FAIL $1: got '$2', expected '$3'"
    failures=$((failures + 1))
  fi
}

# UTF-16LE with its byte order mark, CR LF line ends.
printf '[Settings]\r\nxpos=150\r\nypos=100\r\n' | iconv -f UTF-8 -t UTF-16LE >"$work/body"
{
  printf '\xff\xfe'
  cat "$work/body"
} >"$profile"

wine "$exe" >/dev/null 2>&1 &
app_pid=$!
reading=$(wine "$driver" wait-main 30000 rect move 170 120 close)
check "place read from the UTF-16 profile" "$(awk '$1 == "rect" { print $2, $3 }' <<<"$reading")" \
  "150 100"
wait "$app_pid"
check "exit status" "$?" 0
app_pid=
check "still UTF-16: byte order mark" "$(head -c 2 "$profile" | od -An -tx1 | tr -d ' ')" fffe
check "still UTF-16: the new place" \
  "$(tail -c +3 "$profile" | iconv -f UTF-16LE -t UTF-8 2>&1 | tr -d '\r')" \
  $'[Settings]\nxpos=170\nypos=120'
rm -f "$profile"

if ((failures)); then
  echo "profile_utf16_test: $failures checks failed"
  exit 1
fi
echo "profile_utf16_test: the UTF-16 profile is read and kept UTF-16"
