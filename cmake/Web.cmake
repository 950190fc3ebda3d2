# The WebAssembly build (emcmake, `make web`): the calculator page and the core suites under Node.
#
# WebAssembly's long double is binary128, not the x87 format: the coil model's arithmetic runs on
# SoftExtended (calc/extended_soft.h), and ln on its portable path.
set(palvenor_bit_cast_compat ${CMAKE_CURRENT_LIST_DIR}/web/bit_cast_compat.h)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${palvenor_bit_cast_compat}>")
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_INCLUDES ${PROJECT_SOURCE_DIR})
set(CMAKE_REQUIRED_FLAGS "-std=c++20 -include ${palvenor_bit_cast_compat}")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
check_cxx_source_compiles("#include \"calc/extended.h\"
int main() { return palvenor::Extended(1.0).Store() == 1.0 ? 0 : 1; }"
                          PALVENOR_HAVE_EXTENDED_BACKEND)
unset(CMAKE_REQUIRED_INCLUDES)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_TRY_COMPILE_TARGET_TYPE)
if(NOT PALVENOR_HAVE_EXTENDED_BACKEND)
  message(FATAL_ERROR "No extended arithmetic for WebAssembly: long double is not the x87 format "
                      "here, and calc/extended.h names no software backend")
endif()

# The window's exchange reports refusals by exception, also across a message box that waits
# for the user: exceptions are caught (emscripten's default is not to), and Asyncify lets C++
# wait inside the modal loops (it unwinds through the invoke_ wrappers of try blocks too).
# A target that sets PALVENOR_NO_EXCEPTIONS is built and linked without them.
set(palvenor_exceptions $<$<NOT:$<BOOL:$<TARGET_PROPERTY:PALVENOR_NO_EXCEPTIONS>>>:-fexceptions>)
add_compile_options(${palvenor_exceptions})
add_link_options(${palvenor_exceptions} -sALLOW_MEMORY_GROWTH=1
                 # The WebAssembly inside the JavaScript: the page works from file://, and Node
                 # (whose fetch refuses a plain path) runs the suites the same way.
                 -sSINGLE_FILE=1)

# GoogleTest without threads: WebAssembly here has none.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
