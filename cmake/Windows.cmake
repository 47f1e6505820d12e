# The Windows build: one static orlvane.exe with its icon and version information, and what
# `cpack` packs for Windows: a ZIP and a 64-bit NSIS installer (Linux has cmake/Install.cmake).

enable_language(RC)

# Everything static (libstdc++, libgcc, winpthreads, the SDL family): the .exe needs no DLL that
# Windows itself does not ship. shcore holds SetProcessDpiAwareness.
target_link_libraries(orlvane_app PUBLIC shcore)
target_link_options(orlvane PRIVATE -static)

set(ORLVANE_WINDOWS_ICON ${PROJECT_SOURCE_DIR}/packaging/icons/orlvane.ico)
configure_file(${CMAKE_CURRENT_LIST_DIR}/orlvane.rc.in ${PROJECT_BINARY_DIR}/orlvane.rc @ONLY)
target_sources(orlvane PRIVATE ${PROJECT_BINARY_DIR}/orlvane.rc)
set_property(SOURCE ${PROJECT_BINARY_DIR}/orlvane.rc APPEND PROPERTY OBJECT_DEPENDS ${ORLVANE_WINDOWS_ICON})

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
orlvane_crlf_copy(${PROJECT_SOURCE_DIR}/README.md ${ORLVANE_WIN_DOCS}/README.txt)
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
     "Their licences are installed in the licenses folder beside orlvane.exe:\r\n  ${shipped}\r\n")
install(FILES ${ORLVANE_WIN_DOCS}/NOTICE.txt DESTINATION licenses)

# Only what Windows uses: no desktop entry, icon folders, metainfo or manual page.
install(TARGETS orlvane RUNTIME DESTINATION .)
install(FILES ${ORLVANE_WIN_DOCS}/README.txt DESTINATION .)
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
# Start-menu shortcut "Orlvane" to orlvane.exe.
set(CPACK_PACKAGE_EXECUTABLES "orlvane;Orlvane")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "Orlvane")
set(CPACK_NSIS_PACKAGE_NAME "Orlvane")
set(CPACK_NSIS_INSTALLED_ICON_NAME "orlvane.exe")
set(CPACK_NSIS_MUI_ICON "${ORLVANE_WINDOWS_ICON}")
set(CPACK_NSIS_MUI_UNIICON "${ORLVANE_WINDOWS_ICON}")
set(CPACK_NSIS_URL_INFO_ABOUT "${CPACK_PACKAGE_HOMEPAGE_URL}")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The installer's licence page names the parts and their licences (CPack would show its own).
set(CPACK_RESOURCE_FILE_LICENSE ${ORLVANE_WIN_DOCS}/NOTICE.txt)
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
