# Embeds the asset table: one generated source per asset (so editing one file rebuilds one object)
# and an index that is rewritten only when the list of paths changes.
include(${CMAKE_CURRENT_LIST_DIR}/asset_list.cmake)

function(orlvane_embed_assets target asset_root)
  set(missing "")
  foreach(path IN LISTS ORLVANE_ASSET_PATHS)
    if(NOT EXISTS "${asset_root}/${path}")
      list(APPEND missing "${path}")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " names)
    message(FATAL_ERROR "Missing asset file(s) under ${asset_root}:\n  ${names}")
  endif()

  # The embedder runs during the build, so it is built for the build machine: when cross-compiling
  # the target's compiler would make a program this machine cannot run.
  if(CMAKE_CROSSCOMPILING)
    find_program(ORLVANE_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(embedder ${CMAKE_CURRENT_BINARY_DIR}/host/orlvane_embed_asset)
    add_custom_command(
      OUTPUT ${embedder}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/host
      COMMAND ${ORLVANE_HOST_CXX} -std=c++17 -O2 -o ${embedder} ${PROJECT_SOURCE_DIR}/tools/embed_asset.cpp
      DEPENDS ${PROJECT_SOURCE_DIR}/tools/embed_asset.cpp
      COMMENT "Building the asset embedder for the build machine"
      VERBATIM)
  else()
    add_executable(orlvane_embed_asset ${PROJECT_SOURCE_DIR}/tools/embed_asset.cpp)
    set(embedder orlvane_embed_asset)
  endif()
  set(gen_dir ${CMAKE_CURRENT_BINARY_DIR}/embedded)
  set(decls "")
  set(entries "")
  set(sources "")
  set(index 0)
  foreach(path IN LISTS ORLVANE_ASSET_PATHS)
    set(sym "orlvane_asset_${index}")
    set(out "${gen_dir}/asset_${index}.cpp")
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${embedder} "${asset_root}/${path}" ${out} ${sym}
      DEPENDS "${asset_root}/${path}" ${embedder}
      COMMENT "Embedding ${path}"
      VERBATIM)
    list(APPEND sources ${out})
    string(APPEND decls "extern const unsigned char ${sym}[];\nextern const std::size_t ${sym}_size;\n")
    string(APPEND entries "    {\"${path}\", ${sym}_size, ${sym}},\n")
    math(EXPR index "${index} + 1")
  endforeach()

  list(LENGTH ORLVANE_ASSET_PATHS count)
  set(index_text "// Generated index of the embedded assets; do not edit.\n#include \"gfx/assets.h\"\n\n${decls}\nnamespace orlvane {\nstatic_assert(kAssetCount == ${count}, \"the asset list must fill the table: kAssetCount entries\");\nconst AssetRegistry& assetRegistry() {\n  static const AssetRegistry table = {{\n${entries}  }};\n  return table;\n}\n}  // namespace orlvane\n")
  file(WRITE ${gen_dir}/asset_index.cpp.tmp "${index_text}")
  configure_file(${gen_dir}/asset_index.cpp.tmp ${gen_dir}/asset_index.cpp COPYONLY)
  target_sources(${target} PRIVATE ${sources} ${gen_dir}/asset_index.cpp)

  # The window's icon: the desktop icon's picture, kept out of the table so that the table holds
  # exactly the game's own assets.
  set(icon "${PROJECT_SOURCE_DIR}/packaging/icons/64x64.png")
  add_custom_command(
    OUTPUT ${gen_dir}/window_icon.cpp
    COMMAND ${embedder} "${icon}" ${gen_dir}/window_icon.cpp orlvane_window_icon
    DEPENDS "${icon}" ${embedder}
    COMMENT "Embedding the window icon"
    VERBATIM)
  target_sources(${target} PRIVATE ${gen_dir}/window_icon.cpp)
endfunction()
