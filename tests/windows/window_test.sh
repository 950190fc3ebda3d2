#!/usr/bin/env bash
# palvenor.exe end to end under Wine, on the display xvfb-run gives: real keys typed with
# xdotool, the window read and worked from outside by driver.exe (FindWindow, GetDlgItemText,
# SendMessageTimeout, the message boxes), the remembered position in %APPDATA%\palvenor.INI,
# and profiles that are read-only, a folder or huge. No run may end in Wine's crash handler.
# Usage: xvfb-run -a -s '-screen 0 1024x768x24' window_test.sh PALVENOR_EXE DRIVER_EXE \
#          MAKER_NAME MAKER_WEB MAKER_EMAIL MAKER_PHONE ABOUT_NOTICE
# with PALVENOR_RESOURCE_IDS naming the build's resource_ids.sh (the ids of res/resource.h).
set -uo pipefail
# shellcheck source=/dev/null
. "${PALVENOR_RESOURCE_IDS:?names resource_ids.sh of the build}"
exe=$(realpath "$1")
driver=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
. "$here/../common/test_helpers.sh"
# The caption banner as the window starts, with the maker's details this build was given.
banner=$(scenario banner window)
banner=${banner/"{name}"/$3}
banner=${banner/"{web}"/$4}
banner=${banner/"{email}"/$5}
banner=${banner/"{phone}"/$6}
about_notice=$7
. "$here/wine_gui_env.sh"

make_work_dir
app_pid=
at_exit wine_gui_end
at_exit '[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null'

