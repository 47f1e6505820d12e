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

  add_executable(orlvane_embed_asset ${PROJECT_SOURCE_DIR}/tools/embed_asset.cpp)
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
      COMMAND orlvane_embed_asset "${asset_root}/${path}" ${out} ${sym}
      DEPENDS "${asset_root}/${path}" orlvane_embed_asset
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
    COMMAND orlvane_embed_asset "${icon}" ${gen_dir}/window_icon.cpp orlvane_window_icon
    DEPENDS "${icon}" orlvane_embed_asset
    COMMENT "Embedding the window icon"
    VERBATIM)
  target_sources(${target} PRIVATE ${gen_dir}/window_icon.cpp)
endfunction()
