#!/usr/bin/env bash
# Builds the C libraries of cmake/Libraries.cmake as static libraries for a cross target, from
# Debian's sources of the versions the Linux build links: zlib, minizip, expat, libxlsxwriter
# (against that one minizip), zint's library (no PNG, no front ends) and libharu (no PNG).
# For `linux` only libxlsxwriter, against Debian's zlib and minizip: Debian's own package prints
# numbers with "%.16G" and deflates at the default level, where every platform's build here
# prints a text that reads back as the same double and deflates at the fastest level (below).
# Usage: scripts/build-libraries.sh linux|windows|arm64|web PREFIX
# PREFIX receives include/ and lib/. A PREFIX built from the same versions by the same script
# is left as it is, so a machine builds them once.
# Needs Debian's source entries in APT (scripts/install-deps.sh adds them).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 linux|windows|arm64|web PREFIX" >&2
  exit 2
fi
TARGET=$1
if [[ ! "$TARGET" =~ ^(linux|windows|arm64|web)$ ]]; then
  echo "$0: unknown target '$TARGET' (linux, windows, arm64 or web)" >&2
  exit 2
fi
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mkdir -p "$2"
PREFIX=$(cd "$2" && pwd)
JOBS=${JOBS:-2}

# Debian bookworm's source packages, at the versions of the binary packages the Linux build
# links (expat: the newest whose packaging the mirror still holds).
SOURCES=(
  zlib=1:1.2.13.dfsg-1
  minizip=1.1-8+deb12u1
  expat=2.5.0-1+deb12u2
  libxlsxwriter=1.1.4-2
  zint=2.11.1-1
  libharu=2.3.0+dfsg-1
)
if [ "$TARGET" = linux ]; then
  SOURCES=(libxlsxwriter=1.1.4-2)
fi

CMAKE_ARGS=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"
  -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF
  # The same arithmetic on every target, as in the program's own code.
  "-DCMAKE_C_FLAGS=-ffp-contract=off -fno-fast-math")
CMAKE=(cmake)
HPDF_ARGS=()
case "$TARGET" in
  windows) CMAKE_ARGS+=("-DCMAKE_TOOLCHAIN_FILE=$ROOT/cmake/mingw-w64.cmake") ;;
  arm64) CMAKE_ARGS+=("-DCMAKE_TOOLCHAIN_FILE=$ROOT/cmake/aarch64-linux-gnu.cmake") ;;
  web)
    # Debian's emscripten finds acorn only through NODE_PATH.
    export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
    CMAKE=(emcmake cmake)
    # libharu looks for a separate libm, which emscripten's C library has built in.
    HPDF_ARGS=(-DMATH_LIB=m)
    ;;
esac

