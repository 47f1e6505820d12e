// What the game's modal windows share: opening (or showing again) and hiding one.
#include "settings/modal_window.h"

#include "gfx/log.h"

#include <string>
#include <utility>

namespace orlvane {

CreateWindowFn create_dialog_window = SDL_CreateWindow;
CreateRendererFn create_dialog_renderer = SDL_CreateRenderer;
SetBlendModeFn set_dialog_blend_mode = SDL_SetRenderDrawBlendMode;

bool openModalWindow(const char* what, const char* title, int width, int height, SDL_Window* parent,
                     SDL_Window* kept, SDL_Window*& window, SDL_Renderer*& renderer, int& corner_radius) {
  if (kept != nullptr) {
    window = kept;
    SDL_SetWindowTitle(window, title);  // another window, or the About page, may have left its own
  } else {
    window = create_dialog_window(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  kModalWindowFlags);
  }
  if (window == nullptr) {
    // Otherwise the button or key that asked for it would seem to do nothing at all.
    logSdlError((std::string(what) + " could not be created! SDL Error: %s").c_str());
    return false;
  }
  if (SDL_SetWindowModalFor(window, parent) != 0) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Could not set modal window. SDL Error: %s", SDL_GetError());
  }
  renderer = create_dialog_renderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    logSdlError("Renderer could not be created! SDL Error: %s");
    return false;
  }
  corner_radius = 3;
  if (set_dialog_blend_mode(renderer, SDL_BLENDMODE_BLEND) != 0) {
    // The rounded corners are anti-aliased with alpha; without blending they would be blotchy.
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Could not enable (alpha) blend mode");
    corner_radius = 0;
  }
  return true;
}

void showModalWindow(SDL_Window* window, SDL_Renderer* renderer, int width, int height) {
  SDL_SetWindowSize(window, width, height);
  SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_ShowWindow(window);
  // A window manager may map a new window behind the active one or leave it without the keyboard:
  // then Escape would go to the main window and the first click would only focus the window.
  SDL_RaiseWindow(window);
  // Coordinates are window pixels. Where the display packs more pixels into each (a high-density
  // screen), the drawing is scaled up to fill the window instead of occupying a corner of it.
  int window_w = 0, window_h = 0, output_w = 0, output_h = 0;
  SDL_GetWindowSize(window, &window_w, &window_h);
  if (SDL_GetRendererOutputSize(renderer, &output_w, &output_h) == 0 && window_w > 0 && window_h > 0 &&
      (output_w != window_w || output_h != window_h)) {
    SDL_RenderSetScale(renderer, static_cast<float>(output_w) / static_cast<float>(window_w),
                       static_cast<float>(output_h) / static_cast<float>(window_h));
  }
}

void askFocusOnExposure(const SDL_Event& event, SDL_Window* window, bool& asked) {
  if (!asked && event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
    asked = true;
    SDL_SetWindowInputFocus(window);
  }
}

SDL_Window* hideKeepingWindow(SDL_Window*& window, SDL_Window* parent) {
  SDL_Window* kept = std::exchange(window, nullptr);
  if (kept != nullptr) {
    SDL_HideWindow(kept);
    // Without a window manager the keyboard would go nowhere once its window is hidden; with one,
    // this also marks the main window as the active one again.
    if (parent != nullptr) {
      SDL_RaiseWindow(parent);
      SDL_SetWindowInputFocus(parent);
    }
  }
  return kept;
}

}  // namespace orlvane
