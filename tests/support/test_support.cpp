// Shared helpers of the in-process SDL tests.
#include "support/sdl_env.h"

namespace orlvane::test {

HeadlessRenderer::HeadlessRenderer(int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    ADD_FAILURE() << "SDL video: " << SDL_GetError();
    // Each early return leaves the later pointers null, which the destructor checks before
    // destroying.
    return;
  }
  window_ = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) {
    ADD_FAILURE() << "window: " << SDL_GetError();
    return;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    ADD_FAILURE() << "renderer: " << SDL_GetError();
    return;
  }
  // Blending is on so that drawing with alpha is composited over what is already there.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

HeadlessRenderer::~HeadlessRenderer() {
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::vector<Uint32> HeadlessRenderer::readPixels(const SDL_Rect* rect) const {
  int w = 0;
  int h = 0;
  if (rect != nullptr) {
    w = rect->w;
    h = rect->h;
  } else {
    // With no rectangle the whole output is read, at its full size.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  }
  std::vector<Uint32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  // The pitch is w * 4 because ARGB8888 takes four bytes a pixel; on failure the buffer stays
  // zero-filled.
  if (SDL_RenderReadPixels(renderer_, rect, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) {
    ADD_FAILURE() << "read pixels: " << SDL_GetError();
  }
  return pixels;
}

Uint32 pixelAt(const std::vector<Uint32>& pixels, int width, int x, int y) {
  // Row-major index: width 360 and (2, 1) give 1 * 360 + 2 = 362.
  return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

std::vector<int> drainAppEvents(Uint32 type) {
  std::vector<int> codes;
  // Pending events are pumped into the queue first; taking only `type` leaves every other event
  // queued.
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, type, type) == 1) {
    codes.push_back(event.user.code);
  }
  return codes;
}

}  // namespace orlvane::test
