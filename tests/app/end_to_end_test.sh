#!/usr/bin/env bash
# Runs the real palvenor on the X server that xvfb-run started and ends it the ways a user
# does; every ending must give exit code 0. Usage: end_to_end_test.sh PALVENOR WM_CLOSE
set -euo pipefail
palvenor=$1
wm_close=$2
. "$(dirname "$(realpath "$0")")/../common/test_helpers.sh"
unset QT_QPA_PLATFORM  # the real X11 platform, whatever the test runner chose
# Every close writes the profile: into a folder of the test's own, not the user's.
make_work_dir
export XDG_CONFIG_HOME=$work

# Starts palvenor (with any arguments given), waits for its window, runs the closing command
# with the window id, and checks that the process ends with 0 within a few seconds.
run_case() {
  local name=$1 closer=$2
  shift 2
  "$palvenor" "$@" &
  local pid=$!
  local window
  window=$(window_of "$pid")
  if [ -z "$window" ]; then
    fail "$name: no window appeared"
    kill "$pid" 2>/dev/null || true
    return
  fi
  "$closer" "$window"
  if ! ended_within 10 "$pid"; then
    fail "$name: still running after the close"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    return
  fi
  local code=0
  wait "$pid" || code=$?
  [ "$code" -eq 0 ] || fail "$name: exit code $code"
  echo "ok: $name"
}

press_escape() {
  xdotool windowfocus --sync "$1"
  xdotool key --clearmodifiers Escape
}

# Typing text that is no number first: Escape must still end at once, with no message box
# left waiting.
type_letters_then_escape() {
  xdotool windowfocus --sync "$1"
  xdotool key --clearmodifiers Tab Tab
  xdotool type abc
  xdotool key --clearmodifiers Escape
}

close_request() { "$wm_close" "$1"; }

run_case "Escape" press_escape
run_case "Escape after invalid text" type_letters_then_escape
run_case "window manager close request" close_request
run_case "arguments are ignored" press_escape --size 10 coils.csv -reverse -style fusion

# Without a display: one line on standard error, exit code 1, no crash.
check_no_display() {
  local name=$1
  shift
  local code=0 errors
  errors=$(env "$@" "$palvenor" 2>&1 >/dev/null) || code=$?
  [ "$code" -eq 1 ] || fail "$name: exit code $code, expected 1"
  [ "$(printf '%s\n' "$errors" | wc -l)" -eq 1 ] || fail "$name: stderr was: $errors"
  echo "ok: $name ($errors)"
}
check_no_display "no DISPLAY" -u DISPLAY -u WAYLAND_DISPLAY
check_no_display "unreachable DISPLAY" -u WAYLAND_DISPLAY DISPLAY=:65000

# Qt's own options are not read either: -platform cannot take the window off the display.
code=0
timeout 20 env -u WAYLAND_DISPLAY DISPLAY=:65000 "$palvenor" -platform offscreen \
  >/dev/null 2>&1 || code=$?
[ "$code" -eq 1 ] || fail "Qt's -platform option was read: exit code $code, expected 1"

finish end_to_end_test
