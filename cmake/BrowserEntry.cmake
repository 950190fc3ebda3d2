# Run by `cmake --install` and CPack (cmake/Install.cmake): writes and installs the desktop entry
# that opens the installed browser page. The entry must name the page by its full path, and that
# is known only now: /usr in the Debian package, the --prefix of an installation elsewhere.
# Set by the caller: PALVENOR_ENTRY_TEMPLATE, PALVENOR_ENTRY_WORK (a scratch file),
# PALVENOR_ENTRY_DATADIR (the data folder, relative to the prefix or absolute).

if(IS_ABSOLUTE "${PALVENOR_ENTRY_DATADIR}")
  set(palvenor_data "${PALVENOR_ENTRY_DATADIR}")
else()
  set(palvenor_data "${CMAKE_INSTALL_PREFIX}/${PALVENOR_ENTRY_DATADIR}")
endif()
set(palvenor_page "${palvenor_data}/palvenor/palvenor.html")

# Exec has no way to say a line break or a tab inside an argument.
if(palvenor_page MATCHES "[\n\r\t]")
  message(FATAL_ERROR "The browser page's path holds a line break or a tab: ${palvenor_page}")
endif()
# Exec's own quoting first (double quotes; " ` $ \ behind a backslash), then the value's
# escaping, which doubles every backslash; % starts a field code unless doubled.
string(REPLACE "\\" "\\\\" arg "${palvenor_page}")
string(REPLACE "\"" "\\\"" arg "${arg}")
string(REPLACE "`" "\\`" arg "${arg}")
string(REPLACE "$" "\\$" arg "${arg}")
string(REPLACE "\\" "\\\\" arg "${arg}")
string(REPLACE "%" "%%" arg "${arg}")
set(PALVENOR_PAGE_EXEC_ARG "\"${arg}\"")

configure_file("${PALVENOR_ENTRY_TEMPLATE}" "${PALVENOR_ENTRY_WORK}" @ONLY)
file(INSTALL "${PALVENOR_ENTRY_WORK}" DESTINATION "${palvenor_data}/applications"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