appdata="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming"
profile="$appdata/palvenor.INI"
# The worked coils: inputs D d G t, then length and weight as the window shows them.
mapfile -t start_coil < <(scenario coil start)
mapfile -t typed_coil < <(scenario coil largest_thinnest)
((${#start_coil[@]} == 6 && ${#typed_coil[@]} == 6)) || die "worked coils missing from the scenarios"
# A refused coil: D d G t, the refused field, the message.
mapfile -t refused_coil < <(scenario refusal InnerNotANumber)
((${#refused_coil[@]} == 6)) || die "no refusal InnerNotANumber in the scenarios"

# The driver's lines, without the one naming the window it found.
drive() { wine "$driver" "$@" 2>>"$work/driver.err" | grep -v '^main '; }
# The text after "field ID " in the driver's field lines.
field() { awk -v id="$1" '$1 == "field" && $2 == id { sub(/^field [0-9]+ /, ""); print }' <<<"$2"; }
# "WEIGHT LENGTH" from the driver's field lines.
results() { echo "$(field "$IDC_WEIGHT" "$1") $(field "$IDC_LENGTH" "$1")"; }

runs=0
# start_app [PROGRAM]: palvenor.exe, or a copy of it under another name.
start_app() {
  runs=$((runs + 1))
  wine "${1:-$exe}" >"$work/app$runs.out" 2>"$work/app$runs.err" &
  app_pid=$!
  main=$(wine "$driver" wait-main 30000 rect xid) || { fail "run $runs: no window"; return 1; }
  xid=$(awk '$1 == "xid" { print $2 }' <<<"$main")
  if [ -z "$xid" ] || [ "$xid" = 0 ]; then
    xid=$(xdotool search --onlyvisible --class palvenor | head -n 1)
  fi
}
# The window's top-left corner, "LEFT TOP".
corner() { awk '$1 == "rect" { print $2, $3 }' <<<"$1"; }
# Waits (15 s at most) for the program to end and checks its exit status is 0. Not in a
# command substitution: only this shell can wait for its child.
check_exit() {
  local status="still running"
  for _ in $(seq 150); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid" 2>/dev/null
  else
    wait "$app_pid"
    status=$?
  fi
  app_pid=
  check "$1: exit status" "$status" 0
}

# The dialog's keyboard order, as ids. Tab from where the focus is to the field, at least one
# press: Tab selects the whole text, so typing replaces it.
tab_order=()
while read -r stop; do tab_order+=("${!stop:?the tab stop $stop has no id}"); done < <(scenario tab window)
tab_to() {
  local now from=0 to=0 i presses
  now=$(drive wait-main 1000 focus | awk '$1 == "focus" { print $2 }')
  for i in "${!tab_order[@]}"; do
    [ "${tab_order[$i]}" = "$now" ] && from=$i
    [ "${tab_order[$i]}" = "$1" ] && to=$i
  done
  presses=$(((to - from + ${#tab_order[@]}) % ${#tab_order[@]}))
  ((presses == 0)) && presses=${#tab_order[@]}
  for ((i = 0; i < presses; i++)); do xdotool key Tab; done
}
# Reads the fields until the weight field shows WEIGHT (3 s at most); prints the last reading.
fields_when_weight() {
  local reading
  for _ in $(seq 15); do
    reading=$(drive wait-main 1000 fields)
    [ "$(field "$IDC_WEIGHT" "$reading")" = "$1" ] && break
    sleep 0.2
  done
  echo "$reading"
}

# Types the four texts into D, d, G and t, from field to field with Tab.
type_inputs() {
  tab_to "$IDC_OUTER_DIAMETER"
  xdotool type --delay 20 "$1"
  local text
  for text in "${@:2:3}"; do
    xdotool key Tab
    if [ -n "$text" ]; then xdotool type --delay 20 "$text"; else xdotool key BackSpace; fi
  done
}

# --- A first start with no profile: the start-up values, full texts.
rm -rf "$profile"
start_app || exit 1
reading=$(drive wait-main 1000 fields)
for expected in "$IDC_OUTER_DIAMETER ${start_coil[0]}" "$IDC_INNER_DIAMETER ${start_coil[1]}" \
  "$IDC_WIDTH ${start_coil[2]}" "$IDC_THICKNESS ${start_coil[3]}" \
  "$IDC_LENGTH ${start_coil[4]}" "$IDC_WEIGHT ${start_coil[5]}"; do
  check "start-up field ${expected% *}" "$(field "${expected% *}" "$reading")" "${expected#* }"
done

check "no profile: opens at the work area's corner" "$(corner "$main")" "0 0"

# The coil picture is on the screen: a capture of its control holds the drawing's colours, not
# one plain colour. Printed as "picture WIDTH HEIGHT COLOURS".
picture_colours() {
  local picture
  for _ in $(seq 15); do
    picture=$(drive wait-main 1000 picture)
    (($(awk '{ print $4 }' <<<"$picture") > 50)) && break
    sleep 0.2
  done
  awk '{ print ($4 > 50 ? "drawn" : "blank (" $4 " colours)") }' <<<"$picture"
}
check "coil picture drawn at 96 dpi" "$(picture_colours)" drawn

# The caption scrolls the banner: it is always the banner turned by some characters, and it
# moves on. UTF-16 in the caption, so the Turkish letters must come through whole.
title_of() { drive wait-main 1000 title | sed -n 's/^title //p'; }
is_banner_turn() { [ "${#1}" = "${#banner}" ] && [[ "$banner$banner" == *"$1"* ]]; }
first_title=$(title_of)
is_banner_turn "$first_title" && echo "ok   caption is the banner" ||
  fail "caption '$first_title' is not the banner '$banner' turned"
sleep 1.2
later_title=$(title_of)
is_banner_turn "$later_title" && [ "$later_title" != "$first_title" ] &&
  echo "ok   banner scrolls" || fail "banner did not scroll: '$first_title' then '$later_title'"

# --- Real keys: a worked coil, Tab from field to field, Return calculates.
xdotool windowfocus --sync "$xid"
type_inputs "${typed_coil[@]:0:4}"
xdotool key Return
reading=$(fields_when_weight "${typed_coil[5]}")
check "typed coil: weight" "$(field "$IDC_WEIGHT" "$reading")" "${typed_coil[5]}"
check "typed coil: length" "$(field "$IDC_LENGTH" "$reading")" "${typed_coil[4]}"
check "typed coil: inputs" "$(field "$IDC_OUTER_DIAMETER" "$reading") \
$(field "$IDC_INNER_DIAMETER" "$reading") $(field "$IDC_WIDTH" "$reading") \
$(field "$IDC_THICKNESS" "$reading")" "${typed_coil[*]:0:4}"
# Typing one character clears both results at once, before any Calculate; Calculate again
# brings them back.
xdotool type 1
reading=$(fields_when_weight 0)
check "one typed character: results" "$(results "$reading")" "0 0"
tab_to "$IDC_THICKNESS"
xdotool type --delay 20 "${typed_coil[3]}"
xdotool key alt+h
reading=$(fields_when_weight "${typed_coil[5]}")
check "Alt+H (&HESAPLA) after the change: results" "$(results "$reading")" \
  "${typed_coil[5]} ${typed_coil[4]}"

# --- Refusals: a message box titled with the application's name, over the window; closed, the
# focus is back in the refused field and the results read 0. One box closed with Return, the
# other by the driver's click on OK.
declare -A field_ids=([D]=$IDC_OUTER_DIAMETER [d]=$IDC_INNER_DIAMETER [G]=$IDC_WIDTH
  [t]=$IDC_THICKNESS)
declare -A field_index=([D]=0 [d]=1 [G]=2 [t]=3)
for refusal in "InnerNotANumber Return" "OuterAboveRange driver"; do
  read -r name closer <<<"$refusal"
  mapfile -t row < <(scenario refusal "$name")
  ((${#row[@]} == 6)) || die "no refusal $name in the scenarios"
  id=${field_ids[${row[4]}]}
  typed=${row[${field_index[${row[4]}]}]}
  message=${row[5]}
  type_inputs "${row[@]:0:4}"
  xdotool key Return
  check "$typed in $id: message box" "$(drive wait-main 1000 box palvenor 5000)" \
    "box $message"$'\n'"icons 1"
  # The box is modal: the window takes no input, while its banner keeps scrolling.
  check "$typed in $id: window disabled under the box" "$(drive wait-main 1000 enabled)" \
    "enabled 0"
  first_title=$(title_of)
  sleep 1.2
  [ "$(title_of)" != "$first_title" ] && echo "ok   banner scrolls under the box" ||
    fail "banner stopped under the message box"
  if [ "$closer" = Return ]; then
    xdotool key Return
  else
    drive wait-main 1000 box-ok palvenor
  fi
  check "$typed in $id: message box closed" \
    "$(drive wait-main 1000 wait-count palvenor 0 5000)" "count 0"
  reading=$(drive wait-main 1000 fields focus selection "$id")
  check "$typed in $id: results" "$(results "$reading")" "0 0"
  check "$typed in $id: focus and whole text selected" \
    "$(awk '$1 == "focus" || $1 == "selection"' <<<"$reading")" \
    "focus $id"$'\n'"selection 0 ${#typed}"
done

# --- Command 11 under a refusal box: the About box opens over it, and closing it leaves the
# calculator to the refusal box: still disabled, HESAPLA clicked with the mouse opens no second
# box. Only the refusal box's end gives the calculator its input back.
type_inputs "${refused_coil[@]:0:4}"
xdotool key Return
drive wait-main 1000 box palvenor 5000 >/dev/null
about=$(drive wait-main 1000 command "$ID_SHOW_ABOUT" 1 wait-count "About PALVENOR" 1 5000)
check "command 11 under a refusal box: About boxes" "$(grep '^count' <<<"$about")" "count 1"
drive wait-main 1000 box-ok "About PALVENOR " wait-count "About PALVENOR" 0 5000 >/dev/null
check "About box closed over the refusal box: window still disabled" \
  "$(drive wait-main 1000 enabled)" "enabled 0"
read -r _ left top right bottom <<<"$(drive wait-main 1000 item-rect "$IDOK")"
xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click 1
sleep 0.5
check "HESAPLA clicked under the refusal box: message boxes" \
  "$(drive wait-main 1000 count palvenor)" "count 1"
drive wait-main 1000 box-ok palvenor wait-count palvenor 0 5000 >/dev/null
check "refusal box closed: window enabled" "$(drive wait-main 1000 enabled)" "enabled 1"

# --- Command 11 from another program: one About box, however often it comes; Escape ends it.
about=$(drive wait-main 1000 command "$ID_SHOW_ABOUT" 1 wait-count "About PALVENOR" 1 5000)
check "command 11: About boxes" "$(awk '$1 == "count"' <<<"$about")" "count 1"
check "About box: title, texts and icon" "$(drive wait-main 1000 box "About PALVENOR " 1000)" \
  "box PALVENOR Version 1.0 | $about_notice"$'\n'"icons 1"
first_title=$(title_of)
sleep 1.2
[ "$(title_of)" != "$first_title" ] && echo "ok   banner scrolls under the About box" ||
  fail "banner stopped under the About box"
about=$(drive wait-main 1000 command "$ID_SHOW_ABOUT" 200 count "About PALVENOR")
check "200 more command 11: About boxes" "$(awk '$1 == "count"' <<<"$about")" "count 1"
xdotool key Escape
check "Escape ends the About box" \
  "$(drive wait-main 1000 wait-count "About PALVENOR" 0 5000)" "count 0"

# Posted rather than sent (PostMessage returns at once), command 11 opens the About box too.
about=$(drive wait-main 1000 post "$ID_SHOW_ABOUT" 1 wait-count "About PALVENOR" 1 5000)
check "posted command 11: About boxes" "$(grep '^count' <<<"$about")" "count 1"
drive wait-main 1000 box-ok "About PALVENOR " wait-count "About PALVENOR" 0 5000 >/dev/null

# Other command numbers from outside, sent or posted, do nothing: no box, the fields as they
# were. Not even the buttons' ids: OK (1) would calculate, here refuse the inner diameter's
# text, and Cancel (2) would close the window.
before=$(drive wait-main 1000 fields)
others=()
for id in 0 "$IDOK" "$IDCANCEL" 3 10 12 100 1000 "$IDC_OUTER_DIAMETER" "$IDC_WEIGHT" \
  "$IDC_THICKNESS" 32768 65535; do
  others+=(command "$id" 1 post "$id" 1)
done
drive wait-main 1000 "${others[@]}" >/dev/null
sleep 0.3
check "other commands: no new window" "$(drive wait-main 1000 list | grep -c '^window .* 1 ')" 1
check "other commands: fields unchanged" "$(drive wait-main 1000 fields)" "$before"

# --- Moved, then closed with Escape: exit status 0, the place in the profile.
check "moved window" "$(corner "$(drive wait-main 1000 move 200 150 rect)")" "200 150"
xdotool windowfocus --sync "$xid"
xdotool key Escape
check_exit "Escape closes the window"
if [ -f "$profile" ]; then
  settings=$(tr -d '\r' <"$profile")
  check "profile [Settings] xpos ypos" "$(grep -A2 -x '\[Settings\]' <<<"$settings")" \
    $'[Settings]\nxpos=200\nypos=150'
else
  fail "no profile at $profile: $(find "$WINEPREFIX/drive_c/users" -iname 'palvenor.ini')"
fi

# --- The next start opens at the saved place; WM_CLOSE ends it with 0.
start_app && check "reopened at the saved place" "$(corner "$main")" "200 150"
drive wait-main 1000 close
check_exit "WM_CLOSE"

# --- Minimised, then closed: the profile keeps the normal place, not the minimised one.
start_app
drive wait-main 1000 move 210 160 syscommand 61472
sleep 0.5
drive wait-main 1000 close
check_exit "closed minimised"
check "closed minimised: profile" "$(tr -d '\r' <"$profile" | grep -A2 -x '\[Settings\]')" \
  $'[Settings]\nxpos=210\nypos=160'

# --- WM_CLOSE from outside while a message box or the About box is open: no crash, and the
# program ends with 0 once the box is gone.
start_app
xdotool windowfocus --sync "$xid"
type_inputs "${refused_coil[@]:0:4}"
xdotool key Return
drive wait-main 1000 box palvenor 5000 >/dev/null
drive wait-main 1000 close
sleep 0.5
xdotool key Return
check_exit "WM_CLOSE under a message box"
start_app
drive wait-main 1000 command "$ID_SHOW_ABOUT" 1 wait-count "About PALVENOR" 1 5000 close >/dev/null
check_exit "WM_CLOSE under the About box"

# --- The user's own lines in the profile stay; its place is read from it.
printf '%s\r\n' "; kept by hand" "[Other]" "colour=blue" "" "[Settings]" "xpos=120" "ypos=90" \
  "note=mine" >"$profile"
cp "$profile" "$work/user.ini"
start_app && check "place read from a profile with other lines" "$(corner "$main")" "120 90"
drive wait-main 1000 close
check_exit "profile with other lines"
check "profile with other lines: unchanged apart from line ends" \
  "$(diff <(tr -d '\r' <"$work/user.ini") <(tr -d '\r' <"$profile") && echo same)" same

# --- Profiles the program may not write: it starts, ends with 0 and leaves them as they were.
printf '%s\r\n' "[Settings]" "xpos=130" "ypos=100" >"$profile"
chmod a-w "$profile"
cp "$profile" "$work/readonly.ini"
start_app && check "place read from a read-only profile" "$(corner "$main")" "130 100"
drive wait-main 1000 move 300 200 close
check_exit "read-only profile"
cmp -s "$profile" "$work/readonly.ini" && echo "ok   read-only profile unchanged" ||
  fail "read-only profile changed: $(tr '\r\n' '  ' <"$profile")"
chmod u+w "$profile"

rm -f "$profile"
mkdir "$profile"
echo keep >"$profile/inside.txt"
start_app
drive wait-main 1000 move 310 210 close
check_exit "profile that is a folder"
check "profile that is a folder: still one, with its file" "$(cat "$profile/inside.txt")" keep
rm -rf "$profile"

{
  printf '%s\r\n' "[Settings]" "xpos=140" "ypos=110"
  head -c $((50 * 1024 * 1024)) /dev/zero | tr '\0' ';'
} >"$profile"
sum=$(md5sum <"$profile")
start_app
drive wait-main 1000 move 320 220 close
check_exit "50 MB profile"
check "50 MB profile unchanged" "$(md5sum <"$profile")" "$sum"
rm -f "$profile"

# --- Remembered places off every screen, or with less of the caption on it than can be grabbed
# (40 columns of the frame's top 20 rows), open at the work area's corner; a place partly on the
# screen (1024 x 768) stays while its caption can be grabbed.
for case in "5000 5000 0 0" "-5000 100 0 0" "100 -5000 0 0" "-100 50 -100 50" "-100 -1 0 0" \
  "984 100 984 100" "985 100 0 0"; do
  read -r x y expected_x expected_y <<<"$case"
  printf '%s\r\n' "[Settings]" "xpos=$x" "ypos=$y" >"$profile"
  start_app && check "remembered $x $y: opens at" "$(corner "$main")" "$expected_x $expected_y"
  drive wait-main 1000 close
  check_exit "remembered $x $y"
done
rm -f "$profile"

# --- A copy under another name, outside the ANSI code page: its message boxes carry that
# name, and it keeps its place in a profile of that name.
copy_name="Bobinler_Şubat"
cp "$exe" "$work/$copy_name.exe"
start_app "$work/$copy_name.exe"
xdotool windowfocus --sync "$xid"
type_inputs "${refused_coil[@]:0:4}"
xdotool key Return
check "copy $copy_name: message box" "$(drive wait-main 1000 box "$copy_name" 5000)" \
  "box ${refused_coil[5]}"$'\n'"icons 1"
xdotool key Return
drive wait-main 1000 wait-count "$copy_name" 0 5000 move 60 40 >/dev/null
xdotool key alt+F4
check_exit "copy $copy_name closed with Alt+F4"
copy_profile="$appdata/$copy_name.INI"
if [ -f "$copy_profile" ]; then
  check "copy $copy_name: its profile" "$(tr -d '\r' <"$copy_profile" | grep -A2 -x '\[Settings\]')" \
    $'[Settings]\nxpos=60\nypos=40'
else
  fail "copy $copy_name: no profile $copy_profile: $(ls "$appdata")"
fi
[ ! -e "$profile" ] && echo "ok   copy $copy_name: no palvenor.INI" ||
  fail "copy $copy_name wrote palvenor.INI"
rm -f "$copy_profile"

# --- A Turkish Windows (decimal comma, dotted and dotless i): the fields still show the
# numbers with a point, and the profile's names match whatever their case.
printf '%s\r\n' "[SETTINGS]" "XPOS=150" "YPOS=100" >"$profile"
check "Turkish user locale under Wine" "$(LC_ALL=tr_TR.UTF-8 wine "$driver" locale)" \
  "locale tr-TR ,"
LC_ALL=tr_TR.UTF-8 start_app && check "Turkish: place from [SETTINGS] XPOS YPOS" \
  "$(corner "$main")" "150 100"
reading=$(drive wait-main 1000 fields)
check "Turkish: results" "$(results "$reading")" "${start_coil[5]} ${start_coil[4]}"
drive wait-main 1000 move 160 110 close
check_exit "Turkish"
check "Turkish: the profile's own names kept, values replaced" "$(tr -d '\r' <"$profile")" \
  $'[SETTINGS]\nXPOS=160\nYPOS=110'
rm -f "$profile"

# --- 200 % scaling (192 dpi): the window follows it (per-monitor aware), and the picture is
# drawn there too, from the bitmap made for it.
wine_gui_dpi 192
start_app
check "192 dpi: the window's dpi" "$(drive wait-main 1000 dpi)" "dpi 192"
width=$(awk '$1 == "rect" { print $4 - $2 }' <<<"$main")
((width > 700)) && echo "ok   192 dpi: window $width pixels wide" ||
  fail "192 dpi: window only $width pixels wide (552 at 96 dpi)"
check "coil picture drawn at 192 dpi" "$(picture_colours)" drawn
drive wait-main 1000 close
check_exit "192 dpi"
wine_gui_dpi 96
rm -f "$profile"

# --- Never Wine's crash handler.
crashes=$(grep -il -e winedbg -e 'unhandled exception' -e 'page fault' "$work"/app*.err)
check "no crash reported by Wine" "$crashes" ""
debuggers=
for pid in $(pgrep -x winedbg.exe; pgrep -f 'winedbg'); do
  grep -qz "^WINEPREFIX=$WINEPREFIX\$" "/proc/$pid/environ" 2>/dev/null && debuggers+="$pid "
done
check "no winedbg in the prefix" "$debuggers" ""

finish window_test