STAMP=$PREFIX/.palvenor-libraries
stamp_text() {
  echo "target $TARGET"
  printf 'source %s\n' "${SOURCES[@]}"
  sha256sum "${BASH_SOURCE[0]}" "$ROOT"/scripts/libraries/*/CMakeLists.txt | awk '{ print $1 }'
}
if [ -f "$STAMP" ] && [ "$(stamp_text)" = "$(cat "$STAMP")" ]; then
  echo "libraries: $PREFIX is up to date ($TARGET)"
  exit 0
fi

START=$(date +%s)
rm -rf "$PREFIX/include" "$PREFIX/lib" "$STAMP"
WORK=$PREFIX/work
rm -rf "$WORK"
mkdir -p "$WORK/src" "$PREFIX/include" "$PREFIX/lib"

# apt-get source checks every file against the signed index. libharu's Debian packaging
# (debian.tar.xz) is not on the mirror; its upstream tarball is, and is unpacked as it is.
fetch() {
  local spec=$1 name=${1%%=*}
  local log=$WORK/src/$name.fetch.log
  (cd "$WORK/src" && apt-get source --download-only -qq "$spec" >"$log" 2>&1) || true
  local dsc
  dsc=$(ls "$WORK/src/${name}_"*.dsc 2>/dev/null | head -n1)
  if [ -n "$dsc" ] && ls "$WORK/src/${name}_"*.debian.tar.* >/dev/null 2>&1; then
    (cd "$WORK/src" && dpkg-source -x "$dsc" "$name" >>"$log" 2>&1)
  elif [ -n "$dsc" ] && [ "$name" = libharu ] && ls "$WORK/src/${name}_"*.orig.tar.* >/dev/null 2>&1; then
    mkdir -p "$WORK/src/$name"
    tar -xf "$WORK/src/${name}_"*.orig.tar.* -C "$WORK/src/$name" --strip-components=1
  else
    cat "$log" >&2
    echo "libraries: could not get the Debian sources of $spec (deb-src entries: scripts/install-deps.sh)" >&2
    exit 1
  fi
}

# Configures, builds and installs one library (only the given targets), quietly unless it fails.
build() {
  local name=$1 source=$2
  shift 2
  local targets=() args=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    targets+=(--target "$1")
    shift
  done
  [ $# -gt 0 ] && shift
  args=("$@")
  local dir=$WORK/build/$name
  local log=$dir.log started=$SECONDS
  mkdir -p "$dir"
  if ! { "${CMAKE[@]}" -S "$source" -B "$dir" "${CMAKE_ARGS[@]}" "${args[@]}" &&
    { ! declare -F "configured_$name" >/dev/null || "configured_$name" "$dir"; } &&
    cmake --build "$dir" -j"$JOBS" "${targets[@]}"; } >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "libraries: building $name for $TARGET failed (log: $log)" >&2
    exit 1
  fi
  echo "libraries: $name for $TARGET in $((SECONDS - started)) s"
}

# The built static library as PREFIX/lib/lib<name>.a, whatever the library's build named it.
install_library() {
  local name=$1 pattern=$2 found
  found=$(find "$WORK/build/$name" -name "$pattern" -type f | head -n1)
  if [ -z "$found" ]; then
    echo "libraries: no $pattern in $name's build" >&2
    exit 1
  fi
  cp "$found" "$PREFIX/lib/lib$name.a"
}

for spec in "${SOURCES[@]}"; do
  fetch "$spec"
done
SRC=$WORK/src

# libxlsxwriter, changed in two ways, on every target:
# - numbers through the Milo Yip dtoa it carries (USE_DTOA_LIBRARY), whose text reads back as
#   the same double (17 digits where needed, the fewest nearly always), where its default,
#   "%.16G", loses the 17th digit some doubles need, and is slower too;
# - each part deflated at zlib's fastest level rather than its default, which 1.1.4 fixes with
#   no option to change it: a big sheet deflates in a quarter of the time, into a file about a
#   quarter bigger.
sed -i 's/Z_DEFLATED, Z_DEFAULT_COMPRESSION,/Z_DEFLATED, Z_BEST_SPEED,/' \
  "$SRC/libxlsxwriter/src/packager.c"
if [ "$(grep -c 'Z_DEFLATED, Z_BEST_SPEED,' "$SRC/libxlsxwriter/src/packager.c")" != 2 ]; then
  echo "libraries: libxlsxwriter's packager.c no longer looks as expected: its deflate level" \
    "is unchanged" >&2
  exit 1
fi
XLSXWRITER_ARGS=(-DUSE_SYSTEM_MINIZIP=ON -DUSE_NO_MD5=ON -DUSE_DTOA_LIBRARY=ON)
install_xlsxwriter() {
  install_library xlsxwriter 'libxlsxwriter*.a'
  cp -r "$SRC/libxlsxwriter/include/xlsxwriter.h" "$SRC/libxlsxwriter/include/xlsxwriter" \
    "$PREFIX/include/"
}

if [ "$TARGET" = linux ]; then
  build xlsxwriter "$SRC/libxlsxwriter" xlsxwriter -- "${XLSXWRITER_ARGS[@]}"
  install_xlsxwriter
  stamp_text >"$STAMP"
  rm -rf "$WORK"
  echo "libraries: built for $TARGET into $PREFIX in $(($(date +%s) - START)) s"
  exit 0
fi

ZLIB_ARGS=("-DZLIB_INCLUDE_DIR=$PREFIX/include" "-DZLIB_LIBRARY=$PREFIX/lib/libz.a")

# zlib: its own CMake build writes zconf.h for the target; only the static library. Debian's
# tarball drops win32/, whose resource file that build names for the DLL, not built here.
mkdir -p "$SRC/zlib/win32"
touch "$SRC/zlib/win32/zlib1.rc"
build z "$SRC/zlib" zlibstatic
install_library z 'libz*.a'
cp "$SRC/zlib/zlib.h" "$WORK/build/z/zconf.h" "$PREFIX/include/"

build minizip "$ROOT/scripts/libraries/minizip" install -- "-DMINIZIP_SOURCE=$SRC/minizip" \
  "-DZLIB_INCLUDE_DIR=$PREFIX/include"

# Debian's security patches test `#if XML_DTD == 1`, as its autotools build defines it; expat's
# CMake build defines it empty.
configured_expat() {
  sed -i -E 's/^#define (XML_DTD|XML_NS)$/#define \1 1/' "$1/expat_config.h"
}
build expat "$SRC/expat/expat" expat -- -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
  -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
  -DEXPAT_BUILD_PKGCONFIG=OFF -DEXPAT_BUILD_FUZZERS=OFF
install_library expat 'libexpat*.a'
cp "$SRC/expat/expat/lib/expat.h" "$SRC/expat/expat/lib/expat_external.h" "$PREFIX/include/"

# The one minizip (USE_SYSTEM_MINIZIP), so its symbols are not there twice; no OpenSSL for
# the MD5 that only tells repeated pictures apart.
build xlsxwriter "$SRC/libxlsxwriter" xlsxwriter -- "${XLSXWRITER_ARGS[@]}" "${ZLIB_ARGS[@]}" \
  "-DMINIZIP_INCLUDE_DIR=$PREFIX/include" "-DMINIZIP_LIBRARY=$PREFIX/lib/libminizip.a"
install_xlsxwriter

build zint "$SRC/zint" zint-static -- -DZINT_STATIC=ON -DZINT_USE_PNG=OFF -DZINT_USE_QT=OFF
install_library zint 'libzint-static*.a'
cp "$SRC/zint/backend/zint.h" "$PREFIX/include/"

build hpdf "$SRC/libharu" hpdfs -- -DLIBHPDF_SHARED=OFF -DLIBHPDF_STATIC=ON \
  -DLIBHPDF_EXAMPLES=OFF -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON "${ZLIB_ARGS[@]}" \
  ${HPDF_ARGS[@]+"${HPDF_ARGS[@]}"}
install_library hpdf 'libhpdf*.a'
cp "$SRC/libharu/include/"hpdf*.h "$WORK/build/hpdf/include/hpdf_config.h" "$PREFIX/include/"

stamp_text >"$STAMP"
rm -rf "$WORK"
echo "libraries: built for $TARGET into $PREFIX in $(($(date +%s) - START)) s"
