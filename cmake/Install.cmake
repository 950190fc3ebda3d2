# What `cmake --install` puts in place, the icon theme rendered at build time, and the
# Debian package (`make package`).

set(PALVENOR_APP_ID org.palvenor.Palvenor)

set(PALVENOR_WEB_PAGE "" CACHE FILEPATH
    "The browser page (make web) that the package carries as well; empty: none")
if(PALVENOR_WEB_PAGE AND NOT EXISTS "${PALVENOR_WEB_PAGE}")
  message(FATAL_ERROR "PALVENOR_WEB_PAGE names ${PALVENOR_WEB_PAGE}, which is not there: "
                      "build it with `make web`, or set it empty to package without the page")
endif()

set(PALVENOR_SCREENSHOT_URL "https://www.palvenor.example/screenshots/window.png"
    CACHE STRING "Address of the screenshot named in the AppStream metadata")

# Man pages go in compressed, as Debian wants them; -n keeps the package reproducible.
function(palvenor_install_man page)
  set(gz ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/res/man/${page} > ${gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/res/man/${page})
  add_custom_target(man_${page} ALL DEPENDS ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# Debian wants 0755 directories whatever the umask of whoever builds the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS palvenor-calc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
palvenor_install_man(palvenor-calc.1)

# The copyright notice and the changelog name the maker of this build.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/palvenor)
configure_file(cmake/debian/copyright.in ${PROJECT_BINARY_DIR}/doc/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/doc/copyright DESTINATION ${doc_dir})
# The C libraries' notices (cmake/Libraries.cmake), as the Windows edition carries them.
install(FILES res/THIRD-PARTY-NOTICES.txt DESTINATION ${doc_dir})
configure_file(cmake/debian/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
  COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/doc/changelog > ${PROJECT_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog)
add_custom_target(changelog_gz ALL DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.gz DESTINATION ${doc_dir})

if(TARGET palvenor)
  install(TARGETS palvenor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  palvenor_install_man(palvenor.1)
  install(FILES res/${PALVENOR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

  # The settings go into XML text: escape what XML reserves.
  foreach(setting MAKER_NAME MAKER_WEB SCREENSHOT_URL)
    string(REPLACE "&" "&amp;" escaped "${PALVENOR_${setting}}")
    string(REPLACE "<" "&lt;" escaped "${escaped}")
    string(REPLACE ">" "&gt;" PALVENOR_${setting}_XML "${escaped}")
  endforeach()
  configure_file(res/${PALVENOR_APP_ID}.metainfo.xml.in
                 ${PROJECT_BINARY_DIR}/${PALVENOR_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${PALVENOR_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  set(icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES res/palvenor_icon.svg DESTINATION ${icon_dir}/scalable/apps
          RENAME ${PALVENOR_APP_ID}.svg)

  set(icon_pngs)
  foreach(size 32 48 64 128 256)
    set(png ${PROJECT_BINARY_DIR}/icons/${size}/${PALVENOR_APP_ID}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}
      COMMAND render_svg ${PROJECT_SOURCE_DIR}/res/palvenor_icon.svg ${png} ${size}
      DEPENDS render_svg ${PROJECT_SOURCE_DIR}/res/palvenor_icon.svg
      COMMENT "Rendering the ${size}x${size} icon")
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${icon_dir}/${size}x${size}/apps)
  endforeach()
  add_custom_target(icon_pngs ALL DEPENDS ${icon_pngs})

  # The browser page, when given (the Makefile's `package` builds it with `make web`), and an
  # entry of its own in the menu that opens it in the user's default browser.
  if(PALVENOR_WEB_PAGE)
    install(FILES ${PALVENOR_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/palvenor
            RENAME palvenor.html)
    install(CODE "
      set(PALVENOR_ENTRY_TEMPLATE \"${PROJECT_SOURCE_DIR}/res/${PALVENOR_APP_ID}.Browser.desktop.in\")
      set(PALVENOR_ENTRY_WORK \"${PROJECT_BINARY_DIR}/browser-entry/${PALVENOR_APP_ID}.Browser.desktop\")
      set(PALVENOR_ENTRY_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
    install(SCRIPT cmake/BrowserEntry.cmake)
    install(FILES cmake/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
            RENAME palvenor)
  endif()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME palvenor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${PALVENOR_MAKER_NAME} <${PALVENOR_MAKER_EMAIL}>")
set(CPACK_PACKAGE_VENDOR "${PALVENOR_MAKER_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "length and weight of coils of steel sheet")
# CPack puts the summary above this and indents each line by one space; a line already
# indented would be shown verbatim.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "PALVENOR computes how many metres of sheet a coil of steel holds and what it
weighs, from its outer and inner diameter, its width and the sheet thickness.")
if(TARGET palvenor AND PALVENOR_WEB_PAGE)
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "
It comes as a desktop calculator (palvenor), the same calculator as a page for
the web browser (PALVENOR in the browser), and a batch calculator for CSV lists
(palvenor-calc).")
else()
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "
It comes as a desktop calculator (palvenor) and a batch calculator for CSV
lists (palvenor-calc).")
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${PALVENOR_MAKER_WEB}/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the X11 platform plugin and the
# stand-in for the window's font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
# The page's entry opens it with xdg-open.
if(TARGET palvenor AND PALVENOR_WEB_PAGE)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", xdg-utils")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
include(CPack)
