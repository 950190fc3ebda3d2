#!/usr/bin/env bash
# The About box opened from outside: the real palvenor on the X server of xvfb-run and the
# session bus of dbus-run-session, sent command 11 with gdbus as a user would.
# Usage: xvfb-run -a dbus-run-session -- about_dbus_test.sh PALVENOR
set -euo pipefail
palvenor=$1
. "$(dirname "$(realpath "$0")")/../common/test_helpers.sh"
unset QT_QPA_PLATFORM
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || die "no session bus"
make_work_dir
pid=""
at_exit 'kill "$pid" 2>/dev/null || true'
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
about_title='^About PALVENOR $'

"$palvenor" 2>"$work/stderr" &
pid=$!
service="org.palvenor.Palvenor.pid$pid"
calculator=$(window_of "$pid")
[ -n "$calculator" ] || die "no calculator window"

# The name is taken once the event loop runs.
for _ in $(seq 50); do
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$service" | grep -q true && break
  sleep 0.1
done

command() {
  timeout 5 gdbus call --session --dest "$service" --object-path /Calculator \
    --method org.palvenor.Calculator.Command "$1"
}

about_boxes() { xdotool search --onlyvisible --name "$about_title" 2>/dev/null || true; }

# The interface has exactly one method, Command(u).
methods=$(gdbus introspect --session --dest "$service" --object-path /Calculator |
  sed -n '/interface org.palvenor.Calculator {/,/};/p' | grep -c '(' || true)
gdbus introspect --session --dest "$service" --object-path /Calculator |
  grep -q 'Command(in  u id);' || fail "no Command(u) method"
[ "$methods" -eq 1 ] || fail "org.palvenor.Calculator has $methods methods"

# Other ids do nothing.
for id in 0 1 2 10 12 4294967295; do
  [ "$(command "$id")" = "()" ] || fail "Command $id did not return at once"
done
sleep 0.5
[ -z "$(about_boxes)" ] || fail "another id opened the About box"
echo "ok: other ids do nothing"

# Command 11 returns at once; the box then appears over the calculator.
[ "$(command 11)" = "()" ] || fail "Command 11 did not return at once"
about=$(timeout 10 xdotool search --sync --onlyvisible --name "$about_title" | head -n 1) || true
[ -n "$about" ] || die "no About box appeared"
[ "$about" != "$calculator" ] || fail "the calculator itself is named like the About box"
echo "ok: Command 11 shows the About box"

# The banner goes on scrolling behind the box.
banner=$(xdotool getwindowname "$calculator")
sleep 1.2
[ "$(xdotool getwindowname "$calculator")" != "$banner" ] || fail "the banner stood still"

xdotool windowfocus --sync "$about"
xdotool key --clearmodifiers Escape
for _ in $(seq 50); do [ -z "$(about_boxes)" ] && break; sleep 0.1; done
[ -z "$(about_boxes)" ] || fail "Escape did not close the About box"
kill -0 "$pid" 2>/dev/null || fail "the calculator ended with the About box"
xdotool search --onlyvisible --pid "$pid" | grep -qx "$calculator" || fail "the calculator is gone"
echo "ok: Escape closes the About box only"

# Again: a fresh box, this time closed with Enter.
command 11 >/dev/null
about=$(timeout 10 xdotool search --sync --onlyvisible --name "$about_title" | head -n 1) || true
[ -n "$about" ] || fail "no second About box"
xdotool windowfocus --sync "$about"
xdotool key --clearmodifiers Return
for _ in $(seq 50); do [ -z "$(about_boxes)" ] && break; sleep 0.1; done
[ -z "$(about_boxes)" ] || fail "Enter did not close the second About box"
echo "ok: a second Command 11 opens a fresh box"

# A flood from outside opens one box at most, and the calculator lives on.
senders=()
for _ in $(seq 200); do
  command 11 >/dev/null 2>&1 &
  senders+=($!)
done
wait "${senders[@]}" || true
timeout 10 xdotool search --sync --onlyvisible --name "$about_title" >/dev/null || true
sleep 0.5
boxes=$(about_boxes | wc -l)
[ "$boxes" -eq 1 ] || fail "200 commands opened $boxes About boxes"
about=$(about_boxes | head -n 1)
xdotool windowfocus --sync "$about"
xdotool key --clearmodifiers Escape
for _ in $(seq 50); do [ -z "$(about_boxes)" ] && break; sleep 0.1; done
[ -z "$(about_boxes)" ] || fail "Escape did not close the box after the flood"
kill -0 "$pid" 2>/dev/null || fail "the flood ended the calculator"
echo "ok: a flood opens one box"

xdotool windowfocus --sync "$calculator"
xdotool key --clearmodifiers Escape
code=0
timeout 10 tail --pid="$pid" -f /dev/null || fail "still running after Escape"
wait "$pid" || code=$?
[ "$code" -eq 0 ] || fail "exit code $code"
[ ! -s "$work/stderr" ] || fail "said something: $(cat "$work/stderr")"
echo "ok: the calculator ends with 0"

finish about_dbus_test
