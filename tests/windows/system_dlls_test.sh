#!/usr/bin/env bash
# The Windows programs must start from a bare folder: every DLL they import is one Windows
# itself provides (the C++ and GCC runtimes are linked in statically).
# Usage: system_dlls_test.sh OBJDUMP PROGRAM.exe...
set -euo pipefail
objdump=$1
shift
system_dlls='^(KERNEL32|USER32|GDI32|MSIMG32|SHELL32|ADVAPI32|COMCTL32|COMDLG32|OLE32|SHLWAPI|UXTHEME|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll$'
status=0
for program in "$@"; do
  dlls=$("$objdump" -p "$program" | awk '/DLL Name:/ { print $3 }')
  [ -n "$dlls" ] || { echo "system_dlls_test: no imports read from $program" >&2; status=1; }
  while read -r dll; do
    if ! grep -Eiq "$system_dlls" <<<"$dll"; then
      echo "system_dlls_test: $(basename "$program") needs $dll, which Windows does not provide" >&2
      status=1
    fi
  done <<<"$dlls"
  echo "$(basename "$program"): $(tr '\n' ' ' <<<"$dlls")"
done
exit $status
