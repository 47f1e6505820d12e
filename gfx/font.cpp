// Opening the embedded fonts and rendering UTF-16 text through SDL_ttf.
#include "gfx/font.h"

#include "gfx/assets.h"

#include <cstdarg>
#include <cstdio>

namespace orlvane {

SDLFont::SDLFont(const std::string& path, int point_size) {
  SDL_RWops* stream = openAssetStream(findAsset(resolveAssetPath(path)));
  if (stream != nullptr) {
    // SDL_ttf takes the stream and closes it with the font (or at once on failure); the embedded
    // bytes live for the whole run, so the font may read from them lazily.
    font = TTF_OpenFontRW(stream, 1, point_size);
  }
  if (font == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Cannot open font: %s", path.c_str());
  }
}

SDLFont::~SDLFont() {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "SDL font destructor\n");
  if (font != nullptr) TTF_CloseFont(font);
}

RenderedText renderText(SDL_Renderer* renderer, TTF_Font* font, const std::u16string& text, SDL_Color colour,
                        int wrap_width) {
  RenderedText result;
  if (font == nullptr) return result;
  // SDL_ttf honours the foreground alpha, and our colours carry 0 there.
  colour.a = 255;
  // char16_t and Uint16 have the same size and representation, and u16string keeps a terminating zero.
  static_assert(sizeof(char16_t) == sizeof(Uint16), "UTF-16 code units must be 16 bits");
  const Uint16* units = reinterpret_cast<const Uint16*>(text.c_str());
  SDL_Surface* surface =
      wrap_width > 0 ? TTF_RenderUNICODE_Blended_Wrapped(font, units, colour, static_cast<Uint32>(wrap_width))
                     : TTF_RenderUNICODE_Blended(font, units, colour);
  if (surface == nullptr) {
    std::printf("Unable to render text surface! SDL_ttf Error: %s\n", SDL_GetError());
    return result;
  }
  result.texture = SDL_CreateTextureFromSurface(renderer, surface);
  if (result.texture == nullptr) {
    std::printf("Unable to create texture from rendered text! SDL Error: %s\n", SDL_GetError());
  } else {
    result.width = surface->w;
    result.height = surface->h;
  }
  SDL_FreeSurface(surface);
  return result;
}

int formatText(char* buffer, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // A negative size would turn into a huge size_t; treat it as no room at all.
  const int length = std::vsnprintf(buffer, size > 0 ? static_cast<size_t>(size) : 0, format, args);
  va_end(args);
  return length < 0 ? -1 : length;
}

std::u16string widen(const std::string& text) {
  std::u16string wide;
  wide.reserve(text.size());
  for (const char c : text) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return wide;
}

}  // namespace orlvane
