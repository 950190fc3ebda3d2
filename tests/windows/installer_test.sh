#!/usr/bin/env bash
# The Windows installer under Wine: a silent per-user install puts the programs, the Start menu
# link and the uninstall entry in place; the installed batch calculator computes a coil; a
# silent uninstall takes all of it away again.
# Usage: installer_test.sh SETUP_EXE VERSION PUBLISHER
set -euo pipefail
setup=$(realpath "$1")
version=$2
publisher=$3
here=$(dirname "$(realpath "$0")")
. "$here/wine_env.sh"

key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\PALVENOR'
fail() {
  echo "installer_test: $*" >&2
  exit 1
}

# Unix paths of the per-user folders, from Wine's own answer.
unix_path() { winepath -u "$(wine cmd /c "echo $1" | tr -d '\r')" 2>/dev/null; }
install_dir="$(unix_path '%LOCALAPPDATA%')/Programs/PALVENOR"
link="$(unix_path '%APPDATA%')/Microsoft/Windows/Start Menu/Programs/PALVENOR.lnk"

# The uninstaller hands over to a copy of itself in the temporary folder and returns at once:
# wait (up to a minute) until the folder and the uninstall entry are gone; the checks after it
# say what is left.
uninstall() {
  wine "$install_dir/uninstall.exe" /S
  for _ in $(seq 60); do
    if [ ! -e "$install_dir" ] && ! wine reg query "$key" >/dev/null 2>&1; then
      return 0
    fi
    sleep 1
  done
}

# A left-over install from an interrupted run would hide a missing file.
if [ -e "$install_dir/uninstall.exe" ]; then
  uninstall
fi
wine reg delete "$key" /f >/dev/null 2>&1 || true
rm -rf "$install_dir" "$link"

wine "$setup" /S

for file in palvenor.exe palvenor-calc.exe README.txt uninstall.exe; do
  [ -f "$install_dir/$file" ] || fail "$file not installed in $install_dir"
done
[ -f "$link" ] || fail "no Start menu link at $link"
# The link names its target in ANSI or UTF-16: without the NUL bytes, both read as text.
LC_ALL=C tr -d '\000' <"$link" | grep -aqi 'palvenor\.exe' || fail "the Start menu link is not to palvenor.exe"

entry=$(wine reg query "$key" | tr -d '\r')
value() { awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^  /, ""); print }' <<<"$entry"; }
windows_dir='C:\users\'"$(id -un)"'\AppData\Local\Programs\PALVENOR'
[ "$(value DisplayName)" = "PALVENOR" ] || fail "DisplayName: $(value DisplayName)"
[ "$(value DisplayVersion)" = "$version" ] || fail "DisplayVersion: $(value DisplayVersion)"
[ "$(value Publisher)" = "$publisher" ] || fail "Publisher: $(value Publisher)"
[ "$(value InstallLocation)" = "$windows_dir" ] || fail "InstallLocation: $(value InstallLocation)"
[ "$(value UninstallString)" = "\"$windows_dir\\uninstall.exe\"" ] ||
  fail "UninstallString: $(value UninstallString)"
[ "$(value QuietUninstallString)" = "\"$windows_dir\\uninstall.exe\" /S" ] ||
  fail "QuietUninstallString: $(value QuietUninstallString)"
[ "$(value NoModify)" = "0x1" ] || fail "NoModify: $(value NoModify)"
[ "$(value NoRepair)" = "0x1" ] || fail "NoRepair: $(value NoRepair)"

# The first worked coil, as the calculator prints it.
expected=$'outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg,error\n1300,760,1000,2,436.766625785525,6857.23602483274,\n'
actual=$(wine "$install_dir/palvenor-calc.exe" 1300 760 1000 2; echo x)
[ "${actual%x}" = "$expected" ] || fail "installed palvenor-calc printed: ${actual%x}"

uninstall

[ ! -e "$install_dir" ] || fail "$install_dir still there after uninstalling: $(ls -A "$install_dir")"
[ ! -e "$link" ] || fail "Start menu link still there after uninstalling"
if wine reg query "$key" >/dev/null 2>&1; then
  fail "uninstall entry still in the registry"
fi
echo "installer_test: install, run and uninstall under Wine passed"
