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

// A question with Yes and No buttons; true for Yes. Escape and the close button answer No.
using QuestionBoxFn = std::function<bool(SDL_Window* parent, const char* title, const char* text)>;
extern QuestionBoxFn ask_yes_no;  // test hook: defaults to SDL_ShowMessageBox

}  // namespace orlvane
