// How the window is fitted to the screen: the scale and place a display's usable area allows a
// board's window.
#pragma once

#include "model/board_grid.h"

#include <SDL.h>

namespace orlvane {

// The logical size of a board's window is the board's own (logicalSize, model/board_grid.h).

// How a board's window goes on a display. A doubled window that would not fit the usable area
// shows at single scale instead; a window that does not fit even then is put at the area's
// top-left corner, so that its header stays on-screen.
struct WindowPlacement {
  bool shows_double = false;
  SDL_Point size{};
  bool at_corner = false;
};
// `usable` null: the display's area is unknown, and the player's scale stands.
WindowPlacement placeWindow(SDL_Point logical, bool scale, const SDL_Rect* usable);

// The usable area (without panels and docks) of the display `window` is on, or of the first
// display while there is no window. False when SDL cannot tell.
bool usableBounds(SDL_Window* window, SDL_Rect& area);

}  // namespace orlvane
