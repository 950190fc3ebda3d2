#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, unpacks it into a scratch root and uses
# what was installed: validators on the desktop entries and metadata, the browser page's entry
# launched as a desktop launches it (when the build was given the page), the batch calculator
# on the example list, and the window started and closed under a private X server.
#   package_test.sh BUILD_DIR SOURCE_DIR [WEB_PAGE]
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
page=${3:+$(realpath "$3")}
. "$source/tests/common/test_helpers.sh"
make_work_dir

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; die "cpack"; }
# CPack names the package after dpkg's architecture: amd64 here, arm64 on an ARM machine.
deb="$work/out/palvenor_1.0.1_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || die "no $deb (made: $(ls "$work/out"))"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6dbus6 qt6-qpa-plugins; do
  [[ "$depends" == *"$needed"* ]] || die "Depends lacks $needed: $depends"
done
# The pictures are turned into Qt's own drawings when building: no SVG library to run.
[[ "$depends" != *svg* ]] || die "Depends names an SVG library: $depends"
# MPFR (and GMP beneath it) is the tests' reference, never the programs' arithmetic.
for unwanted in mpfr gmp; do
  [[ "$depends" != *"$unwanted"* ]] || die "Depends names $unwanted: $depends"
done
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || die "no Maintainer"
# The extended description is running text: each line indented by exactly one space (more
# shows it verbatim), and it does not begin by repeating the summary.
description=$(dpkg-deb -f "$deb" Description)
synopsis=$(head -1 <<<"$description")
[ -n "$synopsis" ] || die "no Description"
extended=$(tail -n +2 <<<"$description")
[ -n "$extended" ] || die "no extended description"
if grep -vq '^ [^ ]' <<<"$extended"; then die "extended description not one-space indented"; fi
[ "$(head -1 <<<"$extended")" != " $synopsis" ] || die "extended description repeats the summary"

# Owned by root, directories 0755, programs 0755, everything else 0644.
dpkg-deb -c "$deb" | awk '
  $2 != "root/root" { print "owner " $2 ": " $6; bad = 1 }
  /^d/ && $1 != "drwxr-xr-x" { print "mode " $1 ": " $6; bad = 1 }
  /^-/ && $6 ~ "^./usr/bin/" && $1 != "-rwxr-xr-x" { print "mode " $1 ": " $6; bad = 1 }
  /^-/ && $6 !~ "^./usr/bin/" && $1 != "-rw-r--r--" { print "mode " $1 ": " $6; bad = 1 }
  END { exit bad }' || die "ownership or permissions"

# Errors and warnings fail; informational and pedantic tags are shown only, except the
# hardening ones: a program built without the hardening flags is a fault here.
report=$(lintian --fail-on error,warning --display-info --pedantic "$deb") ||
  { echo "$report"; die "lintian"; }
echo "$report"
if grep -q ' hardening-' <<<"$report"; then die "built without hardening"; fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"
for program in palvenor palvenor-calc; do
  needed=$(readelf -d "$root/usr/bin/$program" | grep '(NEEDED)') || die "$program: no NEEDED"
  if grep -i svg <<<"$needed"; then die "$program links an SVG library"; fi
  if ldd "$root/usr/bin/$program" | grep -i svg; then die "$program loads an SVG library"; fi
done
for f in bin/palvenor bin/palvenor-calc share/man/man1/palvenor.1.gz share/man/man1/palvenor-calc.1.gz \
    share/icons/hicolor/scalable/apps/org.palvenor.Palvenor.svg; do
  [ -e "$root/usr/$f" ] || die "missing /usr/$f"
done
for program in palvenor palvenor-calc; do
  needed=$(readelf -d "$root/usr/bin/$program" | grep NEEDED) || die "readelf $program"
  if grep -Eq 'mpfr|gmp' <<<"$needed"; then die "$program links MPFR or GMP: $needed"; fi
done
for size in 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/org.palvenor.Palvenor.png"
  [ -f "$png" ] || die "missing $size px icon"
  file "$png" | grep -q "PNG image data, $size x $size" || die "icon $size: $(file "$png")"
done
# The notice names the maker, and the changelog's newest entry is this version.
doc="$share/doc/palvenor"
maker=$(dpkg-deb -f "$deb" Maintainer | sed 's/ <.*//')
[ "$(sed -n 's/^Copyright: [0-9-]* //p' "$doc/copyright")" = "$maker" ] ||
  die "copyright does not name $maker"
gzip -t "$doc/changelog.gz" || die "changelog.gz"
changelog_version=$(gzip -dc "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$(dpkg-deb -f "$deb" Version)" ] ||
  die "changelog is at $changelog_version"
# The notices of the C libraries the programs use, one section each.
for library in zlib minizip Expat libxlsxwriter libzint libharu; do
  grep -q "^$library [0-9]" "$doc/THIRD-PARTY-NOTICES.txt" ||
    die "THIRD-PARTY-NOTICES.txt has no section for $library"
done

desktop-file-validate "$share/applications/org.palvenor.Palvenor.desktop" || die "desktop entry"
appstreamcli validate --no-net "$share/metainfo/org.palvenor.Palvenor.metainfo.xml" ||
  die "metainfo"

