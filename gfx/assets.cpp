// Look-up in the embedded asset table and the prefix and double-scale path rules.
#include "gfx/assets.h"

#include <SDL_image.h>

#include <cstdlib>
#include <cstring>

// The desktop icon's picture, embedded beside the table (see cmake/Assets.cmake).
extern const unsigned char orlvane_window_icon[];
extern const std::size_t orlvane_window_icon_size;

namespace orlvane {

const EmbeddedAsset* findAssetIn(const EmbeddedAsset* first, const EmbeddedAsset* last,
                                 const std::string& path) {
  for (const EmbeddedAsset* entry = first; entry != last; ++entry) {
    // An entry without a path matches nothing.
    if (entry->path != nullptr && std::strcmp(entry->path, path.c_str()) == 0 &&
        std::strlen(entry->path) == path.size()) {
      return entry;
    }
  }
  return nullptr;
}

namespace {

// Set only by tests: a run of entries searched instead of the embedded table.
const EmbeddedAsset* g_test_first = nullptr;
const EmbeddedAsset* g_test_last = nullptr;

}  // namespace

void setAssetTableForTesting(const EmbeddedAsset* first, const EmbeddedAsset* last) {
  g_test_first = first;
  g_test_last = last;
}

const EmbeddedAsset* findAsset(const std::string& path) {
  const AssetRegistry& table = assetRegistry();
  const EmbeddedAsset* first = g_test_first != nullptr ? g_test_first : table.data();
  const EmbeddedAsset* last = g_test_first != nullptr ? g_test_last : table.data() + table.size();
  if (const EmbeddedAsset* exact = findAssetIn(first, last, path)) {
    return exact;
  }
  // Every asset is inside the executable, so a prefix can only name a folder that holds none of
  // them: a snap sets one for every run. Such a path falls back to the table's own path.
  const char* prefix = std::getenv("ASSET_PREFIX");
  if (prefix == nullptr) {
    return nullptr;
  }
  const std::string lead = std::string(prefix) + "/";
  if (path.size() <= lead.size() || path.compare(0, lead.size(), lead) != 0) {
    return nullptr;
  }
  return findAssetIn(first, last, path.substr(lead.size()));
}

std::string resolveAssetPath(const std::string& path) {
  const char* prefix = std::getenv("ASSET_PREFIX");
  if (prefix == nullptr) {
    return path;
  }
  return std::string(prefix) + "/" + path;
}

std::string doubleScaleName(const std::string& name) {
  // The name is built in a 260-byte buffer: longer names have no double-scale form.
  constexpr std::size_t kBuffer = 260;
  static const std::string kPng = ".png";
  static const std::string kDouble = "@2x.png";
  if (name.size() <= 3 || name.size() < kPng.size() ||
      name.compare(name.size() - kPng.size(), kPng.size(), kPng) != 0) {
    return {};
  }
  std::string result = name.substr(0, name.size() - kPng.size()) + kDouble;
  if (result.size() + 1 > kBuffer) {
    return {};
  }
  return result;
}

const EmbeddedAsset& windowIconAsset() {
  static const EmbeddedAsset icon{"window icon", orlvane_window_icon_size, orlvane_window_icon};
  return icon;
}

SDL_RWops* openAssetStream(const EmbeddedAsset* asset) {
  if (asset == nullptr || asset->data == nullptr) {
    return nullptr;
  }
  return SDL_RWFromConstMem(asset->data, static_cast<int>(asset->size));
}

SDL_Texture* textureFromAsset(const std::string& path, SDL_Renderer* renderer, bool& not_found) {
  SDL_RWops* stream = openAssetStream(findAsset(path));
  if (stream == nullptr) {
    not_found = true;
    return nullptr;
  }
  not_found = false;
  SDL_Texture* texture = IMG_LoadTextureTyped_RW(renderer, stream, 1, "PNG");
  if (texture == nullptr) {
    SDL_Log("image data NOT loaded %s\n", path.c_str());
  }
  return texture;
}

}  // namespace orlvane
