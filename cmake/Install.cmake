# What `cmake --install` puts where, and the Debian package built by cpack.
#
# Three install components: the files both share (Unspecified), the prefix layout of `cmake --install`
# (Prefix: bin/, the plain manual page, the licence texts) and the Debian layout (Debian: /usr/games,
# the gzipped manual page, the copyright file and changelog.Debian.gz). Debian is left out of a plain
# `cmake --install`; the package installs Unspecified and Debian only.
include(GNUInstallDirs)

# One reverse-DNS id (of the game's web site) names the desktop entry, the icons and the metainfo,
# so that desktops and software centres tie the three together.
set(ORLVANE_APP_ID "games.orlvane.Orlvane")
set(ORLVANE_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
# GNUInstallDirs would name the folder after the project, Orlvane; packages use the package name.
set(ORLVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/orlvane)

set(ORLVANE_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR}
    CACHE STRING "Folder, under the prefix, of the executable that cmake --install installs")
# Debian puts games in /usr/games; its PATH has that folder, so the desktop entry's Exec=orlvane
# finds the game either way.
set(ORLVANE_DEB_BINDIR games CACHE STRING "Folder, under /usr, of the executable in the Debian package")

install(TARGETS orlvane RUNTIME DESTINATION ${ORLVANE_INSTALL_BINDIR} COMPONENT Prefix)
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

# The tutorial is readable without the web site: the same page and pictures, installed.
install(FILES ${PROJECT_SOURCE_DIR}/docs/tutorial.html DESTINATION ${ORLVANE_DOC_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/images DESTINATION ${ORLVANE_DOC_DIR}
        FILES_MATCHING PATTERN "*.png")

# The licence texts, for the prefix; the package gives them all in its copyright file instead, as
# Debian wants (lintian reports licence files beside it).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/assets/assets/LICENSE-LiberationSans.txt
              ${PROJECT_SOURCE_DIR}/assets/assets/LICENSE-TeXGyreAdventor.txt
        DESTINATION ${ORLVANE_DOC_DIR} COMPONENT Prefix)

install(FILES ${ORLVANE_PACKAGING_DIR}/orlvane.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT Prefix)

set(ORLVANE_MAINTAINER "Orlvane developers <games@orlvane.games>"
    CACHE STRING "Maintainer named in the Debian package and its changelog (name <address>)")

# The Debian layout, for the package only (Linux: it needs sh and gzip at build time).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  install(TARGETS orlvane RUNTIME DESTINATION ${ORLVANE_DEB_BINDIR} COMPONENT Debian EXCLUDE_FROM_ALL)
  # strip alone leaves the compiler's .comment and the .note section; Debian's own packages drop
  # both (as dh_strip does), and lintian reports a binary that keeps them.
  install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment
                                        --remove-section=.note
                                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ORLVANE_DEB_BINDIR}/orlvane\"
                                RESULT_VARIABLE strip_status)
                if(NOT strip_status EQUAL 0)
                  message(FATAL_ERROR \"Stripping the packaged orlvane failed: \${strip_status}\")
                endif()"
          COMPONENT Debian EXCLUDE_FROM_ALL)

  # Debian's documentation files: compressed with gzip -9n (no name, no time stamp, so the same
  # sources give the same package), built with the game.
  configure_file(${ORLVANE_PACKAGING_DIR}/debian/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog.Debian
                 @ONLY)
  set(ORLVANE_DEB_GZIPPED "")
  foreach(pair IN ITEMS "${ORLVANE_PACKAGING_DIR}/orlvane.6|orlvane.6.gz"
                        "${PROJECT_BINARY_DIR}/packaging/changelog.Debian|changelog.Debian.gz")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 in)
    list(GET pair 1 out)
    set(out ${PROJECT_BINARY_DIR}/packaging/${out})
    add_custom_command(OUTPUT ${out}
                       COMMAND sh -c "gzip -9n <\"$1\" >\"$2\"" sh ${in} ${out}
                       DEPENDS ${in}
                       COMMENT "Compressing ${out}"
                       VERBATIM)
    list(APPEND ORLVANE_DEB_GZIPPED ${out})
  endforeach()
  add_custom_target(orlvane_deb_docs ALL DEPENDS ${ORLVANE_DEB_GZIPPED})
  install(FILES ${PROJECT_BINARY_DIR}/packaging/orlvane.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
          COMPONENT Debian EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz ${ORLVANE_PACKAGING_DIR}/debian/copyright
          DESTINATION ${ORLVANE_DOC_DIR} COMPONENT Debian EXCLUDE_FROM_ALL)
  # The tutorial registered with doc-base, so that documentation browsers list it.
  install(FILES ${ORLVANE_PACKAGING_DIR}/debian/doc-base DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base
          RENAME orlvane.orlvane-tutorial COMPONENT Debian EXCLUDE_FROM_ALL)
  # The tags lintian may not judge right for this package, each with its reason.
  install(FILES ${ORLVANE_PACKAGING_DIR}/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME orlvane COMPONENT Debian EXCLUDE_FROM_ALL)
endif()

# Debian package: `cpack -G DEB` in the build folder writes orlvane_<version>-<release>_<arch>.deb.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "orlvane")
set(CPACK_PACKAGE_VENDOR "Orlvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://${ORLVANE_TUTORIAL_HOST}/tutorial.html")
# A Debian revision makes the package non-native, which is what a changelog.Debian.gz belongs to.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORLVANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CPACK_PACKAGE_HOMEPAGE_URL}")
# The extended description; cpack puts the summary above it and indents its lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Uncover every safe cell of a board that hides mines. The board has square or
hexagonal cells, from 12 x 10 up to 48 x 40; the level fixes only the share of
mines. Rule options: a safe first click, automatic flags, question marks,
chords with both mouse buttons, at least one of the mines in every row and
column, and the counts of each row's and column's unflagged mines beside the
square board. After a loss the board can be flipped back to before the losing
move.")
# dpkg-shlibdeps (package dpkg-dev) names the runtime libraries the binary links: the SDL2 family
# and Boost.Program_options, never their -dev packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL draws the window's title bar and borders under a native Wayland session through a libdecor
# plugin, which SDL loads at run time and so dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo")
set(CPACK_STRIP_FILES ON)
# A sanitized binary would drag the sanitizer runtimes in as dependencies; such a build is for the
# tests, not for players. Decided here: cpack reads its file without this project's policies.
set(ORLVANE_CPACK_CHECKS ${PROJECT_BINARY_DIR}/packaging/CPackChecks.cmake)
if(ORLVANE_SANITIZE OR ORLVANE_TSAN)
  if(ORLVANE_SANITIZE)
    set(sanitizer ORLVANE_SANITIZE)
  else()
    set(sanitizer ORLVANE_TSAN)
  endif()
  file(WRITE ${ORLVANE_CPACK_CHECKS}
       "message(FATAL_ERROR \"This build has ${sanitizer} on; package a build configured without it.\")\n")
else()
  file(WRITE ${ORLVANE_CPACK_CHECKS} "# A build without sanitizers: nothing to refuse.\n")
endif()
# cpack reads the file once per generator: the Debian package takes the shared files and the Debian
# layout, never the Prefix component; other generators keep their default, every component.
file(APPEND ${ORLVANE_CPACK_CHECKS}
     "if(CPACK_GENERATOR STREQUAL \"DEB\")\n"
     "  set(CPACK_INSTALL_CMAKE_PROJECTS \"${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/;"
     "${PROJECT_BINARY_DIR};${PROJECT_NAME};Debian;/\")\n"
     "endif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${ORLVANE_CPACK_CHECKS})
include(CPack)
