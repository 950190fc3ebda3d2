#!/usr/bin/env bash
# The real palvenor on the X server that xvfb-run started: moved with xdotool and closed, it
# reopens where it was; the profile holds the two keys; a position far off every screen, or one
# that leaves too little of the caption on it, opens at the top-left corner. Without a window
# manager nothing frames the window, so its frame is its client window and xdotool's geometry
# is the frame's.
# Usage: position_end_to_end_test.sh PALVENOR
set -euo pipefail
palvenor=$1
. "$(dirname "$(realpath "$0")")/../common/test_helpers.sh"
unset QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS
make_work_dir
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
profile="$XDG_CONFIG_HOME/palvenor.INI"
pid=""
window=""

start() {
  "$palvenor" 2>"$work/stderr" &
  pid=$!
  window=$(window_of "$pid")
  [ -n "$window" ] || fail "no window appeared"
}

position() {
  xdotool getwindowgeometry "$window" | sed -n 's/^ *Position: \([-0-9]*\),\([-0-9]*\).*/\1 \2/p'
}

close_with_escape() {
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers Escape
  local code=0
  ended_within 10 "$pid" || fail "still running after Escape"
  wait "$pid" || code=$?
  [ "$code" -eq 0 ] || fail "exit code $code"
  [ ! -s "$work/stderr" ] || fail "said something: $(cat "$work/stderr")"
}

# Moves the window and waits until the program has seen the move.
move_to() {
  xdotool windowmove --sync "$window" "$1" "$2"
  sleep 0.3
}

expect_position() {
  local got
  got=$(position)
  [ "$got" = "$1 $2" ] || fail "$3: window at '$got', expected '$1 $2'"
}

expect_profile() {
  local expected
  expected=$(printf '[Settings]\nxpos=%s\nypos=%s\n_' "$1" "$2")
  local got
  got=$(cat "$profile" 2>/dev/null; printf _)
  [ "$got" = "$expected" ] || fail "profile: '$got', expected '$expected'"
}

# First run: no profile, the top-left corner of the screen (nothing reserves a panel here).
start
expect_position 0 0 "first run"
move_to 123 77
[ ! -e "$profile" ] || fail "moving wrote the profile before the close"
close_with_escape
expect_profile 123 77
echo "ok: moved and closed"

start
expect_position 123 77 "second run"
move_to -40 250
close_with_escape
expect_profile -40 250
echo "ok: reopened where it was closed"

# This run also names a session bus that is not there: the program runs on and says nothing.
DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" start
expect_position -40 250 "partly off the left edge"
close_with_escape
echo "ok: a position partly off-screen is kept; no session bus, no word"

printf '; mine\n[Settings]\nxpos=30000\nypos=-30000\n' >"$profile"
start
expect_position 0 0 "far off-screen"
close_with_escape
[ "$(cat "$profile")" = "$(printf '; mine\n[Settings]\nxpos=0\nypos=0')" ] ||
  fail "profile after the rescue: $(cat "$profile")"
echo "ok: a position off every screen opens at the top-left corner"

# A position stays while 40 columns of the frame's top 20 rows lie on the screen (1280 x 1024,
# nothing reserved), else the window opens at the corner. The window is wider than 40 and
# taller than 20 pixels: these hold whatever its size.
[ "$(xdotool getdisplaygeometry)" = "1280 1024" ] ||
  fail "the screen is $(xdotool getdisplaygeometry), the table needs 1280 1024"
while read -r x y expected_x expected_y; do
  printf '[Settings]\nxpos=%s\nypos=%s\n' "$x" "$y" >"$profile"
  start
  expect_position "$expected_x" "$expected_y" "remembered $x $y"
  close_with_escape
done <<'TABLE'
1240 500 1240 500
1241 500 0 0
300 1004 300 1004
300 1005 0 0
300 -1 0 0
-551 -243 0 0
TABLE
echo "ok: a window opens where it was only while its caption can be grabbed"

finish position_end_to_end_test
