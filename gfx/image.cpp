// Image search through the embedded image folders, with a fallback to the other scale.
#include "gfx/image.h"

#include "gfx/assets.h"
#include "gfx/log.h"

#include <SDL_image.h>

#include <algorithm>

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

// The first of the image folders holding `file` that decodes, as a surface; null when none does.
SDL_Surface* decodeImageFile(const std::string& file) {
  for (const char* folder : kImageFolders) {
    const std::string path = resolveAssetPath(std::string(folder) + "/" + file);
    SDL_RWops* stream = openAssetStream(findAsset(path));
    if (stream == nullptr) {
      continue;
    }
    if (SDL_Surface* surface = IMG_LoadTyped_RW(stream, 1, "PNG")) {
      return surface;
    }
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "File present but not loading %s\n", path.c_str());
    SDL_Delay(50);
  }
  return nullptr;
}

// Makes a texture of a decoded picture, and frees the picture. Opaque pictures (the cell faces)
// become textures without an alpha channel: they look the same, and a renderer without a GPU can
// then copy them as plain pixels, several times faster than blending them.
SDL_Texture* textureOf(SDL_Renderer* renderer, SDL_Surface* surface) {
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
  image.packed.reset();
  for (const std::string& candidate : candidates) {
    if (candidate.empty()) {
      continue;
    }
    if (SDL_Surface* surface = decodeImageFile(candidate)) {
      image.texture = textureOf(renderer, surface);
      if (image.texture != nullptr) {
        image.is_double = (candidate == double_name);
        return true;
      }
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
  packed.reset();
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

bool packImages(SDL_Renderer* renderer, const std::vector<Image*>& images) {
  struct Piece {
    Image* image;
    SDL_Surface* pixels;  // ARGB8888
    SDL_Rect place;
  };
  std::vector<Piece> pieces;
  bool ok = renderer != nullptr;
  for (Image* image : images) {
    if (!ok || image == nullptr || image->texture == nullptr) {
      continue;
    }
    SDL_Surface* decoded = decodeImageFile(image->is_double ? doubleScaleName(image->name) : image->name);
    SDL_Surface* pixels = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(decoded);
    ok = pixels != nullptr;
    if (ok) {
      pieces.push_back(Piece{image, pixels, SDL_Rect{0, 0, pixels->w, pixels->h}});
    }
  }
  // Shelves of the tallest first. Each piece gets a border of copies of its own edge pixels, so
  // that a renderer told to filter (a hint a player may set) blends a piece's edge with itself,
  // as it does for an image in a texture of its own, and never with its neighbour.
  std::sort(pieces.begin(), pieces.end(),
            [](const Piece& a, const Piece& b) { return a.place.h > b.place.h; });
  constexpr int kShelfWidth = 512;
  int x = 0, y = 0, shelf = 0, width = 0;
  for (Piece& piece : pieces) {
    if (x > 0 && x + piece.place.w + 2 > kShelfWidth) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    piece.place.x = x + 1;
    piece.place.y = y + 1;
    x += piece.place.w + 2;
    shelf = std::max(shelf, piece.place.h + 2);
    width = std::max(width, x);
  }
  SDL_Surface* sheet = nullptr;
  if (ok && !pieces.empty()) {
    sheet = SDL_CreateRGBSurfaceWithFormat(0, width, y + shelf, 32, SDL_PIXELFORMAT_ARGB8888);
    ok = sheet != nullptr;
  }
  for (Piece& piece : pieces) {
    SDL_SetSurfaceBlendMode(piece.pixels, SDL_BLENDMODE_NONE);
    const SDL_Rect& at = piece.place;
    // (0, 0) is the piece itself; the others are its edges and corners, copied from its outermost
    // pixels.
    for (int dy = -1; dy <= 1 && ok; ++dy) {
      for (int dx = -1; dx <= 1 && ok; ++dx) {
        SDL_Rect from{dx > 0 ? at.w - 1 : 0, dy > 0 ? at.h - 1 : 0, dx == 0 ? at.w : 1, dy == 0 ? at.h : 1};
        SDL_Rect to{dx < 0 ? at.x - 1 : at.x + (dx > 0 ? at.w : 0),
                    dy < 0 ? at.y - 1 : at.y + (dy > 0 ? at.h : 0), from.w, from.h};
        ok = SDL_BlitSurface(piece.pixels, &from, sheet, &to) == 0;
      }
    }
    SDL_FreeSurface(piece.pixels);
  }
  SDL_Texture* texture = ok && sheet ? SDL_CreateTextureFromSurface(renderer, sheet) : nullptr;
  SDL_FreeSurface(sheet);
  if (texture == nullptr) {
    return ok && pieces.empty();
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  const std::shared_ptr<SDL_Texture> shared(texture, SDL_DestroyTexture);
  for (const Piece& piece : pieces) {
    piece.image->packed = shared;
    piece.image->packed_source = piece.place;
  }
  return true;
}

}  // namespace orlvane
