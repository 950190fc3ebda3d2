# The identifiers of res/resource.h and numtext/input_limits.h for what cannot include C++: the
# Windows resource script, the page's JavaScript and the shell tests all read them from here.
# Each identifier is a line `inline constexpr int NAME = NUMBER;`; any other form of an ID...
# line stops the configuration rather than leaving a name out.

# Cached, so palvenor_resource_ids() finds them from any folder, not only from res/.
set(PALVENOR_RESOURCE_HEADERS ${CMAKE_CURRENT_LIST_DIR}/resource.h
                              ${CMAKE_CURRENT_LIST_DIR}/../numtext/input_limits.h
    CACHE INTERNAL "the headers the identifiers are read from")

# Sets PALVENOR_RESOURCE_NAMES (in the headers' order) and PALVENOR_ID_<NAME> for each name in
# the caller's scope.
function(palvenor_resource_ids)
  set(names)
  foreach(header ${PALVENOR_RESOURCE_HEADERS})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
    file(STRINGS ${header} lines REGEX "^inline constexpr int ID")
    foreach(line ${lines})
      if(NOT line MATCHES "^inline constexpr int (ID[A-Z0-9_]*) = (-?[0-9]+);")
        message(FATAL_ERROR "${header}: not NAME = NUMBER: ${line}")
      endif()
      list(APPEND names ${CMAKE_MATCH_1})
      set(PALVENOR_ID_${CMAKE_MATCH_1} ${CMAKE_MATCH_2} PARENT_SCOPE)
    endforeach()
  endforeach()
  set(PALVENOR_RESOURCE_NAMES ${names} PARENT_SCOPE)
endfunction()

# Writes the identifiers into dir: resource_ids.h (#define, for the resource script),
# resource_ids.js (PalvenorIds.NAME, for the page's scripts) and resource_ids.sh (NAME=NUMBER,
# for the shell tests). A file is rewritten only when its text changes.
function(palvenor_write_resource_ids dir)
  palvenor_resource_ids()
  set(header "// Generated from res/resource.h and numtext/input_limits.h. Do not edit.\n")
  set(script "// Generated from res/resource.h and numtext/input_limits.h. Do not edit.\n")
  string(APPEND script "var PalvenorIds = Object.freeze({\n")
  set(shell "# Generated from res/resource.h and numtext/input_limits.h. Do not edit.\n")
  foreach(name ${PALVENOR_RESOURCE_NAMES})
    set(value ${PALVENOR_ID_${name}})
    string(APPEND header "#ifndef ${name}\n#define ${name} ${value}\n#endif\n")
    string(APPEND script "  ${name}: ${value},\n")
    string(APPEND shell "${name}=${value}\n")
  endforeach()
  string(APPEND script "});\n")
  file(CONFIGURE OUTPUT ${dir}/resource_ids.h CONTENT "${header}" @ONLY)
  file(CONFIGURE OUTPUT ${dir}/resource_ids.js CONTENT "${script}" @ONLY)
  file(CONFIGURE OUTPUT ${dir}/resource_ids.sh CONTENT "${shell}" @ONLY)
endfunction()
