# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix threads variant, which C++'s
# std::thread and the static libstdc++ need). ORLVANE_WIN64_PREFIX names the folder of the static
# libraries that tools/windows.sh builds; it is searched instead of the build machine's folders.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORLVANE_WIN64_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORLVANE_WIN64_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORLVANE_WIN64_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORLVANE_WIN64_TRIPLET}-windres)
set(CMAKE_AR ${ORLVANE_WIN64_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${ORLVANE_WIN64_TRIPLET}-ranlib CACHE FILEPATH "")

# try_compile re-reads this file in a fresh project: pass the prefix on through the environment.
if(ORLVANE_WIN64_PREFIX)
  set(ENV{ORLVANE_WIN64_PREFIX} "${ORLVANE_WIN64_PREFIX}")
elseif(DEFINED ENV{ORLVANE_WIN64_PREFIX})
  set(ORLVANE_WIN64_PREFIX "$ENV{ORLVANE_WIN64_PREFIX}")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${ORLVANE_WIN64_TRIPLET} ${ORLVANE_WIN64_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(ORLVANE_WIN64_PREFIX)
  # pkg-config sees only the cross libraries' files, never the build machine's.
  set(ENV{PKG_CONFIG_LIBDIR} "${ORLVANE_WIN64_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
  # Boost.Program_options is a bare static archive (no CMake package of its own).
  set(Boost_NO_BOOST_CMAKE ON)
  set(Boost_USE_STATIC_LIBS ON)
  set(Boost_INCLUDE_DIR "${ORLVANE_WIN64_PREFIX}/include" CACHE PATH "")
  set(Boost_PROGRAM_OPTIONS_LIBRARY_RELEASE "${ORLVANE_WIN64_PREFIX}/lib/libboost_program_options.a"
      CACHE FILEPATH "")
endif()
