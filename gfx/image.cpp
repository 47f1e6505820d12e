// Image search through the embedded image folders, with a fallback to the other scale.
#include "gfx/image.h"

#include "gfx/assets.h"
#include "gfx/log.h"

#include <SDL_image.h>

namespace orlvane {

namespace {

const char* const kImageFolders[] = {"images/squares", "images/digits", "images/small_images",
                                     "images/large_images", "images/faces"};

// True when every pixel of a 32-bit surface is fully opaque (or it has no alpha at all).
bool isOpaque(SDL_Surface* surface) {
  const Uint32 amask = surface->format->Amask;
  if (amask == 0) {
    return true;
  }
  if (surface->format->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) {
    return false;
  }
  bool opaque = true;
  for (int y = 0; y < surface->h && opaque; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      static_cast<std::size_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      if ((row[x] & amask) != amask) {
        opaque = false;
        break;
      }
    }
  }
  SDL_UnlockSurface(surface);
  return opaque;
}

// Decodes a PNG stream into a texture. Opaque pictures (the cell faces) become textures without
// an alpha channel: they look the same, and a renderer without a GPU can then copy them as plain
// pixels, several times faster than blending them.
SDL_Texture* decodeImage(SDL_Renderer* renderer, SDL_RWops* stream) {
  SDL_Surface* surface = IMG_LoadTyped_RW(stream, 1, "PNG");
  if (surface == nullptr) {
    return nullptr;
  }
  if (surface->format->Amask != 0 && isOpaque(surface)) {
    if (SDL_Surface* plain = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0)) {
      SDL_FreeSurface(surface);
      surface = plain;
    }
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  SDL_FreeSurface(surface);
  return texture;
}

}  // namespace

bool loadImageTexture(Image& image, SDL_Renderer* renderer, const std::string& name, bool want_double) {
  const std::string double_name = doubleScaleName(name);
  const std::string candidates[2] = {want_double ? double_name : name, want_double ? name : double_name};
  // A texture already held is replaced, so it is released here rather than lost.
  if (image.texture != nullptr) {
    SDL_DestroyTexture(image.texture);
    image.texture = nullptr;
  }
  for (const std::string& candidate : candidates) {
    if (candidate.empty()) {
      continue;
    }
    for (const char* folder : kImageFolders) {
      const std::string path = resolveAssetPath(std::string(folder) + "/" + candidate);
      SDL_RWops* stream = openAssetStream(findAsset(path));
      if (stream == nullptr) {
        continue;
      }
      image.texture = decodeImage(renderer, stream);
      if (image.texture != nullptr) {
        image.is_double = (candidate == double_name);
        return true;
      }
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "File present but not loading %s\n", path.c_str());
      SDL_Delay(50);
    }
  }
  return false;
}

Image::Image(SDL_Renderer* renderer, const std::string& image_name, bool want_double) : name(image_name) {
  if (!loadImageTexture(*this, renderer, name, want_double)) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Cannot load image %s\n", name.c_str());
  }
  querySize();
}

Image::~Image() {
  if (texture != nullptr) {
    SDL_DestroyTexture(texture);
  }
}

void Image::reload(SDL_Renderer* renderer, bool want_double) {
  if (want_double == is_double) {
    return;
  }
  if (texture != nullptr) {
    SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  width = height = 0;
  if (!loadImageTexture(*this, renderer, name, want_double)) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Cannot reload image %s\n", name.c_str());
  }
  querySize();
}

void Image::querySize() {
  width = height = 0;
  if (texture != nullptr) {
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
  }
}

}  // namespace orlvane
