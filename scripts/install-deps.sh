#!/usr/bin/env bash
# Installs the Debian packages that building, testing, benchmarking and packaging need.
# Only missing packages are installed; safe to run again.
# With --windows: only what the Windows cross build, its packages and its tests under Wine need
# (`make windows`, `make test-windows`).
# With --web: only what the browser page and its tests need (`make web`, `make test-web`).
# With --lint: only what the names' check and the JavaScript's layout check and linter need
# (`make format-check`, after the build's packages).
# With --arm64: only what the aarch64 cross build and its tests under qemu need (`make arm64`,
# `make test-arm64`).
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake pkg-config git clang-format
  # test frameworks and the tests' independent reference (MPFR; no program links it)
  libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev libgmp-dev
  # the window: Qt 6 Widgets, DBus, Test; Svg only to build (render_svg turns the SVGs into the
  # window's drawings, the icons and the Windows bitmaps) and to test, never to run
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins
  libgl-dev fonts-dejavu-core
  # headless and end-to-end GUI tests
  xvfb xauth xdotool x11-utils dbus dbus-x11 libglib2.0-bin
  # the start-up test looks for bus daemons left running (pgrep, ps)
  procps
  # the end-to-end test sends a window manager's close request through Xlib
  libx11-dev
  # a locale with ',' as decimal separator for number-text tests
  locales
  # sanitizers and fuzzing
  clang libclang-rt-14-dev
  # packaging and its validators
  dpkg-dev file desktop-file-utils appstream lintian
  # the browser page's menu entry opens it with xdg-open, and its test launches that entry
  xdg-utils
  # benchmarks
  gawk
  # the office's workbooks (read: minizip + expat; written: libxlsxwriter, built from Debian's
  # source by scripts/build-libraries.sh, which apt-get source and dpkg-dev fetch and unpack),
  # the coil tags' barcodes (zint's library) and PDF (libharu); cmake/Libraries.cmake says why
  zlib1g-dev libminizip-dev libexpat1-dev libzint-dev libhpdf-dev
  # their independent counterparts in the tests: a real spreadsheet, barcode scanner, PDF and
  # SVG renderers, and an integer-programming solver for the slitting plans (a test oracle
  # only: GLPK is GPL and never ships)
  libreoffice-calc-nogui zbar-tools poppler-utils librsvg2-bin glpk-utils
)

WINDOWS_PACKAGES=(
  build-essential cmake git
  # the C libraries' Debian sources, unpacked by apt-get source
  dpkg-dev
  # the cross compiler (-posix: with std::mutex, which GoogleTest needs) and its runtime
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  # GoogleTest's sources, built with the cross compiler
  googletest
  # running the programs and tests (64-bit only: no i386 architecture needed)
  wine wine64
  # the installer and the zip; unzip reads the workbooks the programs write, part by part
  nsis zip unzip
  # the window's test under Wine: a display, real keys, the Turkish locale (generated below)
  xvfb xauth xdotool procps locales
  # the coil tags' typeface, shipped beside palvenor-calc.exe; the comparison with the Linux
  # program reads the tags' barcodes back from their PDFs
  fonts-dejavu-core poppler-utils zbar-tools
)

ARM64_PACKAGES=(
  build-essential cmake git
  # the C libraries' Debian sources, unpacked by apt-get source
  dpkg-dev
  # the cross compiler with the target's C and C++ libraries
  g++-aarch64-linux-gnu
  # running the programs and tests: qemu's user-mode emulator, no kernel registration needed
  qemu-user-static
  # GoogleTest's sources, built with the cross compiler
  googletest
  # the number text's test under the Turkish locale (generated below; qemu reads the host's)
  locales
  # the comparison with the host's program reads the workbooks both write, part by part, and
  # the tags' barcodes back from their PDFs; the tags' typeface
  unzip poppler-utils zbar-tools fonts-dejavu-core
)

WEB_PACKAGES=(
  build-essential cmake git python3
  # the C libraries' Debian sources, unpacked by apt-get source
  dpkg-dev
  # the WebAssembly compiler; Debian's emscripten runs only with acorn beside it
  emscripten node-acorn
  # GoogleTest's sources, built with emscripten; the suites run under Node
  googletest nodejs
  # the page's font, subset and inlined
  fonts-dejavu-core fonttools
  # render_svg, built for this machine: the installable site's icons from the program's SVG
  qt6-base-dev qt6-svg-dev libgl-dev
  # the end-to-end test drives the page in headless Chromium and Firefox through
  # puppeteer-core (npm); the Turkish run in Firefox needs the system's tr_TR (generated below)
  chromium firefox-esr locales
  # the page's printed tags read back: pdfinfo and pdftoppm render its PDF, zbarimg decodes it
  poppler-utils zbar-tools
)

# clang-tidy checks the C++ names (scripts/check-names.sh, over a compile database that
# CMake writes with clang). Prettier and ESLint run under Node; they come from npm
# (package.json).
LINT_PACKAGES=(git cmake clang clang-tidy python3 nodejs)

if [ "${1:-}" = "--windows" ]; then
  PACKAGES=("${WINDOWS_PACKAGES[@]}")
elif [ "${1:-}" = "--arm64" ]; then
  PACKAGES=("${ARM64_PACKAGES[@]}")
elif [ "${1:-}" = "--web" ] || [ "${1:-}" = "--lint" ]; then
  if [ "$1" = "--web" ]; then
    PACKAGES=("${WEB_PACKAGES[@]}")
  else
    PACKAGES=("${LINT_PACKAGES[@]}")
  fi
  # npm comes with some builds of nodejs and is a package of its own in Debian's.
  if ! command -v npm >/dev/null 2>&1; then
    PACKAGES+=(npm)
  fi
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The linters need no locale of the system's.
if [ "${1:-}" = "--lint" ]; then
  exit 0
fi

# tr_TR uses ',' as decimal separator and dotted/dotless i: both catch locale leaks. (The
# page's Turkish test needs it too: Firefox takes its number formats from the system's locale.)
if ! locale -a 2>/dev/null | grep -qi '^tr_TR\.utf8$'; then
  if ! grep -q '^tr_TR.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'tr_TR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi

# The cross builds compile the C libraries of cmake/Libraries.cmake from Debian's own sources
# (scripts/build-libraries.sh, `apt-get source`): the same versions as the Linux build's packages;
# the Linux build compiles libxlsxwriter so too. Source entries beside each Debian entry of the
# system's, once.
enable_debian_sources() {
  local list=/etc/apt/sources.list.d/palvenor-deb-src.sources
  if [ -e "$list" ] || grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d; then
    return
  fi
  local entries=""
  if [ -r /etc/apt/sources.list.d/debian.sources ]; then
    entries=$(sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources)
  elif [ -r /etc/apt/sources.list ]; then
    entries=$(grep -E '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /')
    list=/etc/apt/sources.list.d/palvenor-deb-src.list
  fi
  if [ -z "$entries" ]; then
    echo "install-deps: no Debian entry in the APT sources to add the source entries beside" >&2
    exit 1
  fi
  echo "install-deps: adding Debian's source entries ($list)"
  printf '%s\n' "$entries" | $SUDO tee "$list" >/dev/null
  $SUDO apt-get update -qq
}

enable_debian_sources

if [ "${1:-}" = "--windows" ] || [ "${1:-}" = "--web" ]; then
  exit 0
fi
