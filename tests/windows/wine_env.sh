# Sourced by the Windows tests: a private, quiet Wine prefix, made once (the first start takes
# 10-30 s and prints its set-up noise only then). Console programs need no display.
export WINEPREFIX="${PALVENOR_WINEPREFIX:-/tmp/palvenor-wine-$(id -u)}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no offer to install Mono or Gecko
unset DISPLAY WAYLAND_DISPLAY
# Wine reads the Unix command line and file names in the locale's encoding: UTF-8.
export LC_ALL=C.UTF-8
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi
