#!/usr/bin/env bash
# Runs a Windows program under Wine in the tests' private, quiet prefix: the emulator CTest
# puts in front of every cross-built test program (cmake/mingw-w64.cmake).
. "$(dirname "$0")/wine_env.sh"
exec wine "$@"
