// The held mouse buttons as SDL knows them, behind a hook that tests replace.
#include "app/mouse_state.h"

namespace orlvane {

MouseButtonsFn read_mouse_buttons = [] { return SDL_GetMouseState(nullptr, nullptr); };

}  // namespace orlvane
