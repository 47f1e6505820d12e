# What `cmake --install` puts where, and the Debian package built by cpack.
include(GNUInstallDirs)

# One reverse-DNS id (of the game's web site) names the desktop entry, the icons and the metainfo,
# so that desktops and software centres tie the three together.
set(ORLVANE_APP_ID "games.orlvane.Orlvane")
set(ORLVANE_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS orlvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${ORLVANE_PACKAGING_DIR}/${ORLVANE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icons are drawn by tools/gen_assets.py at each size, not scaled from one picture.
foreach(size IN ITEMS 48 64 128 256)
  install(FILES ${ORLVANE_PACKAGING_DIR}/icons/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${ORLVANE_APP_ID}.png)
endforeach()
install(FILES ${ORLVANE_PACKAGING_DIR}/icons/scalable.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${ORLVANE_APP_ID}.svg)

# The metainfo points at the screenshots on the site that serves docs/, whose host is a setting.
configure_file(${ORLVANE_PACKAGING_DIR}/${ORLVANE_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${ORLVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${ORLVANE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${ORLVANE_PACKAGING_DIR}/orlvane.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# Debian package: `cpack -G DEB` in the build folder writes orlvane_<version>_<arch>.deb.
set(ORLVANE_MAINTAINER "Orlvane developers <games@orlvane.games>"
    CACHE STRING "Maintainer named in the Debian package (name <address>)")
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "orlvane")
set(CPACK_PACKAGE_VENDOR "Orlvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://${ORLVANE_TUTORIAL_HOST}/tutorial.html")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORLVANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CPACK_PACKAGE_HOMEPAGE_URL}")
# The extended description; cpack puts the summary above it and indents its lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Uncover every safe cell of a board that hides mines. The board has square or
hexagonal cells, from 12 x 10 up to 48 x 40; the level fixes only the share of
mines. Rule options: a safe first click, automatic flags, question marks,
chords with both mouse buttons, a mine in each row and column, and the counts
of each row's and column's unflagged mines beside the square board. After a
loss the board can be flipped back to before the losing move.")
# dpkg-shlibdeps (package dpkg-dev) names the runtime libraries the binary links: the SDL2 family
# and Boost.Program_options, never their -dev packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# A sanitized binary would drag the sanitizer runtimes in as dependencies; such a build is for the
# tests, not for players. Decided here: cpack reads its file without this project's policies.
set(ORLVANE_CPACK_CHECKS ${PROJECT_BINARY_DIR}/packaging/CPackChecks.cmake)
if(ORLVANE_SANITIZE)
  file(WRITE ${ORLVANE_CPACK_CHECKS}
       "message(FATAL_ERROR \"This build has ORLVANE_SANITIZE on; package a build configured without it.\")\n")
else()
  file(WRITE ${ORLVANE_CPACK_CHECKS} "# A build without sanitizers: nothing to refuse.\n")
endif()
set(CPACK_PROJECT_CONFIG_FILE ${ORLVANE_CPACK_CHECKS})
include(CPack)
