# Cross build for 64-bit ARM Linux with Debian's aarch64-linux-gnu compilers. The programs and
# test suites run on this machine under qemu's user-mode emulator, with the target's C and C++
# libraries from the cross root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(PALVENOR_CROSS_PREFIX aarch64-linux-gnu)
set(PALVENOR_CROSS_ROOT /usr/${PALVENOR_CROSS_PREFIX})
set(CMAKE_C_COMPILER ${PALVENOR_CROSS_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${PALVENOR_CROSS_PREFIX}-g++)

set(CMAKE_FIND_ROOT_PATH ${PALVENOR_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config must not hand the host's libraries (MPFR) to the target's link.
set(ENV{PKG_CONFIG_LIBDIR} ${PALVENOR_CROSS_ROOT}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# CTest and gtest_discover_tests start every target program through this.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L ${PALVENOR_CROSS_ROOT})
