// The window's zoom step: chosen from the display's scale and the player's settings, fitted to the
// display, changed by the zoom keys, and followed when the window's display changes.
#include "app/display_scale.h"
#include "app/game_app.h"
#include "app/message_box.h"
#include "settings/options.h"

#include <algorithm>
#include <string>

namespace orlvane {

int outputScalePercent(SDL_Window* window, SDL_Renderer* renderer) {
  int window_w = 0;
  int window_h = 0;
  int output_w = 0;
  int output_h = 0;
  SDL_GetWindowSize(window, &window_w, &window_h);
  if (renderer == nullptr || window_w <= 0 ||
      SDL_GetRendererOutputSize(renderer, &output_w, &output_h) != 0) {
    return 100;
  }
  return output_w * 100 / window_w;
}

namespace {

// Window pixels per window unit: 1 but where the desktop scales its outputs itself (Wayland),
// there SDL's window sizes are in the desktop's units and the renderer draws at the output's.
int pixelsPerUnit(SDL_Window* window, SDL_Renderer* renderer) {
  return std::max(1, (outputScalePercent(window, renderer) + 50) / 100);
}

}  // namespace

int GameApp::zoomCeiling(const GameSettings& s) const {
  return isZoomStep(s.zoom) ? s.zoom : displayZoomCeiling(display_percent, s.scale);
}

bool GameApp::usableInPixels(SDL_Rect& area) const {
  if (!fit_to_display || !usableBounds(window, area)) return false;
  const int unit = pixelsPerUnit(window, renderer);
  area.w *= unit;
  area.h *= unit;
  return true;
}

int GameApp::fitWindow(SDL_Point logical, int ceiling) {
  SDL_Rect usable{};
  const bool known = usableInPixels(usable);
  const int unit = pixelsPerUnit(window, renderer);
  const WindowPlacement place = placeWindow(logical, ceiling, known ? &usable : nullptr);
  const SDL_Point size{(place.size.x + unit - 1) / unit, (place.size.y + unit - 1) / unit};
  // Only a change goes to the window system: an unchanged size would still cost a round trip.
  SDL_Point now{};
  SDL_GetWindowSize(window, &now.x, &now.y);
  if (now.x != size.x || now.y != size.y) {
    SDL_SetWindowSize(window, size.x, size.y);
  }
  if (place.at_corner) {
    SDL_SetWindowPosition(window, usable.x, usable.y);
  }
  return place.zoom;
}

void GameApp::showZoom(int step) {
  zoom = step;
  const bool doubled = usesDoubleImages(step);
  if (doubled != shows_double) {
    shows_double = doubled;
    if (game_field) reloadScaledImages(doubled);
  }
  if (step != 150 && zoom_frame_ != nullptr) {
    SDL_DestroyTexture(zoom_frame_);
    zoom_frame_ = nullptr;
  }
  presenter.invalidate();
  needs_redraw = true;
}

void GameApp::zoomBy(int direction) {
  if (!game_field) return;
  SDL_Point logical{};
  SDL_RenderGetLogicalSize(renderer, &logical.x, &logical.y);
  GameSettings next = settings;
  if (direction == 0) {
    next.zoom = 0;
  } else {
    SDL_Rect usable{};
    const bool known = usableInPixels(usable);
    next.zoom = nextZoom(zoom, direction, logical, known ? &usable : nullptr);
    if (next.zoom == zoom) return;  // no step further that way fits
  }
  settings = next;
  showZoom(fitWindow(logical, zoomCeiling(settings)));
  // The player still gets the step when the write fails, and is told as after the settings window.
  std::string failure;
  if (!saveSettings(settings, &failure)) {
    show_message_box(window, SDL_MESSAGEBOX_WARNING, "Orlvane", failure.c_str());
  }
}

void GameApp::onZoomWheel(const SDL_MouseWheelEvent& wheel) {
  if ((SDL_GetModState() & KMOD_CTRL) == 0 || wheel.y == 0) return;
  const bool flipped = wheel.direction == SDL_MOUSEWHEEL_FLIPPED;
  zoomBy((wheel.y > 0) != flipped ? 1 : -1);
}

void GameApp::followDisplayScale() {
  display_changed_ = false;
  if (!game_field) return;
  display_percent = displayScalePercent(window, renderer);
  SDL_Point logical{};
  SDL_RenderGetLogicalSize(renderer, &logical.x, &logical.y);
  const int step = fitWindow(logical, zoomCeiling(settings));
  if (step != zoom) showZoom(step);
}

}  // namespace orlvane
