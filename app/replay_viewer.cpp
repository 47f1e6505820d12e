// The replay viewer: the game's window and board, driven by a replay's moves instead of the
// player's. The player's clicks and keys on the board do nothing here; the window's own events
// (exposure, the close button) and the field's (sounds, counter, face) are handled as in play.
#include "app/replay_viewer.h"

#include "settings/options.h"
#include "settings/replay_folder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace orlvane {

bool loadReplay(const std::string& path, Replay& replay, std::string& error) {
  std::string text;
  if (!readReplayFile(path, text, error)) {
    return false;
  }
  if (!replayFromText(text, replay, error)) {
    error = "damaged (" + error + ")";
    return false;
  }
  return verifyReplay(replay, error);
}

ReplayViewer::ReplayViewer(GameApp& app, Replay replay) : app_(app), replay_(std::move(replay)) {
  app_.draw_overlay = [this](SDL_Renderer* renderer) { drawPointer(renderer); };
}

ReplayViewer::~ReplayViewer() {
  app_.draw_overlay = nullptr;
}

void ReplayViewer::start(std::uint64_t now_ms) {
  GameField& field = *app_.game_field;
  startReplay(field, replay_);
  field.on_move = nullptr;  // nothing here is the player's
  app_.mines_digits->setValue(field.mines_left);
  app_.time_digits->setValue(0);
  app_.face_button->face_state = field.face_state;
  next_ = 0;
  at_ms_ = 0;
  last_ms_ = now_ms;
  app_.needs_redraw = true;
  advance(now_ms);  // the moves made before the first click (flags on a fresh board) are at 0
}

void ReplayViewer::makeMove() {
  const ReplayEvent& e = replay_.events[next_++];
  GameField& field = *app_.game_field;
  applyReplayEvent(field, e);
  if (e.action != ReplayAction::Rules) {
    pointer_ = e.pointer;
  }
  app_.mines_digits->setValue(field.mines_left);
  app_.face_button->face_state = field.face_state;
  app_.needs_redraw = true;
}

void ReplayViewer::showClock() {
  // Whole seconds of game time, as the clock showed them, stopped at the game's end.
  const double ms = std::min(at_ms_, static_cast<double>(replay_.end_ms));
  const int seconds = static_cast<int>(std::lround(ms / 1000.0));
  if (seconds != app_.time_digits->value) {
    app_.time_digits->setValue(seconds);
    app_.needs_redraw = true;
  }
}

bool ReplayViewer::step() {
  if (finished()) {
    return false;
  }
  at_ms_ = std::max(at_ms_, static_cast<double>(replay_.events[next_].time_ms));
  makeMove();
  showClock();
  return true;
}

void ReplayViewer::advance(std::uint64_t now_ms) {
  if (!paused_) {
    at_ms_ += static_cast<double>(now_ms - last_ms_) * speed_;
  }
  last_ms_ = now_ms;
  while (!finished() && replay_.events[next_].time_ms <= at_ms_) {
    makeMove();
  }
  showClock();
}

int ReplayViewer::waitMs() const {
  if (paused_ || at_ms_ >= replay_.end_ms) {
    return -1;
  }
  // The next move, or the clock's next second, whichever comes first.
  double due = std::ceil((at_ms_ + 1) / 1000.0) * 1000.0;
  if (!finished()) due = std::min(due, static_cast<double>(replay_.events[next_].time_ms));
  due = std::min(due, static_cast<double>(replay_.end_ms));
  return std::max(1, static_cast<int>(std::ceil((due - at_ms_) / speed_)));
}

