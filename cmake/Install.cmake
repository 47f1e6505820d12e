# What `cmake --install` puts where, and the Debian package built by cpack.
include(GNUInstallDirs)
install(TARGETS orlvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
