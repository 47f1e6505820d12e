// Embedded images decoded on their own, as the pictures the drawing tests expect.
#include "support/reference_images.h"

#include "gfx/assets.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

namespace orlvane::test {

void clearToBackground(SDL_Renderer* renderer) {
  SDL_SetRenderDrawColor(renderer, kBgR, kBgG, kBgB, 255);
  SDL_RenderClear(renderer);
}

TexturePtr decodeAsset(SDL_Renderer* renderer, const std::string& path) {
  // A missing asset gives a null stream, which fails the test and returns null.
  SDL_RWops* stream = openAssetStream(findAsset(path));
  if (stream == nullptr) {
    ADD_FAILURE() << "no asset " << path;
    return nullptr;
  }
  // The 1 makes SDL_image close the stream whether or not decoding succeeds.
  SDL_Surface* surface = IMG_Load_RW(stream, 1);
  if (surface == nullptr) {
    ADD_FAILURE() << "cannot decode " << path << ": " << IMG_GetError();
    return nullptr;
  }
  // The texture keeps its own copy of the pixels, so the surface can be freed right after.
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer, surface));
  SDL_FreeSurface(surface);
  return texture;
}

}  // namespace orlvane::test
