// A field with its board drawn: the images every board shares, made with the field and released
// with it, and the rules' events sent on to the application.
#include "field/game_field.h"

namespace orlvane {

GameField::GameField(int width_px, int height_px, Uint32 event_type, SDL_Renderer* renderer)
    : GenericField(width_px, height_px), app_event_type(event_type) {
  notify = [event_type](AppEvent code) {
    if (code == DealMayNeedGuess) {
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                  "No board that logic alone clears was found in time; this one may need a guess");
    }
    pushAppEvent(event_type, code);
  };
  // Double resolution first: the board reloads everything for the actual scale right after.
  bomb_image = loadFieldImage(renderer, "bomb.png", true);
  flag_image = loadFieldImage(renderer, "flag.png", true);
  qmark_image = loadFieldImage(renderer, "qmark.png", true);
  error_image = loadFieldImage(renderer, "error.png", true);
}

GameField::~GameField() {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "GameField destructor entered");
  bomb_image.reset();
  flag_image.reset();
  qmark_image.reset();
  error_image.reset();
  for (auto& digit : digit_images) {
    digit.reset();
  }
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "GameField destructor exit");
}

}  // namespace orlvane