# The browser page and its own entry, or, without a page, neither: no entry that opens nothing.
browser_entry=applications/org.palvenor.Palvenor.Browser.desktop
if [ -z "$page" ]; then
  echo "package_test: built without the browser page (make web); its entry and launch are not" \
    "checked here: make test-windows checks them, or make test PACKAGE_WEB_PAGE=PAGE"
  [ ! -e "$share/palvenor" ] || die "/usr/share/palvenor without a page given"
  [ ! -e "$share/$browser_entry" ] || die "the browser page's entry without a page given"
else
  cmp "$page" "$share/palvenor/palvenor.html" || die "/usr/share/palvenor/palvenor.html is not the page given"
  [[ "$depends" == *xdg-utils* ]] || die "Depends lacks xdg-utils: $depends"
  # Launched as a desktop launches it (GLib reads the entry): a stand-in xdg-open records what
  # it is given, which must be where the package puts the page.
  desktop-file-validate "$share/$browser_entry" || die "the browser page's desktop entry"
  mkdir "$work/bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$#" "$@" >"%s.tmp" && mv "%s.tmp" "%s"\n' \
    "$work/opened" "$work/opened" "$work/opened" >"$work/bin/xdg-open"
  chmod +x "$work/bin/xdg-open"
  wait_opened() {
    for _ in $(seq 100); do
      [ -f "$work/opened" ] && return 0
      sleep 0.1
    done
    die "launching $1 opened nothing"
  }
  env -i PATH="$work/bin:/usr/bin:/bin" HOME="$work" gio launch "$share/$browser_entry"
  wait_opened "the package's entry"
  [ "$(cat "$work/opened")" = $'1\n/usr/share/palvenor/palvenor.html' ] ||
    die "the package's entry ran: xdg-open $(tail -n +2 "$work/opened" | paste -sd ' ')"
  rm "$work/opened"

  # Installed elsewhere, under a prefix that needs every kind of quoting in the entry, the
  # entry names that copy, and the real xdg-open hands it to the user's default browser (a
  # stand-in that records its arguments) as GNOME's desktop does.
  prefix="$work/Çelik \"sac\" \$HOME \`rulo\` 100% ;#"
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; die "cmake --install --prefix '$prefix'"; }
  desktop-file-validate "$prefix/share/$browser_entry" ||
    die "the browser page's entry under '$prefix'"
  mv "$work/bin/xdg-open" "$work/bin/browser"
  mkdir -p "$work/xdg/data/applications" "$work/xdg/config"
  printf '[Desktop Entry]\nType=Application\nName=Browser\nExec=%s %%u\nMimeType=text/html;\n' \
    "$work/bin/browser" >"$work/xdg/data/applications/test-browser.desktop"
  printf '[Default Applications]\ntext/html=test-browser.desktop\n' >"$work/xdg/config/mimeapps.list"
  env -i PATH=/usr/bin:/bin HOME="$work" XDG_CURRENT_DESKTOP=GNOME \
    XDG_DATA_HOME="$work/xdg/data" XDG_DATA_DIRS="$work/xdg/data:/usr/share" \
    XDG_CONFIG_HOME="$work/xdg/config" gio launch "$prefix/share/$browser_entry"
  wait_opened "the entry under '$prefix'"
  [ "$(cat "$work/opened")" = "1"$'\n'"$prefix/share/palvenor/palvenor.html" ] ||
    die "the default browser got: $(tail -n +2 "$work/opened" | paste -sd ' ')"
  cmp "$page" "$prefix/share/palvenor/palvenor.html" || die "the page under '$prefix'"
fi

# The unpacked batch calculator gives the worked digits for the example list.
out="$work/coils.out"
status=0
"$root/usr/bin/palvenor-calc" "$source/examples/coils.csv" >"$out" || status=$?
[ "$status" -le 1 ] || die "palvenor-calc exit $status"
for coil in start largest_thinnest; do
  line=$(coil_csv_line "$coil") || die "no worked coil $coil"
  grep -qxF -- "$line" "$out" || die "worked coil $coil not in output: $line"
done

# The unpacked window starts under Xvfb, belongs to its desktop entry, and ends with 0 on
# Escape.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$share/applications/org.palvenor.Palvenor.desktop")
export XDG_CONFIG_HOME="$work/config"
unset QT_QPA_PLATFORM  # the suite runs headless; this run wants the real X server
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$1" & pid=$!
  for _ in $(seq 100); do
    wid=$(xdotool search --pid "$pid" --onlyvisible 2>/dev/null | head -1) && [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "no window"; kill "$pid"; exit 1; }
  # Docks match the window to its desktop entry (and so to the icon) by its class.
  xprop -id "$wid" WM_CLASS | grep -q "\"$2\"" || { echo "WM_CLASS is not $2"; kill "$pid"; exit 1; }
  xdotool windowfocus --sync "$wid"
  xdotool key Escape
  wait "$pid"
' _ "$root/usr/bin/palvenor" "$wm_class" || die "window run ended with $?"
echo "package test passed"
