# 64-bit ARM Linux, built natively or cross-built (cmake/aarch64-linux-gnu.cmake, `make arm64`).
#
# long double is IEEE binary128 here, not the x87 format: calc/extended.h must take SoftExtended
# for the coil model. Checked now, so that a wrong choice stops the build instead of changing
# digits.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_INCLUDES ${PROJECT_SOURCE_DIR})
set(CMAKE_REQUIRED_FLAGS "-std=c++20")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
check_cxx_source_compiles("#include <type_traits>
#include \"calc/extended.h\"
static_assert(std::is_same_v<palvenor::Extended, palvenor::SoftExtended>);
int main() { return 0; }"
                          PALVENOR_ARM64_SOFT_EXTENDED)
unset(CMAKE_REQUIRED_INCLUDES)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_TRY_COMPILE_TARGET_TYPE)
if(NOT PALVENOR_ARM64_SOFT_EXTENDED)
  message(FATAL_ERROR "calc/extended.h does not choose SoftExtended for aarch64")
endif()

# Cross-built: palvenor-calc under the emulator against the host's own build, byte for byte
# (`make test-arm64`). The million coils once, by name: what differs here is the arithmetic, and
# reading standard input is the same code as on the host (the small files check it).
if(PALVENOR_BUILD_TESTS AND CMAKE_CROSSCOMPILING)
  set(PALVENOR_HOST_CALC "" CACHE FILEPATH
      "The host's palvenor-calc that the cross-built one is compared with; empty: no comparison")
  if(PALVENOR_HOST_CALC)
    add_test(NAME arm64_host_compare
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/common/port_compare_test.sh
                     --million-by-name-only $<TARGET_FILE:palvenor-calc> ${PALVENOR_HOST_CALC}
                     ${PROJECT_SOURCE_DIR} ${CMAKE_CROSSCOMPILING_EMULATOR})
    set_tests_properties(arm64_host_compare PROPERTIES TIMEOUT 600)
  endif()
endif()
