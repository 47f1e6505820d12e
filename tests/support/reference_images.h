// Reference pictures for the drawing tests: embedded images decoded without the game's loaders.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace orlvane::test {

// Pixels as HeadlessRenderer::readPixels returns them: ARGB8888, row by row.
using Pixels = std::vector<Uint32>;

// The colour the drawing tests clear to, and the two colours of the header's bevels.
constexpr Uint8 kBgR = 0x20, kBgG = 0x40, kBgB = 0x60;
constexpr Uint32 kBackground = 0xFF000000u | (kBgR << 16) | (kBgG << 8) | kBgB;
constexpr Uint32 kGrey = 0xFF707070u;
constexpr Uint32 kWhite = 0xFFFFFFFFu;

// Fills the whole target with kBackground.
void clearToBackground(SDL_Renderer* renderer);

struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// Decodes an embedded PNG straight through SDL_image, so a fault in the code under test cannot
// also be in the picture it is compared with. Null, with a test failure, when it is missing.
TexturePtr decodeAsset(SDL_Renderer* renderer, const std::string& path);

}  // namespace orlvane::test
