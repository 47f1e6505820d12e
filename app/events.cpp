// Event dispatch: SDL events and the game's own AppEvents routed to the header, the board and the clock.
#include "app/game_app.h"

#include "model/chances.h"

#include "app/message_box.h"
#include "app/mouse_state.h"
#include "settings/options.h"

#include <cstdio>
#include <string>
#include <utility>

namespace orlvane {

namespace {

// How long the face stays surprised when the hint finds no certainly safe cell.
constexpr Uint32 kNoHintFaceMs = 1000;
// How long after the main window lost the keyboard the game looks where it went: past the 200 ms
// for which SDL holds back a focus change on X11, to see the change settled.
constexpr Uint32 kFocusCheckMs = 400;

// Pushes its packed event once.
Uint32 pushOnce(Uint32 /*interval*/, void* param) {
  onTimer(0, param);
  return 0;
}

// The window an event belongs to, or 0 for the events that belong to none (quit, our own events).
Uint32 eventWindowId(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return event.key.windowID;
    case SDL_TEXTEDITING:
      return event.edit.windowID;
    case SDL_TEXTINPUT:
      return event.text.windowID;
    case SDL_MOUSEMOTION:
      return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return event.button.windowID;
    case SDL_MOUSEWHEEL:
      return event.wheel.windowID;
    default:
      return 0;
  }
}

}  // namespace

void GameApp::handleEvent() {
  SDL_Event event;
  if (SDL_WaitEvent(&event) == 0) {
    return;
  }
  dispatchEvent(event);
}

void GameApp::dispatchEvent(const SDL_Event& event) {
  if (const Uint32 window_id = eventWindowId(event); window_id != 0) {
    if (SDL_Window* modal = modalWindow(); modal != nullptr && window_id == SDL_GetWindowID(modal)) {
      if (settings_dialog) {
        handleDialogEvent(event);
      } else {
        handleBestTimesEvent(event);
      }
      return;
    }
    // Still queued from a settings window that has closed: a second click on its OK button must
    // not land on the board at the same coordinates.
    if (window != nullptr && window_id != SDL_GetWindowID(window)) {
      return;
    }
  }
  if (blockedByBestTimes(event)) {
    // The game waits behind the Best Times window: a click on it brings the window back up.
    if (event.type == SDL_MOUSEBUTTONDOWN) {
      best_times_window->raise();
    }
    return;
  }
  if (onKeyboardEvent(event)) {
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      running = false;
      needs_redraw = false;
      return;
    case SDL_WINDOWEVENT:
      // SDL turns the close button into a quit event only when no other window exists, and the
      // settings window is kept hidden between openings, so the game ends here itself. While the
      // dialog is open the close waits for the end of the burst: a dialog that closes in the same
      // burst, before or after it, lets the close end the game.
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        main_close_in_burst_ = true;
        endIfMainWindowClosed();
        return;
      }
      // Decided a moment later: X11 reports a focus change late, and the keyboard may have gone to
      // one of the game's own windows (the settings window's opening leaves the clock running).
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && settings.pause_on_focus_loss &&
          focus_timer_ == 0) {
        focus_timer_ = SDL_AddTimer(kFocusCheckMs, pushOnce, packTimerEvent(app_event_type, FocusCheck));
      }
      if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
        display_changed_ = true;  // followed once the burst is handled
      }
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        presenter.invalidate();  // what the screen showed of the window is gone
        needs_redraw = true;
      }
      return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The kept picture of the board may be gone with the renderer's textures.
      board_layer_.invalidate();
      presenter.invalidate();
      needs_redraw = true;
      return;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        onLeftButtonDown(event.button.x, event.button.y);
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        onRightButtonDown(event.button.x, event.button.y);
      }
      return;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && onLeftButtonUp(event.button.x, event.button.y)) {
        needs_redraw = true;
      }
      return;
    case SDL_MOUSEMOTION:
      onMouseMotion(event.motion.x, event.motion.y);
      return;
    case SDL_MOUSEWHEEL:
      onZoomWheel(event.wheel);
      return;
    default:
      if (app_event_type != 0 && event.type == app_event_type) {
        handleAppEvent(event.user.code);
      }
      return;
  }
}

