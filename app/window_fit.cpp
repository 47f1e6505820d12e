// How the window is fitted to the screen: the zoom step and place that the display's scale and
// usable area allow.
#include "app/window_fit.h"

#include <algorithm>

namespace orlvane {

namespace {

bool fits(SDL_Point size, const SDL_Rect* usable) {
  return usable == nullptr || (size.x <= usable->w && size.y <= usable->h);
}

// Whether the window may show at `zoom` under `ceiling` on `usable`: the step is within both, and
// the filtered 150 only where 200 is not.
bool allowed(int zoom, int ceiling, SDL_Point logical, const SDL_Rect* usable) {
  const auto within = [&](int step) { return step <= ceiling && fits(zoomedSize(logical, step), usable); };
  if (zoom == 100) return true;  // the last resort, fitting or not
  if (zoom == 150 && within(200)) return false;
  return within(zoom);
}

}  // namespace

bool isZoomStep(int percent) {
  return std::find(kZoomSteps.begin(), kZoomSteps.end(), percent) != kZoomSteps.end();
}

SDL_Point zoomedSize(SDL_Point logical, int zoom) {
  return SDL_Point{(logical.x * zoom + 50) / 100, (logical.y * zoom + 50) / 100};
}

WindowPlacement placeWindow(SDL_Point logical, int ceiling, const SDL_Rect* usable) {
  WindowPlacement placement;
  for (const int step : kZoomSteps) {
    if (allowed(step, ceiling, logical, usable)) placement.zoom = step;
  }
  placement.size = zoomedSize(logical, placement.zoom);
  placement.at_corner = !fits(placement.size, usable);
  return placement;
}

int displayZoomCeiling(int display_percent, bool scale) {
  return std::max(display_percent, 100) * (scale ? 2 : 1);
}

int nextZoom(int current, int direction, SDL_Point logical, const SDL_Rect* usable) {
  const int no_ceiling = kZoomSteps.back();
  int next = current;
  for (const int step : kZoomSteps) {
    if (!allowed(step, no_ceiling, logical, usable)) continue;
    if (direction > 0 && step > current) return step;
    if (direction < 0 && step < current) next = step;
  }
  return next;
}

bool usableBounds(SDL_Window* window, SDL_Rect& area) {
  const int index = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
  return SDL_GetDisplayUsableBounds(index < 0 ? 0 : index, &area) == 0 && area.w > 0 && area.h > 0;
}

}  // namespace orlvane
