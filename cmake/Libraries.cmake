# The C libraries behind the office's workbooks, the coil tags and their PDF, one target each,
# whatever the platform: palvenor_lib_zlib, palvenor_lib_minizip, palvenor_lib_expat,
# palvenor_lib_xlsxwriter, palvenor_lib_zint, palvenor_lib_hpdf.
# Licences (nothing GPL ships): zlib and minizip (zlib), expat (MIT), libxlsxwriter (BSD-2),
# zint's library (BSD-3), libharu (zlib); res/THIRD-PARTY-NOTICES.txt carries their notices.
# The Linux build links Debian's packages. The cross builds (Windows, aarch64, WebAssembly) link
# the same versions built from Debian's sources for that target into PALVENOR_LIBRARY_PREFIX
# (scripts/build-libraries.sh; the Makefile's cross targets run it), as static libraries.
set(PALVENOR_LIBRARY_PREFIX "" CACHE PATH
    "Where the cross-built C libraries are installed (include/, lib/); empty: the system's")
if(CMAKE_CROSSCOMPILING AND NOT PALVENOR_LIBRARY_PREFIX)
  message(FATAL_ERROR "A cross build needs its C libraries: run scripts/build-libraries.sh "
                      "windows|arm64|web PREFIX and configure with -DPALVENOR_LIBRARY_PREFIX=PREFIX")
endif()

function(palvenor_library name)
  cmake_parse_arguments(ARG "" "HEADER" "NAMES;LINK;STATIC_DEFINITIONS" ${ARGN})
  # Imported, so that CMake knows what each library needs and puts a static library before
  # those it uses on the link line.
  add_library(palvenor_lib_${name} UNKNOWN IMPORTED)
  set(hints)
  if(PALVENOR_LIBRARY_PREFIX)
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
palvenor_library(xlsxwriter HEADER xlsxwriter.h NAMES xlsxwriter LINK palvenor_lib_minizip)
# zint.h and hpdf.h declare DLL imports only when asked to (ZINT_DLL, HPDF_DLL): nothing to
# define for their static libraries.
palvenor_library(zint HEADER zint.h NAMES zint zint-static)
palvenor_library(hpdf HEADER hpdf.h NAMES hpdf LINK palvenor_lib_zlib)
