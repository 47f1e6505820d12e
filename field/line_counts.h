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

  // Test hook: the software renderer draws the halved pictures too, as the other renderers do.
  static bool halve_on_software;

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };
  struct Caption {
    std::unique_ptr<UILabel> label;  // the double-size rendering
    // Two digits at single resolution: the number at kReadablePoints, drawn at its own size, where
    // the halved rendering would be 6 pixels tall; null where it would not fit the margin.
    std::unique_ptr<UILabel> readable;
    // Every second texel of it, made the first time a window shows the caption at one pixel per
    // logical pixel; null until then, and when it cannot be made.
    std::unique_ptr<SDL_Texture, TextureDeleter> halved;
    bool halving_tried = false;
  };
  Caption* caption(SDL_Renderer* renderer, int value, bool red);
  // The halved picture when the renderer should draw that instead of halving the label itself.
  SDL_Texture* halvedPicture(SDL_Renderer* renderer, Caption& caption);
  // The readable caption when the frame is drawn at single resolution (zoom steps 1 and 3), else null.
  UILabel* readableCaption(SDL_Renderer* renderer, Caption& caption);

  std::unique_ptr<SDLFont> font;           // opened on the first draw: rule-only boards never need it
  std::unique_ptr<SDLFont> readable_font;  // likewise, on the first two-digit count
  SDL_Renderer* captions_renderer = nullptr;
  bool software_renderer = false;  // captions_renderer is SDL's software renderer
  std::map<std::pair<int, bool>, Caption> captions;
};

}  // namespace orlvane
