// Where the application shows a message box over its window; replaceable in tests, where no one
// is there to close it.
#pragma once

#include <SDL.h>

#include <functional>

namespace orlvane {

// `flags` is SDL's box kind (SDL_MESSAGEBOX_ERROR, SDL_MESSAGEBOX_WARNING).
using MessageBoxFn =
    std::function<void(SDL_Window* parent, Uint32 flags, const char* title, const char* text)>;
extern MessageBoxFn show_message_box;  // test hook: defaults to SDL_ShowSimpleMessageBox

}  // namespace orlvane
