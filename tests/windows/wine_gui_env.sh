# shellcheck shell=bash
# Sourced by the tests and the benchmark that show windows: a private Wine prefix of their own,
# on the display the caller gives (xvfb-run's). Not wine_env.sh's prefix: its server runs without
# a display, and a window started there has nowhere to show. A server left from an earlier run
# holds an X connection to a display that is gone, so each run starts its own and ends it.
if [ -z "${DISPLAY:-}" ]; then
  echo "wine_gui_env.sh: no DISPLAY (run under xvfb-run)" >&2
  exit 2
fi
export WINEPREFIX="${PALVENOR_WINE_GUI_PREFIX:-/tmp/palvenor-wine-gui-$(id -u)}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no offer to install Mono or Gecko
export LC_ALL=C.UTF-8
wineserver -k >/dev/null 2>&1 || true
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1
fi
# One server for the run; the caller ends it with wine_gui_end.
wineserver -p </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
wine_gui_end() { wineserver -k >/dev/null 2>&1 || true; }

# wine_gui_dpi N: the screen's dots per inch for the programs started after it (the server
# restarts); wine_gui_dpi 96 is Windows' default again. A run that stopped in between leaves a
# mark, and the next run puts the default back first.
wine_gui_dpi() {
  if [ "$1" = 96 ]; then
    wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
    rm -f "$WINEPREFIX.dpi-changed"
  else
    touch "$WINEPREFIX.dpi-changed"
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
      >/dev/null 2>&1
  fi
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  wineserver -p </dev/null >/dev/null 2>&1 || true
}
if [ -e "$WINEPREFIX.dpi-changed" ]; then
  wine_gui_dpi 96
fi
