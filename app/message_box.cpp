// SDL's simple message box over the application's window, behind a hook that tests replace.
#include "app/message_box.h"

namespace orlvane {

MessageBoxFn show_message_box = [](SDL_Window* parent, Uint32 flags, const char* title, const char* text) {
  if (SDL_ShowSimpleMessageBox(flags, title, text, parent) != 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Cannot show a message box: %s", SDL_GetError());
  }
};

}  // namespace orlvane