bool ReplayViewer::handle(const SDL_Event& event, std::uint64_t now_ms) {
  advance(now_ms);
  const Uint32 main_id = app_.window != nullptr ? SDL_GetWindowID(app_.window) : 0;
  switch (event.type) {
    case SDL_QUIT:
      return false;
    case SDL_KEYDOWN: {
      if (event.key.windowID != main_id) return true;
      const SDL_Keycode label = event.key.keysym.sym;
      if (label == SDLK_ESCAPE) return false;
      if (label == SDLK_SPACE && event.key.repeat == 0) {
        paused_ = !paused_;
      } else if (event.key.keysym.scancode == SDL_SCANCODE_RIGHT) {
        // Stepping is for looking closely: the replay waits after each move.
        paused_ = true;
        step();
      } else if (label == SDLK_PLUS || label == SDLK_KP_PLUS || label == SDLK_EQUALS) {
        speed_ = std::min(kFastest, speed_ * 2);
      } else if (label == SDLK_MINUS || label == SDLK_KP_MINUS) {
        speed_ = std::max(kSlowest, speed_ / 2);
      }
      return true;
    }
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      return true;  // the board is the replay's
    default:
      // The window's exposures and close button, and the field's sounds and counters.
      app_.dispatchEvent(event);
      return app_.running;
  }
}

void ReplayViewer::drawPointer(SDL_Renderer* renderer) const {
  if (pointer_ == CellPos{}) {
    return;
  }
  // A small arrow, white with a black edge, its tip on the point.
  const int x = pointer_.x;
  const int y = pointer_.y;
  constexpr int kHeight = 11;
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  for (int i = 1; i < kHeight; ++i) {
    SDL_RenderDrawLine(renderer, x, y + i, x + i * 6 / 10, y + i);
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderDrawLine(renderer, x, y, x, y + kHeight);
  SDL_RenderDrawLine(renderer, x, y, x + kHeight * 6 / 10 + 1, y + kHeight);
  SDL_RenderDrawLine(renderer, x, y + kHeight, x + kHeight * 6 / 10 + 1, y + kHeight);
}

int runReplayViewer(int argc, char** argv, const std::string& path) {
  if (path.empty()) {
    std::fprintf(stderr, "--replay needs the replay's file: orlvane --replay FILE\n");
    return 1;
  }
  Replay replay;
  std::string error;
  if (!loadReplay(path, replay, error)) {
    std::fprintf(stderr, "Cannot show the replay %s: %s\n", escapeForMessage(path, kPathLimit).c_str(),
                 escapeForMessage(error, kPathLimit).c_str());
    return 1;
  }
  // The player's looks (scale, colour, sound); the board and its rules are the replay's.
  GameSettings settings;
  if (!parseOptions(settings, argc, argv)) {
    return 0;
  }
  SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_ERROR);
  const ReplayRules& rules = replay.rules;
  settings.hex = rules.hex;
  settings.width = rules.width;
  settings.height = rules.height;
  settings.level = rules.level;
  settings.density = rules.density;
  settings.qmarks = rules.qmarks;
  settings.auto_flags = rules.auto_flags;
  settings.easy_start = rules.easy_start;
  settings.empty_rows_option = rules.empty_rows_option;
  settings.distribution = rules.distribution;
  settings.no_guess = false;
  settings.batch = rules.batch;
  GameApp app(settings);  // no records and no replays: nothing shown here is played
  const SDL_Point logical = logicalSize(settings.hex, settings.width, settings.height);
  if (!app.init(settings.hex, settings.scale, logical.x, logical.y, settings.blue)) {
    app.reportStartupFailure();
    app.cleanup();
    return 1;
  }
  SDL_SetWindowTitle(app.window, kReplayWindowTitle);
  app.newGame(app.settings);
  {
    ReplayViewer viewer(app, std::move(replay));
    viewer.start(SDL_GetTicks64());
    while (app.running) {
      if (app.needs_redraw) {
        app.needs_redraw = false;
        app.redraw();
      }
      SDL_Event event;
      const int wait = viewer.waitMs();
      const bool got = wait < 0 ? SDL_WaitEvent(&event) == 1 : SDL_WaitEventTimeout(&event, wait) == 1;
      if (got) {
        if (!viewer.handle(event, SDL_GetTicks64())) {
          app.running = false;
        }
      } else {
        viewer.advance(SDL_GetTicks64());
      }
    }
  }
  app.cleanup();
  return 0;
}

}  // namespace orlvane
