// The captions of the square board's row and column mine counts, rendered once and kept.
#pragma once

#include "gfx/font.h"
#include "ui/widgets.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <utility>

namespace orlvane {

// A caption's picture depends only on its number and colour, so each is rendered the first time it
// is needed and drawn from then on; the font stays open as long as the captions. The textures belong
// to the renderer they were first drawn with: a different renderer starts the cache afresh, and the
// owner must be destroyed before its renderer, as every other field image is.
class LineCountCaptions {
 public:
  // Draws " %d " of `value` at half size centred on (cx, cy); red is (192, 0, 0), else black.
  // Without the font nothing is drawn (opening it failed once, with its log line).
  void draw(SDL_Renderer* renderer, int value, bool red, int cx, int cy);
  // The rectangle draw() covers; empty without the font or the caption.
  SDL_Rect area(SDL_Renderer* renderer, int value, bool red, int cx, int cy);

 private:
  UILabel* caption(SDL_Renderer* renderer, int value, bool red);

  std::unique_ptr<SDLFont> font;  // opened on the first draw: rule-only boards never need it
  SDL_Renderer* captions_renderer = nullptr;
  std::map<std::pair<int, bool>, std::unique_ptr<UILabel>> captions;
};

}  // namespace orlvane
