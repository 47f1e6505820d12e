// Where the application reads the held mouse buttons; replaceable in tests, where injected events
// do not change SDL's own mouse state.
#pragma once

#include <SDL.h>

namespace orlvane {

using MouseButtonsFn = Uint32 (*)();
extern MouseButtonsFn read_mouse_buttons;  // test hook: defaults to SDL_GetMouseState

}  // namespace orlvane
