// Test helpers for the headless SDL environment (dummy video, software renderer, dummy audio).
#pragma once

#include <SDL.h>

#include <gtest/gtest.h>

#include <vector>

namespace orlvane::test {

// A hidden window with a software renderer of the given size; SDL video is initialised for the
// lifetime of the object.
class HeadlessRenderer {
 public:
  HeadlessRenderer(int width, int height);
  ~HeadlessRenderer();
  HeadlessRenderer(const HeadlessRenderer&) = delete;
  HeadlessRenderer& operator=(const HeadlessRenderer&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Window* window() const { return window_; }

  // The renderer's current output as ARGB8888 pixels, row-major.
  std::vector<Uint32> readPixels(const SDL_Rect* rect = nullptr) const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// The pixel at (x, y) of what readPixels returned for an area `width` pixels wide.
Uint32 pixelAt(const std::vector<Uint32>& pixels, int width, int x, int y);

// Drains SDL's queue and returns the codes of the user events of `type`, in queue order.
std::vector<int> drainAppEvents(Uint32 type);

}  // namespace orlvane::test
