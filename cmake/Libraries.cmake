# The C libraries behind the office's workbooks, the coil tags and their PDF, one target each,
# whatever the platform: palvenor_lib_zlib, palvenor_lib_minizip, palvenor_lib_expat,
# palvenor_lib_xlsxwriter, palvenor_lib_zint, palvenor_lib_hpdf.
# Licences (nothing GPL ships): zlib and minizip (zlib), expat (MIT), libxlsxwriter (BSD-2),
# zint's library (BSD-3), libharu (zlib); res/THIRD-PARTY-NOTICES.txt carries their notices.
# The Linux build links Debian's packages, all but libxlsxwriter. The cross builds (Windows,
# aarch64, WebAssembly) link the same versions built from Debian's sources for that target into
# PALVENOR_LIBRARY_PREFIX (scripts/build-libraries.sh; the Makefile's cross targets run it), as
# static libraries. libxlsxwriter is built that way on Linux too, so that every platform writes
# the same workbooks (numbers that read back exactly, the fastest deflate: the script says
# why): configuring runs the script for it into PALVENOR_LIBRARY_PREFIX, by default the
# environment's PALVENOR_LINUX_LIBRARY_PREFIX (the Makefile's: one for all its Linux build
# folders) or else <build dir>/libraries; it returns at once when that prefix is up to date.
set(PALVENOR_LIBRARY_PREFIX "" CACHE PATH
    "Where the C libraries built from Debian's sources are installed (include/, lib/)")
if(CMAKE_CROSSCOMPILING AND NOT PALVENOR_LIBRARY_PREFIX)
  message(FATAL_ERROR "A cross build needs its C libraries: run scripts/build-libraries.sh "
                      "windows|arm64|web PREFIX and configure with -DPALVENOR_LIBRARY_PREFIX=PREFIX")
endif()
if(NOT CMAKE_CROSSCOMPILING)
  if(NOT PALVENOR_LIBRARY_PREFIX)
    set(prefix ${CMAKE_BINARY_DIR}/libraries)
    if(DEFINED ENV{PALVENOR_LINUX_LIBRARY_PREFIX})
      set(prefix $ENV{PALVENOR_LINUX_LIBRARY_PREFIX})
    endif()
    set(PALVENOR_LIBRARY_PREFIX ${prefix} CACHE PATH
        "Where the C libraries built from Debian's sources are installed (include/, lib/)" FORCE)
  endif()
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/build-libraries.sh linux
                          ${PALVENOR_LIBRARY_PREFIX} RESULT_VARIABLE palvenor_libraries_status)
  if(NOT palvenor_libraries_status EQUAL 0)
    message(FATAL_ERROR "scripts/build-libraries.sh linux ${PALVENOR_LIBRARY_PREFIX} failed")
  endif()
endif()

function(palvenor_library name)
  # BUILT_ON_LINUX: from PALVENOR_LIBRARY_PREFIX on Linux as well.
  cmake_parse_arguments(ARG "BUILT_ON_LINUX" "HEADER" "NAMES;LINK;STATIC_DEFINITIONS" ${ARGN})
  # Imported, so that CMake knows what each library needs and puts a static library before
  # those it uses on the link line.
  add_library(palvenor_lib_${name} UNKNOWN IMPORTED)
  # Found again each time, so that a build folder configured before follows a change of place.
  unset(PALVENOR_${name}_LIBRARY CACHE)
  unset(PALVENOR_${name}_INCLUDE CACHE)
  set(hints)
  if(CMAKE_CROSSCOMPILING OR ARG_BUILT_ON_LINUX)
    set(hints HINTS ${PALVENOR_LIBRARY_PREFIX}/lib ${PALVENOR_LIBRARY_PREFIX}/include NO_DEFAULT_PATH
              NO_CMAKE_FIND_ROOT_PATH)
    # Declarations for linking the static library rather than a DLL's imports.
    target_compile_definitions(palvenor_lib_${name} INTERFACE ${ARG_STATIC_DEFINITIONS})
  endif()
  find_library(PALVENOR_${name}_LIBRARY NAMES ${ARG_NAMES} ${hints} REQUIRED)
  find_path(PALVENOR_${name}_INCLUDE ${ARG_HEADER} ${hints} REQUIRED)
  set_target_properties(palvenor_lib_${name} PROPERTIES IMPORTED_LOCATION ${PALVENOR_${name}_LIBRARY})
  target_link_libraries(palvenor_lib_${name} INTERFACE ${ARG_LINK})
  target_include_directories(palvenor_lib_${name} INTERFACE ${PALVENOR_${name}_INCLUDE})
endfunction()

palvenor_library(zlib HEADER zlib.h NAMES z zlib zlibstatic)
palvenor_library(minizip HEADER minizip/unzip.h NAMES minizip LINK palvenor_lib_zlib)
palvenor_library(expat HEADER expat.h NAMES expat STATIC_DEFINITIONS XML_STATIC)
palvenor_library(xlsxwriter BUILT_ON_LINUX HEADER xlsxwriter.h NAMES xlsxwriter
                 LINK palvenor_lib_minizip)
# zint.h and hpdf.h declare DLL imports only when asked to (ZINT_DLL, HPDF_DLL): nothing to
# define for their static libraries.
palvenor_library(zint HEADER zint.h NAMES zint zint-static)
palvenor_library(hpdf HEADER hpdf.h NAMES hpdf LINK palvenor_lib_zlib)
