// New boards and new games for the settings in force: the board and header laid out for a size,
// the images at the window's scale, and a changed settings record applied to the running game.
#include "app/game_app.h"

#include "field/hex_field.h"
#include "field/square_field.h"
#include "gfx/log.h"

namespace orlvane {

void GameApp::layout(bool hex, int logical_width, int logical_height, bool blue, bool scale) {
  if (SDL_RenderSetLogicalSize(renderer, logical_width, logical_height) != 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Could not set logical size");
  }
  if (hex) {
    game_field =
        std::make_unique<HexGameField>(logical_width, logical_height, app_event_type, renderer, blue);
  } else {
    game_field =
        std::make_unique<SquareGameField>(logical_width, logical_height, app_event_type, renderer, blue);
  }
  game_field->deal_on_thread = true;

  time_digits = std::make_shared<Digits>(0, 17, 0, 3);
  time_digits->x = logical_width - 13 * 3 - 18;
  time_digits->y = 17;
  mines_digits = std::make_shared<Digits>(18, 17, 0, 3);

  face_button = std::make_shared<FaceButton>(logical_width / 2 - 12, 16, 24, 24);
  face_button->face_state = Normal;
  face_button->loadImages(renderer);
  settings_button = std::make_shared<SettingsButton>(time_digits->x - 20, time_digits->y + 10, 13, 13);
  settings_button->alert = false;
  settings_button->loadImages(renderer);

  reloadScaledImages(scale);
}

void GameApp::reloadScaledImages(bool scale) {
  settings_button->reloadImages(renderer, scale);
  face_button->reloadImages(renderer, scale);
  game_field->reloadImages(renderer, scale);
  time_digits->loadStrip(renderer, scale);
  mines_digits->loadStrip(renderer, scale);
}

void GameApp::newGame(int level, int density, bool batch, bool auto_flags, bool qmarks, bool easy_start,
                      int empty_rows_option, int distribution) {
  recordAbandonedGame();
  if (review_said_ || figures_said_ || guess_said_) {
    review_said_ = false;
    figures_said_ = false;
    guess_said_ = false;
    SDL_SetWindowTitle(window, "Orlvane");
  }
  game_field->cancelDeal();
  game_field->startNewGame(level, density, qmarks, auto_flags, easy_start, empty_rows_option, distribution,
                           batch);
  beginReplay();
  stopClock();
  const int style = counterStyle(level, density);
  mines_digits->setStyle(style, renderer);
  time_digits->setStyle(style, renderer);
  mines_digits->setValue(game_field->mines_left);
  time_digits->setValue(game_field->elapsed_seconds);
  face_button->face_state = game_field->face_state;
  needs_redraw = true;
}

void GameApp::newGame(const GameSettings& s) {
  // Read when the first click lays the mines, so it is set before the new game starts.
  game_field->no_guess = s.no_guess;
  newGame(s.level, s.density, s.batch, s.auto_flags, s.qmarks, s.easy_start, s.empty_rows_option,
          s.distribution);
}

void GameApp::applySettings(const GameSettings& next) {
  const GameSettings old = settings;
  if (next.hex == old.hex && next.width == old.width && next.height == old.height) {
    // The custom level is on exactly when the density is positive; switching it on or off, or
    // changing the custom density, changes the mine count. Zero counts as off like any negative
    // value: a sign test on the product alone would let 0 -> 1000 switch the custom level on while
    // the running game kept the level's mines and counter colours.
    const bool custom_before = old.density > 0;
    const bool custom_after = next.density > 0;
    const bool new_game = next.level != old.level || custom_before != custom_after ||
                          (custom_after && next.density != old.density) || next.no_guess != old.no_guess;
    // The window may have moved to another display since it was last fitted, so it is fitted
    // again whatever changed.
    SDL_Point logical{};
    SDL_RenderGetLogicalSize(renderer, &logical.x, &logical.y);
    showZoom(fitWindow(logical, zoomCeiling(next)));
    if (next.blue != old.blue) {
      game_field->loadClosedCellImage(renderer, next.blue);
    }
    settings = next;
    if (new_game) {
      newGame(settings);
    } else {
      game_field->batch = next.batch;
      game_field->auto_flags = next.auto_flags;
      game_field->qmarks = next.qmarks;
      game_field->easy_start = next.easy_start;
      game_field->empty_rows_option = next.empty_rows_option;
      game_field->distribution = next.distribution;
    }
    return;
  }
  const SDL_Point logical = logicalSize(next.hex, next.width, next.height);
  game_field.reset();
  SDL_SetWindowTitle(window, "Orlvane");
  showZoom(fitWindow(logical, zoomCeiling(next)));
  layout(next.hex, logical.x, logical.y, next.blue, shows_double);
  settings = next;
  newGame(settings);
}

}  // namespace orlvane
