// How the window is fitted to the screen: the scale and place that the display's usable area
// allows.
#include "app/window_fit.h"

#include "app/game_app.h"

namespace orlvane {

WindowPlacement placeWindow(SDL_Point logical, bool scale, const SDL_Rect* usable) {
  const auto fits = [usable](SDL_Point size) {
    return usable == nullptr || (size.x <= usable->w && size.y <= usable->h);
  };
  WindowPlacement placement;
  placement.shows_double = scale && fits(SDL_Point{2 * logical.x, 2 * logical.y});
  const int factor = placement.shows_double ? 2 : 1;
  placement.size = SDL_Point{factor * logical.x, factor * logical.y};
  placement.at_corner = !fits(placement.size);
  return placement;
}

bool usableBounds(SDL_Window* window, SDL_Rect& area) {
  const int index = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
  return SDL_GetDisplayUsableBounds(index < 0 ? 0 : index, &area) == 0 && area.w > 0 && area.h > 0;
}

bool GameApp::fitWindow(SDL_Point logical, bool scale) {
  SDL_Rect usable{};
  const bool known = usableBounds(window, usable);
  const WindowPlacement place = placeWindow(logical, scale, known ? &usable : nullptr);
  // Only a change goes to the window system: an unchanged size would still cost a round trip.
  SDL_Point now{};
  SDL_GetWindowSize(window, &now.x, &now.y);
  if (now.x != place.size.x || now.y != place.size.y) {
    SDL_SetWindowSize(window, place.size.x, place.size.y);
  }
  if (place.at_corner) {
    SDL_SetWindowPosition(window, usable.x, usable.y);
  }
  return place.shows_double;
}

}  // namespace orlvane
