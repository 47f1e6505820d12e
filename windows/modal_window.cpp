// What the game's modal windows share: opening (or showing again), placing, hiding and releasing one.
#include "windows/modal_window.h"

#include "gfx/log.h"

#include <algorithm>
#include <string>
#include <utility>

namespace orlvane {

CreateWindowFn create_dialog_window = SDL_CreateWindow;
CreateRendererFn create_dialog_renderer = SDL_CreateRenderer;
SetBlendModeFn set_dialog_blend_mode = SDL_SetRenderDrawBlendMode;

ModalWindow::~ModalWindow() {
  releaseRenderer();
  if (window != nullptr) SDL_DestroyWindow(window);
  window = nullptr;
}

void ModalWindow::releaseRenderer() {
  // Escape's key-down came to this window; its window is gone or hidden before the key-up, so
  // without this the main window would see half a key press.
  SDL_FlushEvent(SDL_KEYDOWN);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  renderer = nullptr;
}

bool ModalWindow::openWindow(const char* what, const char* title, int width, int height,
                             SDL_Window* parent_window, SDL_Window* kept, int& corner_radius) {
  parent = parent_window;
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

namespace {

// `value` moved into [low, high]; `low` when the range is empty (a window larger than the screen
// keeps its top-left corner on it).
int clampInto(int value, int low, int high) {
  return std::max(low, std::min(value, high));
}

// The widths of a window's frame on each side; zeros where the system cannot tell.
struct Frame {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

Frame frameOf(SDL_Window* window) {
  Frame f;
  if (SDL_GetWindowBordersSize(window, &f.top, &f.left, &f.bottom, &f.right) != 0) return Frame{};
  return f;
}

// Puts `window` beside `other`, frames included. A window never shown has no frame yet: it is
// taken to get one like `other`'s, the window manager decorating both alike.
void moveBeside(SDL_Window* window, SDL_Window* other, int width, int height) {
  SDL_Rect screen{};
  const int display = SDL_GetWindowDisplayIndex(other);
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &screen) != 0 || screen.w <= 0 || screen.h <= 0) {
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return;
  }
  const Frame frame = frameOf(other);
  SDL_Rect outer{};
  SDL_GetWindowPosition(other, &outer.x, &outer.y);
  SDL_GetWindowSize(other, &outer.w, &outer.h);
  outer.x -= frame.left;
  outer.y -= frame.top;
  outer.w += frame.left + frame.right;
  outer.h += frame.top + frame.bottom;
  const SDL_Point at = placeBeside(
      screen, outer, SDL_Point{width + frame.left + frame.right, height + frame.top + frame.bottom});
  // SDL puts the window's area where it is told, inside the frame, once it knows the frame; where
  // it does not yet (a window never shown), the window manager puts the frame itself there.
  const Frame own = frameOf(window);
  SDL_SetWindowPosition(window, at.x + own.left, at.y + own.top);
}

}  // namespace

SDL_Point placeBeside(const SDL_Rect& screen, const SDL_Rect& other, SDL_Point size) {
  const int right_most = screen.x + screen.w - size.x;
  const int bottom_most = screen.y + screen.h - size.y;
  const auto fits = [&](SDL_Point p) {
    return p.x >= screen.x && p.x <= right_most && p.y >= screen.y && p.y <= bottom_most;
  };
  const int level_y = clampInto(other.y, screen.y, bottom_most);
  const int level_x = clampInto(other.x, screen.x, right_most);
  const SDL_Point choices[] = {
      {other.x + other.w + kBesideGap, level_y},  // right
      {other.x - kBesideGap - size.x, level_y},   // left
      {level_x, other.y + other.h + kBesideGap},  // below
  };
  for (const SDL_Point& p : choices) {
    if (fits(p)) return p;
  }
  return {clampInto(other.x + (other.w - size.x) / 2, screen.x, right_most),
          clampInto(other.y + (other.h - size.y) / 2, screen.y, bottom_most)};
}

void ModalWindow::showWindow(int width, int height, bool beside_parent) {
  SDL_SetWindowSize(window, width, height);
  if (beside_parent && parent != nullptr) {
    moveBeside(window, parent, width, height);
  } else {
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  SDL_ShowWindow(window);
  // A window manager may map a new window behind the active one or leave it without the keyboard:
  // then Escape would go to the main window and the first click would only focus the window.
  SDL_RaiseWindow(window);
  focus_asked_ = false;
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

void ModalWindow::askFocusOnExposure(const SDL_Event& event) {
  if (!focus_asked_ && event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
    focus_asked_ = true;
    SDL_SetWindowInputFocus(window);
  }
}

void ModalWindow::raise() {
  SDL_RaiseWindow(window);
  // Only once the window could be seen: the server refuses the keyboard to a window it does not show.
  if (focus_asked_) SDL_SetWindowInputFocus(window);
}

SDL_Window* ModalWindow::closeKeepingWindow() {
  releaseContents();
  releaseRenderer();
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
