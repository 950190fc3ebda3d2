#!/usr/bin/env bash
# Writes res/THIRD-PARTY-NOTICES.txt, the notices of the C libraries the programs carry, from
# the copyright files of their Debian source packages, unpacked (as scripts/build-libraries.sh
# unpacks them) in the directory given: zlib/ minizip/ expat/ libxlsxwriter/ zint/ libharu/.
# Debian's packaging of libharu is not on the mirror: its copyright file comes from the
# installed libhpdf-dev, built from the same source package.
# Usage: scripts/libraries/notices.sh SOURCES > res/THIRD-PARTY-NOTICES.txt
set -euo pipefail
SRC=$1

# SKIP_COMMENT: leave out the file's Comment field, where it only tells the package's history.
section() {
  local title=$1 file=$2 skip_comment=${3:-}
  printf '\n%s\n%s\n\n' "$title" "$(printf '%*s' ${#title} '' | tr ' ' '=')"
  if [[ -n $skip_comment ]]; then
    awk '/^Comment:/ { skip = 1; next } skip && /^[ \t]/ { next } { skip = 0; print }' "$file"
  else
    cat "$file"
  fi
}

cat <<'TEXT'
Third-party software in PALVENOR
================================

PALVENOR's programs contain, or on Linux use as shared libraries, the C libraries below. Each
section is the copyright file of the Debian source package the library is built from. Only the
libraries themselves are in the programs: the command-line and graphical front ends, tests,
tools and build files those files also describe (some under other licences) are not.

libxlsxwriter is built by PALVENOR, on Linux too, with two changes: its numbers are written by
the dtoa of Milo Yip and Doug Currie it carries (third_party/dtoa, MIT licence: its notice
follows libxlsxwriter's section), and its src/packager.c deflates each part at zlib's fastest
level (Z_BEST_SPEED) rather than the default one.

The MPL-2.0 files of libxlsxwriter (third_party/tmpfileplus) are unchanged; their source is in
Debian's source package libxlsxwriter 1.1.4-2 (`apt-get source libxlsxwriter`), and the
licence's text follows at the end.
TEXT
section "zlib 1.2.13 (Debian source package zlib 1:1.2.13.dfsg-1)" "$SRC/zlib/debian/copyright" \
  SKIP_COMMENT
section "minizip 1.1 (Debian source package minizip 1.1-8+deb12u1)" "$SRC/minizip/debian/copyright"
section "Expat 2.5.0 (Debian source package expat 2.5.0-1)" "$SRC/expat/debian/copyright"
section "libxlsxwriter 1.1.4 (Debian source package libxlsxwriter 1.1.4-2)" \
  "$SRC/libxlsxwriter/debian/copyright"
# Its copyright file names the dtoa's licence, MIT, without its text: the file's own notice.
dtoa_notice=$(awk 'NR == 1 { next } /^\*\// { exit } { sub(/^\*\* ?/, ""); print }' \
  "$SRC/libxlsxwriter/third_party/dtoa/emyg_dtoa.c")
section "dtoa in libxlsxwriter (third_party/dtoa/emyg_dtoa.c)" <(printf '%s\n' "$dtoa_notice")
section "libzint 2.11.1 (Debian source package zint 2.11.1-1)" "$SRC/zint/debian/copyright"
section "libharu 2.3.0 (Debian source package libharu 2.3.0+dfsg-1)" \
  /usr/share/doc/libhpdf-dev/copyright
section "Mozilla Public License 2.0" /usr/share/common-licenses/MPL-2.0
