# Cross build for 64-bit Windows with Debian's mingw-w64. The -posix compilers: the win32-thread
# ones have no std::mutex, which GoogleTest needs. Everything links statically, so the programs
# run without any DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PALVENOR_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PALVENOR_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PALVENOR_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${PALVENOR_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PALVENOR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine, in a private prefix with its noise off; CTest and
# gtest_discover_tests go through this.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine.sh)
