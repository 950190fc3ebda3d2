#!/usr/bin/env bash
# How the real palvenor starts on the X server that xvfb-run started: the name it was started
# by names its profile; a display it cannot reach is named in one line;
# without a session bus nothing is left running after it ends.
# Usage: xvfb-run -a startup_end_to_end_test.sh PALVENOR
set -euo pipefail
palvenor=$(realpath "$1")
. "$(dirname "$(realpath "$0")")/../common/test_helpers.sh"
unset QT_QPA_PLATFORM
make_work_dir

# Waits up to 10 s for process $1 to end; prints its exit code, or fails and kills it.
wait_for_end() {
  local pid=$1 name=$2 code=0
  if ! ended_within 10 "$pid"; then
    fail "$name: still running after Escape"
    kill "$pid" 2>/dev/null || true
  fi
  wait "$pid" || code=$?
  [ "$code" -eq 0 ] || fail "$name: exit code $code"
}

# Waits for the window of process $1 and presses Escape in it.
escape_window_of() {
  local window
  window=$(window_of "$1")
  [ -n "$window" ] || { fail "no window appeared"; return 1; }
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers Escape
}

# Bus daemons (and their launchers) started by a palvenor of this test: they carry the
# environment it was given, which names $work. They are ended once counted.
bus_daemons_of_this_test() {
  local other
  for other in $(pgrep -x dbus-daemon || true) $(pgrep -x dbus-launch || true); do
    case "$(ps -o stat= -p "$other" 2>/dev/null)" in Z* | "") continue ;; esac  # ended already
    if tr '\0' '\n' <"/proc/$other/environ" 2>/dev/null | grep -qF "$work"; then
      printf ' %s' "$other"
      kill "$other" 2>/dev/null || true
    fi
  done
}

# ---- No session bus: nothing outlives the program ---------------------------------------------
# First: a bus another case had autolaunched would be found through the X server and reused.
home="$work/home"
mkdir -p "$home"
# Only what the program needs; no DBUS_SESSION_BUS_ADDRESS, no XDG_RUNTIME_DIR.
env -i PATH="$PATH" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" HOME="$home" \
  XDG_CONFIG_HOME="$work/bus-config" "$palvenor" 2>/dev/null &
pid=$!
escape_window_of "$pid" || { kill "$pid" 2>/dev/null || true; }
wait_for_end "$pid" "no bus"
sleep 0.5
left=$(bus_daemons_of_this_test)
if [ -z "$left" ] && [ ! -e "$home/.dbus" ]; then
  echo "ok: without a session bus nothing is left running"
else
  fail "no bus: left running:${left:- nothing}; created: $(ls -A "$home")"
fi

# ---- Started through a link: the link's name ------------------------------------------------
mkdir -p "$work/bin" "$work/link-config"
ln -s "$palvenor" "$work/bin/coils"
XDG_CONFIG_HOME="$work/link-config" "$work/bin/coils" &
pid=$!
escape_window_of "$pid" || { kill "$pid" 2>/dev/null || true; }
wait_for_end "$pid" "link"
if [ "$(ls -A "$work/link-config")" = "coils.INI" ]; then
  echo "ok: started as coils, saved coils.INI"
else
  fail "link: wrote '$(ls -A "$work/link-config")', expected coils.INI"
fi

# ---- A name that names no file: the executable's name ----------------------------------------
check_fallback() {
  local name=$1 argv0=$2
  local config="$work/config-$name"
  mkdir -p "$config"
  XDG_CONFIG_HOME="$config" bash -c 'exec -a "$1" "$2"' - "$argv0" "$palvenor" &
  local pid=$!
  escape_window_of "$pid" || { kill "$pid" 2>/dev/null || true; }
  wait_for_end "$pid" "$name"
  if [ "$(ls -A "$config")" = "palvenor.INI" ]; then
    echo "ok: $name falls back to palvenor.INI"
  else
    fail "$name: wrote '$(ls -A "$config")', expected palvenor.INI"
  fi
}
check_fallback "empty argv0" ""
check_fallback "argv0 ending in a slash" "/usr/bin/"
check_fallback "argv0 that is no text" $'/tmp/\xff\xfe'

# ---- A Wayland display that cannot be reached, no X display -----------------------------------
code=0
errors=$(env -u DISPLAY WAYLAND_DISPLAY=nonexistent "$palvenor" 2>&1 >/dev/null) || code=$?
expected='palvenor: cannot show the window: the Wayland display "nonexistent" cannot be opened, and no X display is set'
if [ "$code" -eq 1 ] && [ "$errors" = "$expected" ]; then
  echo "ok: $errors"
else
  fail "Wayland only: exit code $code, stderr: $errors"
fi

left=$(bus_daemons_of_this_test)
[ -z "$left" ] || fail "bus daemons left running:$left"

finish startup_end_to_end_test
