#!/usr/bin/env bash
# The Windows installer under Wine, as a user or a script meets it:
# - a silent per-user install puts the programs, the Start menu link and the uninstall entry in
#   place (its values; the size from the installed files themselves); the installed batch
#   calculator computes a coil; the browser page, when the build was given one, is installed
#   with a Start menu link of its own, which the shell opens in the default browser; the zip
#   holds the same files, byte for byte;
# - while palvenor.exe or palvenor-calc.exe runs from the folder, setup /S and the entry's silent
#   uninstall command exit with 3 and change nothing: files, entry, link;
# - while another program holds a file open, both exit with 2 and change nothing;
# - files marked read-only are replaced and removed;
# - installing into another folder moves the installation (one entry; the old folder keeps only
#   the user's own file), and a program running from the old folder stops the move; an orphaned
#   copy's uninstaller leaves the live installation's entry and link alone;
# - the entry's silent uninstall command, and a bare uninstall.exe /S, take everything away,
#   both links too.
# Wine treats a running program's file as Windows does (checked: it can be neither written nor
# deleted while the program runs, only renamed), and refuses to delete a read-only file; but it
# lets root write over a read-only file, so here only removing shows that the marks are cleared.
# Usage: installer_test.sh SETUP_EXE VERSION PUBLISHER HOLD_FILE_EXE ZIP [WEB_PAGE]
set -euo pipefail
setup=$(realpath "$1")
version=$2
publisher=$3
hold_file=$(realpath "$4")
zip=$(realpath "$5")
page=${6:+$(realpath "$6")}
here=$(dirname "$(realpath "$0")")
. "$here/../common/test_helpers.sh"
. "$here/wine_env.sh"

uninstall_root='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'
key="$uninstall_root\\PALVENOR"
make_work_dir
writers=()
programs=()

# Ends what the test started: the writers whose end stops palvenor-calc.exe and hold_file.exe,
# and the window, which has no input to end.
stop_programs() {
  local pid
  for pid in "${writers[@]}" "${programs[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${writers[@]}" "${programs[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  writers=()
  programs=()
}
at_exit stop_programs

# Unix paths of the per-user folders, from Wine's own answer.
windows_path() { wine cmd /c "echo $1" | tr -d '\r'; }
install_windows="$(windows_path '%LOCALAPPDATA%')\\Programs\\PALVENOR"
install_dir=$(winepath -u "$install_windows" 2>/dev/null)
start_menu="$(winepath -u "$(windows_path '%APPDATA%')" 2>/dev/null)/Microsoft/Windows/Start Menu/Programs"
link="$start_menu/PALVENOR.lnk"
page_link="$start_menu/PALVENOR in the browser.lnk"
other_windows='C:\Coil tools\PALVENOR'
other_dir=$(winepath -u "$other_windows" 2>/dev/null)
orphan_windows='C:\Coil tools\Old copy'
orphan_dir=$(winepath -u "$orphan_windows" 2>/dev/null)

# Runs a Windows command line exactly as written, as Settings or a script runs the entry's: a
# batch file keeps its quotes and blanks (/D= and _?= take the rest of the line, unquoted).
run_line() {
  printf '@%s\r\n@exit /b %%ERRORLEVEL%%\r\n' "$1" >"$work/run.bat"
  wine cmd /c "$(winepath -w "$work/run.bat")" </dev/null >/dev/null 2>&1
}
expect_status() { # STATUS WHAT COMMAND_LINE
  local status=0
  run_line "$3" || status=$?
  [ "$status" = "$1" ] || die "$2: exit status $status, expected $1"
}
setup_windows=$(winepath -w "$setup")
setup_line() { printf '"%s" /S%s' "$setup_windows" "${1:+ /D=$1}"; }
entry() { wine reg query "$key" 2>/dev/null | tr -d '\r'; }
value_in() { # ENTRY NAME
  sed -n "s/^ *$2 \+REG_[A-Z_]\+ \+//p" <<<"$1"
}
entry_value() { value_in "$(entry)" "$1"; }

