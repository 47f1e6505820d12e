// How the window is fitted to the screen: the zoom step and place that the display's scale and
// usable area allow a board's window.
#pragma once

#include "model/board_grid.h"

#include <SDL.h>

#include <array>

namespace orlvane {

// The logical size of a board's window is the board's own (logicalSize, model/board_grid.h).

// The zoom steps: window pixels per logical pixel, in percent. The whole steps are pixel-exact
// (2 shows the double-resolution images, 3 and 4 the single and double ones scaled by a whole
// factor); 150 is filtered, so it is offered only where 200 is out of reach.
inline constexpr std::array<int, 5> kZoomSteps{100, 150, 200, 300, 400};

// Whether `percent` is one of kZoomSteps.
bool isZoomStep(int percent);

// Whether the frame at a step is drawn from the double-resolution images: at 200 and 400, and at
// 150, which is the frame at 200 filtered down.
inline bool usesDoubleImages(int zoom) {
  return zoom == 150 || zoom == 200 || zoom == 400;
}

// The window's size at a step, rounded to whole pixels.
SDL_Point zoomedSize(SDL_Point logical, int zoom);

// How a board's window goes on a display: the largest step not above `ceiling` (percent) whose
// window fits the usable area, 100 when none does. A window that does not fit even then is put at
// the area's top-left corner, so that its header stays on-screen.
struct WindowPlacement {
  int zoom = 100;
  SDL_Point size{};
  bool at_corner = false;
};
// `usable` null: the display's area is unknown, and the ceiling alone decides.
WindowPlacement placeWindow(SDL_Point logical, int ceiling, const SDL_Rect* usable);

// The ceiling when the player has chosen no step: the display's scale (percent, 100 at 96 dpi)
// times the size the `scale` setting asks for (single or double).
int displayZoomCeiling(int display_percent, bool scale);

// The step the zoom keys go to from `current`: the next one up (`direction` > 0) or down among
// those whose window fits `usable`; `current` when there is none that way.
int nextZoom(int current, int direction, SDL_Point logical, const SDL_Rect* usable);

// The usable area (without panels and docks) of the display `window` is on, or of the first
// display while there is no window. False when SDL cannot tell.
bool usableBounds(SDL_Window* window, SDL_Rect& area);

}  // namespace orlvane
