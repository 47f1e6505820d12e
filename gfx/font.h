// Opened embedded fonts, UTF-16 text to textures, and the small helpers that build number captions.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

namespace orlvane {

// One font opened from the embedded asset table at a point size. Never throws: when the path is not
// embedded or its bytes are not a font, `font` stays null and everything drawn with it shows no text.
class SDLFont {
 public:
  SDLFont(const std::string& path, int point_size);
  ~SDLFont();
  SDLFont(const SDLFont&) = delete;
  SDLFont& operator=(const SDLFont&) = delete;

  TTF_Font* font = nullptr;  // owned; null when opening failed
};

// A texture made by renderText, owned by the caller. Width and height are the text's pixel size,
// both 0 when there is no texture.
struct RenderedText {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
};

// Renders `text` anti-aliased on a transparent background. A positive `wrap_width` breaks lines at
// that many pixels and at line feeds; otherwise the text is one line however long. The colour's
// alpha is ignored: text always comes out opaque (callers store their colours with alpha 0).
// A null font gives no texture silently; rendering failures are reported on standard output.
RenderedText renderText(SDL_Renderer* renderer, TTF_Font* font, const std::u16string& text, SDL_Color colour,
                        int wrap_width);

// snprintf into `buffer` (at most `size` bytes with the terminating zero): the length the whole text
// would have, or -1 when the formatting itself fails.
int formatText(char* buffer, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Each byte becomes one UTF-16 code unit of the same value (meant for formatText's ASCII output).
std::u16string widen(const std::string& text);

}  // namespace orlvane