void GameApp::handleAppEvent(int code) {
  switch (code) {
    case Tick:
      if (game_field->clock_running && timer) {
        const int seconds = clockSeconds(*timer, SDL_GetTicks());
        time_digits->setValue(seconds);
        game_field->elapsed_seconds = seconds;
      }
      needs_redraw = true;
      return;
    case OpenSettings:
      openSettingsDialog();
      return;
    case FocusCheck:
      focus_timer_ = 0;
      // No window of the game has the keyboard: the player went to another program.
      if (settings.pause_on_focus_loss && modalWindow() == nullptr && SDL_GetKeyboardFocus() == nullptr) {
        pauseGame();
      }
      return;
    case PlayConfirmSound:
      playSound(confirm_sound.get(), settings.sound);
      return;
    case PlaySuccessSound:
      playSound(success_sound.get(), settings.sound);
      return;
    case MinesLeftChanged:
      mines_digits->setValue(game_field->mines_left);
      needs_redraw = true;
      return;
    case StateChanged:
      noteGameProgress();
      sayGameFigures();
      face_button->face_state = game_field->face_state;
      settings_button->alert = inLossReview();
      needs_redraw = true;
      return;
    case DealMayNeedGuess:
      sayDealMayNeedGuess();
      return;
    case DealDone: {
      const bool was_running = game_field->clock_running;
      const int mines_before = game_field->mines_left;
      if (game_field->finishDeal()) {
        followFieldMove(was_running, mines_before);
        needs_redraw = true;
      }
      return;
    }
    default:
      return;
  }
}

void GameApp::openSettingsDialog() {
  if (modalWindow() != nullptr) {
    return;
  }
  settings_dialog = std::make_unique<SettingsDialog>();
  if (!settings_dialog->open(window, settings, std::exchange(kept_dialog_window_, nullptr))) {
    closeModalWindow();  // the dialog has said why
  }
}

void GameApp::handleDialogEvent(const SDL_Event& event) {
  const int result = settings_dialog->processEvent(event);
  if (result == SettingsDialog::kStayOpen) {
    return;
  }
  const GameSettings chosen = settings_dialog->readSettings();
  closeModalWindow();
  endIfMainWindowClosed();  // the choice below is still saved
  if (result == SettingsDialog::kDiscard) {
    return;  // nothing changed, so the main window needs no redraw
  }
  // The player still gets what they chose when the write fails. Standard error, where the failure
  // is reported as well, is out of sight for a game started from a menu: a box over the main
  // window says it too.
  std::string failure;
  const bool saved = saveSettings(chosen, &failure);
  applySettings(chosen);
  needs_redraw = true;
  if (!saved) show_message_box(window, SDL_MESSAGEBOX_WARNING, "Orlvane", failure.c_str());
}

bool GameApp::blockedByBestTimes(const SDL_Event& event) const {
  // Only its input (keys, text and the mouse): its exposures, focus changes and close button go on
  // as usual. The settings window leaves the main window playable.
  if (!best_times_window) {
    return false;
  }
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTEDITING:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      return true;
    default:
      return false;
  }
}

SDL_Window* GameApp::modalWindow() const {
  if (settings_dialog) return settings_dialog->window;
  if (best_times_window) return best_times_window->window;
  return nullptr;
}

void GameApp::closeModalWindow() {
  // Only one is ever open, and it took the kept window when it opened.
  if (settings_dialog) {
    kept_dialog_window_ = settings_dialog->closeKeepingWindow();
    settings_dialog.reset();
  } else if (best_times_window) {
    kept_dialog_window_ = best_times_window->closeKeepingWindow();
    best_times_window.reset();
  }
}

void GameApp::endIfMainWindowClosed() {
  if (main_close_in_burst_ && modalWindow() == nullptr) {
    running = false;
    needs_redraw = false;
  }
}

void GameApp::onHintKey() {
  GameField& field = *game_field;
  if (field.game_over || !field.acceptsInput()) {
    return;  // no game in play: nothing to hint
  }
  if (field.showHint()) {
    if (field.hint_guess) {
      // Columns and rows counted from 1 at the top left, as the player sees them.
      std::printf(
          "No hint: no covered cell is certainly safe; the safest guess is column %d, row %d (%d %% "
          "chance of a mine).\n",
          field.hint_cell.x, field.hint_cell.y, displayPercent(field.hint_chance));
      std::fflush(stdout);
    }
    needs_redraw = true;
    return;
  }
  std::puts("No hint: no covered cell is certainly safe.");
  std::fflush(stdout);
  // The face's surprised look says it in the game's own terms, and goes when the timer pushes the
  // field's own face back.
  face_button->face_state = Pressing;
  needs_redraw = true;
  if (face_timer_ != 0) {
    SDL_RemoveTimer(face_timer_);
  }
  face_timer_ = SDL_AddTimer(kNoHintFaceMs, pushOnce, packTimerEvent(app_event_type, StateChanged));
}