# Waits (up to half a minute) until the folder and the entry are gone: after a run in place the
# uninstaller's copy removes uninstall.exe once the uninstaller has ended, and a bare
# uninstall.exe /S returns before its copy has done anything.
wait_removed() {
  for _ in $(seq 120); do
    if [ ! -e "$1/uninstall.exe" ] && ! wine reg query "$key" >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.25
  done
  die "$1/uninstall.exe or the entry still there: $(ls -A "$1" 2>&1)"
}

# What a run that fails must leave as it found it: each file's bytes and change time (a file
# rewritten with the same bytes has a new one), the entry, the link.
snapshot() {
  local dir
  for dir in "$@"; do
    if [ -d "$dir" ]; then
      (cd "$dir" && find . -type f -printf '%p %s %C@\n' | sort && find . -type f -exec sha256sum {} + | sort)
    else
      echo "no $dir"
    fi
  done
  entry || echo "no entry"
  local file
  for file in "$link" "$page_link"; do
    if [ -f "$file" ]; then
      stat -c '%n %s %Z' "$file" && sha256sum <"$file"
    fi
  done
}

# Starts a program from the installation and waits until its file is in use as Windows sees it.
# palvenor-calc.exe reads standard input until its writer ends; the window (no display here:
# Wine's null driver) runs until it is killed.
start_program() {
  local fifo
  fifo=$(mktemp -u "$work/in.XXXXXX")
  mkfifo "$fifo"
  sleep 600 >"$fifo" &
  writers+=($!)
  wine "$1" <"$fifo" >/dev/null 2>&1 &
  programs+=($!)
  local windows
  windows=$(winepath -w "$1")
  for _ in $(seq 100); do
    if wine "$hold_file" busy "$windows" 2>/dev/null; then
      return 0
    fi
    sleep 0.2
  done
  die "$1 did not start"
}

# Another program holds the file open without sharing it.
hold() {
  local fifo
  fifo=$(mktemp -u "$work/in.XXXXXX")
  mkfifo "$fifo"
  sleep 600 >"$fifo" &
  writers+=($!)
  wine "$hold_file" hold "$(winepath -w "$1")" <"$fifo" >"$work/held" 2>&1 &
  programs+=($!)
  for _ in $(seq 100); do
    if grep -q held "$work/held" 2>/dev/null; then
      return 0
    fi
    sleep 0.2
  done
  die "could not hold $1: $(cat "$work/held")"
}

check_link() { # LINK WINDOWS_TARGET
  [ -f "$1" ] || die "no Start menu link at $1"
  # The link names its target in ANSI or UTF-16: without the NUL bytes, both read as text.
  LC_ALL=C tr -d '\000' <"$1" | grep -aqiF "$2" || die "the Start menu link $1 is not to $2"
}

links_gone() {
  [ ! -e "$link" ] || die "Start menu link still there after uninstalling"
  [ ! -e "$page_link" ] || die "the page's Start menu link still there after uninstalling"
}

check_installed() { # UNIX_DIR WINDOWS_DIR
  local dir=$1 windows=$2 file name
  for file in palvenor.exe palvenor-calc.exe README.txt THIRD-PARTY-NOTICES.txt uninstall.exe; do
    [ -f "$dir/$file" ] || die "$file not installed in $dir"
  done
  check_link "$link" "$windows\\palvenor.exe"
  if [ -n "$page" ]; then
    cmp -s "$page" "$dir/palvenor.html" || die "$dir/palvenor.html is not the page given"
    check_link "$page_link" "$windows\\palvenor.html"
  else
    [ ! -e "$dir/palvenor.html" ] || die "palvenor.html installed, no page given"
    [ ! -e "$page_link" ] || die "the page's Start menu link made, no page given"
  fi
  # Settings > Apps counts KiB, rounded up here.
  local bytes
  bytes=$(find "$dir" -maxdepth 1 -type f -printf '%s\n' | awk '{ sum += $1 } END { print sum }')
  local -A want=(
    [DisplayName]=PALVENOR
    [DisplayVersion]=$version
    [Publisher]=$publisher
    [DisplayIcon]="$windows\\palvenor.exe"
    [EstimatedSize]=$(printf '0x%x' $(((bytes + 1023) / 1024)))
    [InstallLocation]=$windows
    [UninstallString]="\"$windows\\uninstall.exe\" _?=$windows"
    [QuietUninstallString]="\"$windows\\uninstall.exe\" /S _?=$windows"
    [NoModify]=0x1
    [NoRepair]=0x1
  )
  local values
  values=$(entry)
  for name in "${!want[@]}"; do
    [ "$(value_in "$values" "$name")" = "${want[$name]}" ] ||
      die "entry's $name: '$(value_in "$values" "$name")', expected '${want[$name]}'"
  done
  local entries
  entries=$(wine reg query "$uninstall_root" /s | tr -d '\r' | grep -c '^ *DisplayName \+REG_SZ \+PALVENOR$')
  [ "$entries" = 1 ] || die "$entries entries named PALVENOR"
}

