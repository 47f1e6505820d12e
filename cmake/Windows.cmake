# The Windows build: one static orlvane.exe with its icon and version information, and what
# `cpack` packs for Windows: a ZIP and a 64-bit NSIS installer (Linux has cmake/Install.cmake).

enable_language(RC)

# Everything static (libstdc++, libgcc, winpthreads, the SDL family): the .exe needs no DLL that
# Windows itself does not ship. SetProcessDpiAwareness is looked up at run time, not imported from
# shcore.dll, which Windows 7 lacks.
target_link_options(orlvane PRIVATE -static)

# The copyright line of the licence, for the version information of the program and the installer.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE ORLVANE_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
set(ORLVANE_WINDOWS_ICON ${PROJECT_SOURCE_DIR}/packaging/icons/orlvane.ico)
set(ORLVANE_WINDOWS_MANIFEST ${PROJECT_BINARY_DIR}/orlvane.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/orlvane.manifest.in ${ORLVANE_WINDOWS_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/orlvane.rc.in ${PROJECT_BINARY_DIR}/orlvane.rc @ONLY)
target_sources(orlvane PRIVATE ${PROJECT_BINARY_DIR}/orlvane.rc)
set_property(SOURCE ${PROJECT_BINARY_DIR}/orlvane.rc APPEND PROPERTY OBJECT_DEPENDS ${ORLVANE_WINDOWS_ICON}
                                                                                    ${ORLVANE_WINDOWS_MANIFEST})

# Texts for Windows users: CR LF line ends, a .txt name that Notepad opens.
set(ORLVANE_WIN_DOCS ${PROJECT_BINARY_DIR}/windows-docs)
function(orlvane_crlf_copy source destination)
  file(READ "${source}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${destination}" "${text}")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
endfunction()
file(REMOVE_RECURSE ${ORLVANE_WIN_DOCS})
# The player's README (the developers' README.md is about building the game), and the game's own
# licence under a name Notepad opens.
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${ORLVANE_WIN_DOCS}/README.lf.txt @ONLY)
orlvane_crlf_copy(${ORLVANE_WIN_DOCS}/README.lf.txt ${ORLVANE_WIN_DOCS}/README.txt)
file(REMOVE ${ORLVANE_WIN_DOCS}/README.lf.txt)
orlvane_crlf_copy(${PROJECT_SOURCE_DIR}/LICENSE ${ORLVANE_WIN_DOCS}/LICENSE.txt)
# The fonts' licences, the libraries' (collected by tools/windows.sh beside them) and the
# runtime's that the static link puts into the .exe.
file(GLOB font_licences ${PROJECT_SOURCE_DIR}/assets/assets/LICENSE-*.txt)
set(licences ${font_licences})
if(ORLVANE_WIN64_PREFIX)
  file(GLOB lib_licences ${ORLVANE_WIN64_PREFIX}/licenses/*)
  list(APPEND licences ${lib_licences})
endif()
foreach(licence IN LISTS licences)
  get_filename_component(name "${licence}" NAME_WE)
  orlvane_crlf_copy("${licence}" "${ORLVANE_WIN_DOCS}/licenses/${name}.txt")
endforeach()
if(EXISTS /usr/share/doc/mingw-w64-common/copyright)
  orlvane_crlf_copy(/usr/share/doc/mingw-w64-common/copyright ${ORLVANE_WIN_DOCS}/licenses/mingw-w64-runtime.txt)
endif()

file(GLOB shipped RELATIVE ${ORLVANE_WIN_DOCS}/licenses ${ORLVANE_WIN_DOCS}/licenses/*.txt)
list(SORT shipped)
list(JOIN shipped "\r\n  " shipped)
file(WRITE ${ORLVANE_WIN_DOCS}/NOTICE.txt
     "Orlvane is built with SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, FreeType, Boost.Program_options\r\n"
     "and the MinGW-w64 runtime, and embeds the Liberation Sans and TeX Gyre Adventor fonts.\r\n"
     "Their licences are installed in the licenses folder beside orlvane.exe:\r\n  ${shipped}\r\n"
     "Orlvane itself is under the MIT licence in LICENSE.txt.\r\n")
install(FILES ${ORLVANE_WIN_DOCS}/NOTICE.txt DESTINATION licenses)
# The installer's licence page: the game's licence, then the third-party notices.
file(READ ${ORLVANE_WIN_DOCS}/LICENSE.txt game_licence)
file(READ ${ORLVANE_WIN_DOCS}/NOTICE.txt notices)
file(WRITE ${ORLVANE_WIN_DOCS}/licence-page.txt "${game_licence}\r\n\r\nThird-party licences\r\n\r\n${notices}")

# Only what Windows uses: no desktop entry, icon folders, metainfo or manual page. The tutorial
# stands in for the manual page.
install(TARGETS orlvane RUNTIME DESTINATION .)
install(FILES ${ORLVANE_WIN_DOCS}/README.txt ${ORLVANE_WIN_DOCS}/LICENSE.txt ${PROJECT_SOURCE_DIR}/docs/tutorial.html
        DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/images DESTINATION .)
install(DIRECTORY ${ORLVANE_WIN_DOCS}/licenses DESTINATION .)

set(CPACK_GENERATOR "ZIP;NSIS")
set(CPACK_PACKAGE_NAME "Orlvane")
set(CPACK_PACKAGE_VENDOR "Orlvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://${ORLVANE_TUTORIAL_HOST}/tutorial.html")
set(CPACK_SYSTEM_NAME "win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Orlvane")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Orlvane")
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "Orlvane")
# The name in the installer's title: "Orlvane 0.1 Setup".
set(CPACK_NSIS_PACKAGE_NAME "Orlvane ${PROJECT_VERSION}")
set(CPACK_NSIS_MUI_ICON "${ORLVANE_WINDOWS_ICON}")
set(CPACK_NSIS_MUI_UNIICON "${ORLVANE_WINDOWS_ICON}")
set(CPACK_NSIS_URL_INFO_ABOUT "${CPACK_PACKAGE_HOMEPAGE_URL}")
set(CPACK_RESOURCE_FILE_LICENSE ${ORLVANE_WIN_DOCS}/licence-page.txt)
# The installer's script is the game's own (cmake/NSIS.template.in), found through the module path;
# these reach it through CPack's configuration, which passes on only CPACK_ names.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_ORLVANE_COPYRIGHT "${ORLVANE_COPYRIGHT}")
set(CPACK_ORLVANE_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
set(CPACK_ORLVANE_HEADER_BITMAP "${PROJECT_SOURCE_DIR}/packaging/icons/installer-header.bmp")
set(CPACK_ORLVANE_SIDE_BITMAP "${PROJECT_SOURCE_DIR}/packaging/icons/installer-side.bmp")
# makensis builds a 32-bit installer unless told its target: the wrapper adds the 64-bit one
# before the script (a single argument with a space, which CPack's own options cannot carry).
if(NOT CMAKE_HOST_WIN32)
  find_program(ORLVANE_MAKENSIS makensis)
  if(ORLVANE_MAKENSIS)
    set(wrapper ${PROJECT_BINARY_DIR}/makensis-amd64)
    file(WRITE ${wrapper}
         "#!/bin/sh\ncase \"$1\" in -VERSION|/VERSION) exec \"${ORLVANE_MAKENSIS}\" \"$@\";; esac\n"
         "exec \"${ORLVANE_MAKENSIS}\" \"-XTarget amd64-unicode\" \"$@\"\n")
    file(CHMOD ${wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                      WORLD_READ WORLD_EXECUTE)
    set(CPACK_NSIS_EXECUTABLE ${wrapper})
  endif()
endif()
include(CPack)
