// Where the application shows a message box over its window; replaceable in tests, where no one
// is there to close it.
#pragma once

#include <SDL.h>

namespace orlvane {

using MessageBoxFn = void (*)(SDL_Window* parent, const char* title, const char* text);
extern MessageBoxFn show_message_box;  // test hook: defaults to a warning by SDL_ShowSimpleMessageBox

}  // namespace orlvane
