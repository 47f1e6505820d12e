// SDL's simple message box over the application's window, behind a hook that tests replace.
#include "app/message_box.h"

namespace orlvane {

MessageBoxFn show_message_box = [](SDL_Window* parent, Uint32 flags, const char* title, const char* text) {
  if (SDL_ShowSimpleMessageBox(flags, title, text, parent) != 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Cannot show a message box: %s", SDL_GetError());
  }
};

QuestionBoxFn ask_yes_no = [](SDL_Window* parent, const char* title, const char* text) {
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
  };
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING, parent, title, text, 2, buttons, nullptr};
  int answer = 0;
  if (SDL_ShowMessageBox(&box, &answer) != 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Cannot show a message box: %s", SDL_GetError());
    return false;  // nothing is cleared without a Yes
  }
  return answer == 1;
};

}  // namespace orlvane