# A left-over install from an interrupted run would hide a missing file.
for dir in "$install_windows" "$other_windows" "$orphan_windows"; do
  if [ -f "$(winepath -u "$dir")/uninstall.exe" ]; then
    run_line "\"$dir\\uninstall.exe\" /S _?=$dir" || true
  fi
done
wine reg delete "$key" /f >/dev/null 2>&1 || true
rm -rf "$install_dir" "$(dirname "$other_dir")" "$link" "$page_link"

# A fresh install.
expect_status 0 "setup /S" "$(setup_line)"
check_installed "$install_dir" "$install_windows"
# The first worked coil, as the calculator prints it.
start_line=$(coil_csv_line start) || die "no worked coil start"
expected="outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg,error"$'\n'"$start_line"$'\n'
# shellcheck disable=SC2046  # the four inputs, one word each
actual=$(wine "$install_dir/palvenor-calc.exe" $(scenario coil start | head -n 4); echo x)
[ "${actual%x}" = "$expected" ] || die "installed palvenor-calc printed: ${actual%x}"
# The zip holds what the installer installed (its uninstaller aside), in one folder.
unzip -q "$zip" -d "$work/zip"
zipped="$work/zip/$(basename "$zip" .zip)"
[ "$(cd "$zipped" && find . | sort)" = "$(cd "$install_dir" && find . ! -name uninstall.exe | sort)" ] ||
  die "the zip holds: $(cd "$work/zip" && find . -type f | sort | paste -sd ' ')"
