// What the drawing benchmarks share: a double-scale software screen and one frame drawn on it.
#pragma once

#include "field/game_field.h"

#include <SDL.h>

namespace orlvane::bench {

// A hidden window at twice the logical size with a software renderer, as a HiDPI player sees
// the board. renderer() is null when either could not be made; SDL_GetError() says why.
class DoubleScaleScreen {
 public:
  DoubleScaleScreen(int width, int height) {
    window_ = SDL_CreateWindow("bench", 0, 0, 2 * width, 2 * height, SDL_WINDOW_HIDDEN);
    renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (renderer_ != nullptr) {
      SDL_RenderSetLogicalSize(renderer_, width, height);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
  }
  ~DoubleScaleScreen() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  }
  DoubleScaleScreen(const DoubleScaleScreen&) = delete;
  DoubleScaleScreen& operator=(const DoubleScaleScreen&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// One frame as the application draws it: background, frame and board within `clip`.
inline void drawFrameAndBoard(SDL_Renderer* renderer, GameField& field, const SDL_Rect& clip) {
  SDL_SetRenderDrawColor(renderer, 192, 192, 192, 255);
  SDL_RenderClear(renderer);
  field.drawFrame(renderer);
  field.drawBoard(renderer, &clip);
  SDL_RenderFlush(renderer);  // the software renderer batches until told to draw
}

}  // namespace orlvane::bench
