# shellcheck shell=sh
# Sourced by the Windows tests: a private, quiet Wine prefix, made once (the first start takes
# 10-30 s and prints its set-up noise only then). Console programs need no display.
export WINEPREFIX="${PALVENOR_WINEPREFIX:-/tmp/palvenor-wine-$(id -u)}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no offer to install Mono or Gecko
unset DISPLAY WAYLAND_DISPLAY
# Wine reads the Unix command line and file names in the locale's encoding: UTF-8.
export LC_ALL=C.UTF-8
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # Test programs start in parallel: one of them makes the prefix, the others wait for it.
  flock "$WINEPREFIX.lock" sh -c \
    '[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i >/dev/null 2>&1; wineserver -w; }'
fi
# One server for the whole run: with Wine's default, it exits between two test programs, and a
# program that starts just then fails with "recvmsg: Connection reset by peer". It ends by itself
# a minute after the last program (so `wineserver -w` would wait that long). Wine's background
# services are started here too, without the caller's pipes: started by a test program, they
# would hold its output pipe open, and CTest would wait for them.
if wineserver -p60 </dev/null >/dev/null 2>&1; then
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
fi