for file in "$zipped"/*; do
  cmp -s "$file" "$install_dir/${file##*/}" || die "${file##*/} differs between the zip and the installation"
done
# The page's link opened as the Start menu opens it: the shell follows the link and hands its
# target to the program registered for .html files (here Wine's winebrowser, passing it on to a
# stand-in for the browser that records what it gets).
if [ -n "$page" ]; then
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s.tmp" && mv "%s.tmp" "%s"\n' \
    "$work/opened" "$work/opened" "$work/opened" >"$work/browser"
  chmod +x "$work/browser"
  wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$work/browser" /f >/dev/null
  wine reg add 'HKCR\.html' /ve /d PalvenorTestPage /f >/dev/null
  wine reg add 'HKCR\PalvenorTestPage\shell\open\command' /ve \
    /d '"C:\windows\system32\winebrowser.exe" "%1"' /f >/dev/null
  wine start "$(winepath -w "$page_link")" </dev/null >/dev/null 2>&1 || die "the shell would not open $page_link"
  for _ in $(seq 100); do
    [ -f "$work/opened" ] && break
    sleep 0.1
  done
  opened=$(cat "$work/opened" 2>/dev/null) || die "opening $page_link reached no browser"
  [[ "$opened" == file://* ]] && [ "$(realpath "${opened#file://}")" = "$(realpath "$install_dir/palvenor.html")" ] ||
    die "opening $page_link gave the browser '$opened', not $install_dir/palvenor.html"
fi
# The read-me and the notices are Windows text files throughout (older Notepads show LF alone
# as one line).
for text in README.txt THIRD-PARTY-NOTICES.txt; do
  if LC_ALL=C grep -qv $'\r$' "$install_dir/$text"; then
    die "$text has lines without CR LF: $(LC_ALL=C grep -nv $'\r$' "$install_dir/$text" | head -3)"
  fi
done

# A running copy: nothing changes, not even the read-me the next install puts back.
readme=$install_dir/README.txt
cp "$readme" "$work/README.txt"
for program in palvenor.exe palvenor-calc.exe; do
  echo "changed since installing" >"$readme"
  start_program "$install_dir/$program"
  before=$(snapshot "$install_dir")
  expect_status 3 "setup /S while $program runs" "$(setup_line)"
  [ "$(snapshot "$install_dir")" = "$before" ] || die "setup /S changed files while $program ran"
  expect_status 3 "silent uninstall while $program runs" "$(entry_value QuietUninstallString)"
  [ "$(snapshot "$install_dir")" = "$before" ] ||
    die "the silent uninstall changed files while $program ran"
  stop_programs
done
expect_status 0 "setup /S once nothing runs" "$(setup_line)"
cmp -s "$readme" "$work/README.txt" || die "setup /S did not put README.txt back"

# A file another program holds open (an editor that locks the read-me).
echo "changed since installing" >"$readme"
hold "$readme"
before=$(snapshot "$install_dir")
expect_status 2 "setup /S while a file is held open" "$(setup_line)"
[ "$(snapshot "$install_dir")" = "$before" ] || die "setup /S changed files while one was held"
expect_status 2 "silent uninstall while a file is held open" "$(entry_value QuietUninstallString)"
[ "$(snapshot "$install_dir")" = "$before" ] ||
  die "the silent uninstall changed files while one was held"
stop_programs

# Read-only files are the installation's own: replaced, and removed.
mark_read_only() {
  local file command=""
  for file in "$@"; do
    command+="${command:+ & }attrib +r \"$install_windows\\$file\""
  done
  run_line "$command"
  for file in "$@"; do
    # Wine keeps the mark as a file without write permission.
    [[ "$(stat -c %A "$install_dir/$file")" != *w* ]] || die "attrib +r did not mark $file"
  done
}
mark_read_only README.txt palvenor.exe
expect_status 0 "setup /S over read-only files" "$(setup_line)"
cmp -s "$readme" "$work/README.txt" || die "setup /S did not replace a read-only README.txt"
mark_read_only README.txt palvenor.exe palvenor-calc.exe
expect_status 0 "silent uninstall of read-only files" "$(entry_value QuietUninstallString)"
wait_removed "$install_dir"
[ ! -e "$install_dir" ] || die "$install_dir still there after uninstalling: $(ls -A "$install_dir")"
links_gone

# Moving the installation, and an orphan.
expect_status 0 "setup /S" "$(setup_line)"
echo "1300,760,1000,2" >"$install_dir/coils.csv" # the user's own file
mkdir -p "$(dirname "$orphan_dir")"
cp -r "$install_dir" "$orphan_dir"
before=$(snapshot "$install_dir")
expect_status 0 "an orphaned copy's silent uninstall" "\"$orphan_windows\\uninstall.exe\" /S _?=$orphan_windows"
for _ in $(seq 120); do
  [ -e "$orphan_dir/uninstall.exe" ] || break
  sleep 0.25
done
[ "$(ls -A "$orphan_dir")" = coils.csv ] || die "the orphan's folder holds: $(ls -A "$orphan_dir")"
[ "$(snapshot "$install_dir")" = "$before" ] ||
  die "an orphaned copy's uninstaller changed the live installation"
start_program "$install_dir/palvenor-calc.exe"
before=$(snapshot "$install_dir" "$other_dir")
expect_status 3 "moving while palvenor-calc.exe runs from the old folder" "$(setup_line "$other_windows")"
[ "$(snapshot "$install_dir" "$other_dir")" = "$before" ] ||
  die "moving changed files while palvenor-calc.exe ran from the old folder"
stop_programs
expect_status 0 "setup /S into another folder" "$(setup_line "$other_windows")"
check_installed "$other_dir" "$other_windows"
[ "$(ls -A "$install_dir")" = coils.csv ] || die "the old folder holds: $(ls -A "$install_dir")"

# A bare uninstall.exe /S hands over to a copy and returns at once.
wine "$other_dir/uninstall.exe" /S
wait_removed "$other_dir"
[ ! -e "$other_dir" ] || die "$other_dir still there after uninstalling: $(ls -A "$other_dir")"
links_gone
[ "$(ls -A "$install_dir")" = coils.csv ] || die "uninstalling touched the user's file"
rm -rf "$install_dir" "$(dirname "$other_dir")"
echo "installer_test: install, running copies, held and read-only files, moving and uninstalling under Wine passed"