void GameApp::sayDealMayNeedGuess() {
  // Where the player looks, not only in the log: the board may come to a point where logic stops.
  guess_said_ = true;
  SDL_SetWindowTitle(window, "Orlvane \xC2\xB7 This board may need a guess");
}

void GameApp::sayReviewVerdict() {
  const std::string& verdict = game_field->reviewVerdict();
  if (review_said_ || verdict.empty()) {
    return;
  }
  review_said_ = true;
  std::puts(verdict.c_str());
  std::fflush(stdout);
  SDL_SetWindowTitle(window, ("Orlvane \xC2\xB7 " + verdict).c_str());
}

bool GameApp::inLossReview() const {
  return (game_field->game_over || game_field->backup_game_over) && !game_field->clock_running &&
         !game_field->won;
}

void GameApp::onLeftButtonDown(int x, int y) {
  pressLeft(x, y, (read_mouse_buttons() & SDL_BUTTON(SDL_BUTTON_RIGHT)) != 0);
}

void GameApp::pressLeft(int x, int y, bool right_held) {
  needs_redraw = true;
  if (face_button->mouseDown(x, y) || settings_button->mouseDown(x, y)) {
    return;
  }
  if (game_field->paused) {
    resumeGame();  // the click that resumes does nothing else
    return;
  }
  game_field->onLeftPress(right_held, x, y);
}

void GameApp::onRightButtonDown(int x, int y) {
  pressRight(x, y, (read_mouse_buttons() & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0);
}

void GameApp::pressRight(int x, int y, bool left_held) {
  if (game_field->paused && !face_button->isTracking() && !settings_button->isTracking()) {
    resumeGame();
  } else if (!face_button->isTracking()) {
    game_field->onRightPress(left_held, x, y);
  }
  needs_redraw = true;
}

void GameApp::onMouseMotion(int x, int y) {
  const Uint32 buttons = read_mouse_buttons();
  // One motion per turn of the loop: the queued ones are stale by the time they would be handled.
  // The settings window's own motions stay: the one that enters it is what hovers its widgets, and
  // SDL queues it right behind the main window's leaving motion.
  if (SDL_Window* modal = modalWindow()) {
    Uint32 dialog_id = SDL_GetWindowID(modal);
    SDL_FilterEvents(
        [](void* keep_id, SDL_Event* queued) {
          return queued->type != SDL_MOUSEMOTION || queued->motion.windowID == *static_cast<Uint32*>(keep_id)
                     ? 1
                     : 0;
        },
        &dialog_id);
  } else {
    SDL_FlushEvent(SDL_MOUSEMOTION);
  }
  if ((buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) == 0) {
    return;
  }
  bool changed = false;
  if (face_button->isTracking()) {
    changed = face_button->mouseMove(x, y);
  } else if (settings_button->isTracking()) {
    changed = settings_button->mouseMove(x, y);
  } else {
    changed = game_field->onLeftDrag(x, y);
  }
  if (changed) {
    needs_redraw = true;
  }
}

bool GameApp::onLeftButtonUp(int x, int y) {
  bool clicked = false;
  if (face_button->mouseUp(x, y, clicked)) {
    if (clicked) {
      newGame(settings);
      settings_button->alert = false;
    }
    return true;
  }
  if (settings_button->mouseUp(x, y, clicked)) {
    // A press that began on the settings button acts wherever it is released.
    if (inLossReview()) {
      game_field->swapSnapshot();
      sayReviewVerdict();
    } else {
      pushAppEvent(app_event_type, OpenSettings);
    }
    return true;
  }
  GameField& field = *game_field;
  const bool was_running = field.clock_running;
  const int mines_before = field.mines_left;
  field.onLeftRelease(x, y);
  followFieldMove(was_running, mines_before);
  return true;
}

void GameApp::followFieldMove(bool was_running, int mines_before) {
  GameField& field = *game_field;
  if (field.clock_running && !was_running && !timer) {
    startClock();
  } else if (!field.clock_running && was_running) {
    field.elapsed_ms = timer ? clockMs(*timer, SDL_GetTicks()) : 0;
    stopClock();
  }
  if (field.mines_left != mines_before) {
    mines_digits->setValue(field.mines_left);
  }
}

void GameApp::startClock() {
  timer = orlvane::startClock(app_event_type);
}

void GameApp::stopClock() {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Stop timer");
  timer.reset();
}

}  // namespace orlvane
