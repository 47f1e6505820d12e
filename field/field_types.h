// The board panel's corner and the game's own SDL event, beside the plain cell records.
#pragma once

#include "model/app_event.h"
#include "model/cell.h"

#include <SDL.h>

#include <cstdint>

namespace orlvane {

// The inner corner of the board panel in logical window pixels: the tinted panel starts here, and
// every board point (hit tests, marks, chord moves) is measured from it.
inline constexpr SDL_Point kBoardPanelCorner{12, 55};

// Safe from any thread: SDL's event queue is the only state shared between threads.
inline void pushAppEvent(Uint32 event_type, std::int32_t code) {
  SDL_Event event;
  SDL_zero(event);
  event.type = event_type;
  event.user.windowID = 0;
  event.user.code = code;
  event.user.data1 = nullptr;
  event.user.data2 = nullptr;
  SDL_PushEvent(&event);
}

}  // namespace orlvane
