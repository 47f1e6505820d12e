// Random play through a real GameApp: mouse, window and app events in, the board's invariants checked
// after every one. Deterministic for a seed: "fuzz_play --seed S --events N".
#include "app/game_app.h"
#include "app/mouse_state.h"
#include "field/hex_field.h"
#include "gfx/digits.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// Leaks inside system libraries that SDL loads (audio and font stacks) are not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libasound\nleak:libpulse\nleak:libdbus\nleak:libfontconfig\nleak:libX11\n";
}

namespace orlvane {
namespace {

// Injected events do not change SDL's own mouse state, so the held buttons are the fuzzer's.
Uint32 held_buttons = 0;
Uint32 heldButtons() {
  return held_buttons;
}

struct Tally {
  long events = 0;
  long clicks_on_board = 0;
  long games = 0;
  long won = 0;
  long lost = 0;
  long dialogs = 0;
  long new_settings = 0;
};

class PlayFuzzer {
 public:
  PlayFuzzer(std::uint32_t seed, long events) : rng_(seed), seed_(seed), events_(events) {}

  int run() {
    read_mouse_buttons = heldButtons;
    // The settings window's warnings on the dummy driver would drown the report.
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_ERROR);
    // Mine layouts and std::rand follow the seed instead of the time.
    std::mt19937 clock(seed_ ^ 0x9E3779B9u);
    GenericField::time_source = [clock]() mutable { return static_cast<std::uint32_t>(clock()); };

    const SDL_Point size = logicalSize(app_.settings.hex, app_.settings.width, app_.settings.height);
    if (!app_.init(app_.settings.hex, app_.settings.scale, size.x, size.y, app_.settings.blue)) {
      std::fprintf(stderr, "GameApp::init failed: %s\n", SDL_GetError());
      app_.cleanup();
      return 1;
    }
    app_.newGame(app_.settings);
    int status = 0;
    if (!settle("start")) {
      status = 1;
    } else {
      for (long i = 0; i < events_; ++i) {
        ++tally_.events;
        was_over_ = app_.game_field->game_over || app_.game_field->won;
        board_before_ = app_.game_field.get();
        picture_before_ = picture();
        const std::string what = step();
        if (!settle(what)) {
          status = 1;
          break;
        }
      }
    }
    app_.cleanup();
    GenericField::time_source = [] { return static_cast<std::uint32_t>(std::time(nullptr)); };
    std::printf(
        "seed %u: %ld events (%ld board clicks), %ld games started, %ld won, %ld lost, "
        "%ld settings windows, %ld new settings: %s\n",
        seed_, tally_.events, tally_.clicks_on_board, tally_.games, tally_.won, tally_.lost, tally_.dialogs,
        tally_.new_settings, status == 0 ? "ok" : "FAILED");
    return status;
  }

 private:
  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }

  // A point in logical window pixels: mostly on the board, often on the header buttons, sometimes
  // anywhere in the window or off it.
  SDL_Point point(Uint8 button) {
    const SDL_Point size = logicalSize(app_.settings.hex, app_.settings.width, app_.settings.height);
    const int roll = below(100);
    // In a careful stretch the left button goes to safe cells and the right one to mines, so that
    // games get won as well as lost.
    if (careful_ && button != 0 && (app_.game_field->game_over || app_.game_field->won) && roll < 50) {
      return inside(*app_.face_button);  // a finished game: start the next one
    }
    if (careful_ && button != 0) {
      if (const auto at = coveredCell(button == SDL_BUTTON_RIGHT)) return *at;
    }
    if (roll < (careful_ ? 99 : 12)) return inside(*app_.face_button);
    // The settings button opens the settings window, or flips the board during the loss review.
    if (roll < 16) return inside(*app_.settings_button);
    if (roll < 26) return {between(-40, size.x + 40), between(-40, size.y + 40)};
    if (roll < 30) return {between(0, size.x - 1), between(0, kBoardPanelCorner.y)};
    // A cell near the last one clicked half of the time, so that games get somewhere.
    if (below(2) == 0) {
      return {std::clamp(last_.x + between(-20, 20), 0, size.x - 1),
              std::clamp(last_.y + between(-20, 20), 0, size.y - 1)};
    }
    return {between(kBoardPanelCorner.x, size.x - 12), between(kBoardPanelCorner.y, size.y - 12)};
  }
  // A point over a random covered cell with or without a mine.
  std::optional<SDL_Point> coveredCell(bool with_mine) {
    refreshCellPoints();
    const GenericField& f = *app_.game_field;
    std::vector<SDL_Point> candidates;
    for (const auto& [pos, at] : cell_points_) {
      const Cell& c = f.cell(pos.x, pos.y);
      if (c.state != Open && c.has_mine == with_mine) candidates.push_back(at);
    }
    if (candidates.empty()) return std::nullopt;
    return candidates[static_cast<std::size_t>(below(static_cast<int>(candidates.size())))];
  }

  // A point inside each cell of the board, found once per board by sweeping the window the way the
  // game itself maps points to cells: the middle of the points that land on the cell.
  void refreshCellPoints() {
    const GenericField& f = *app_.game_field;
    const std::tuple<const GenericField*, bool, int, int> board{&f, f.isSquareBoard(), f.columns, f.rows};
    if (board == points_for_) return;
    points_for_ = board;
    std::map<CellPos, std::pair<SDL_Point, int>> sums;
    const SDL_Point size = logicalSize(app_.settings.hex, app_.settings.width, app_.settings.height);
    for (int y = kBoardPanelCorner.y; y < size.y; y += 2) {
      for (int x = kBoardPanelCorner.x; x < size.x; x += 2) {
        CellPos cell;
        f.pixelToCell(x - kBoardPanelCorner.x, y - kBoardPanelCorner.y, cell.x, cell.y);
        if (!f.isInside(cell.x, cell.y)) continue;
        auto& [sum, count] = sums[cell];
        sum.x += x;
        sum.y += y;
        ++count;
      }
    }
    cell_points_.clear();
    for (const auto& [cell, sum] : sums) {
      const SDL_Point middle{sum.first.x / sum.second, sum.first.y / sum.second};
      CellPos back;
      f.pixelToCell(middle.x - kBoardPanelCorner.x, middle.y - kBoardPanelCorner.y, back.x, back.y);
      if (back == cell) cell_points_[cell] = middle;
    }
  }

  SDL_Point inside(const BaseButton& b) {
    return {b.x + between(-2, b.width + 1), b.y + between(-2, b.height + 1)};
  }

  std::string mouse(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    const SDL_Point at = point(button);
    const Uint32 window_id = SDL_GetWindowID(app_.window);
    char text[96];
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = window_id;
      e.motion.x = at.x;
      e.motion.y = at.y;
      e.motion.state = held_buttons;
      std::snprintf(text, sizeof text, "motion to (%d, %d) holding %u", at.x, at.y, held_buttons);
    } else {
      e.button.windowID = window_id;
      e.button.button = button;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = at.x;
      e.button.y = at.y;
      // SDL updates its button state before the event is handled; the hook does the same here.
      if (type == SDL_MOUSEBUTTONDOWN) {
        held_buttons |= SDL_BUTTON(button);
      } else {
        held_buttons &= ~SDL_BUTTON(button);
      }
      last_ = at;
      if (type == SDL_MOUSEBUTTONUP && at.y >= kBoardPanelCorner.y) ++tally_.clicks_on_board;
      std::snprintf(text, sizeof text, "button %u %s at (%d, %d)", button,
                    type == SDL_MOUSEBUTTONDOWN ? "down" : "up", at.x, at.y);
    }
    app_.dispatchEvent(e);
    return text;
  }

  std::string windowEvent() {
    static const Uint8 kKinds[] = {SDL_WINDOWEVENT_EXPOSED,      SDL_WINDOWEVENT_SIZE_CHANGED,
                                   SDL_WINDOWEVENT_ENTER,        SDL_WINDOWEVENT_LEAVE,
                                   SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST,
                                   SDL_WINDOWEVENT_MINIMIZED,    SDL_WINDOWEVENT_RESTORED};
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(app_.window);
    e.window.event = kKinds[below(static_cast<int>(sizeof kKinds))];
    app_.dispatchEvent(e);
    return "window event " + std::to_string(e.window.event);
  }

  std::string appEvent() {
    // The six codes and one the game does not know.
    const int code = below(7);
    if (code == OpenSettings) ++tally_.dialogs;
    SDL_Event e{};
    e.type = app_.app_event_type;
    e.user.code = code;
    app_.dispatchEvent(e);
    return "app event " + std::to_string(code);
  }

  // What the settings window's OK would apply: any record inside the ranges.
  std::string newSettings() {
    GameSettings s;
    s.hex = below(3) == 0;
    s.auto_flags = below(2) == 0;
    s.qmarks = below(2) == 0;
    s.batch = below(4) != 0;
    s.blue = below(2) == 0;
    s.scale = below(4) == 0;
    s.easy_start = below(2) == 0;
    s.level = below(3);
    // Small boards half of the time, so that careful play can still win them.
    const bool small = below(2) == 0;
    s.width = small ? between(12, 20) : between(12, 48);
    s.height = small ? between(10, 14) : between(10, 40);
    s.sound = below(129);
    s.density = below(3) == 0 ? between(750, 1500) : -between(750, 1500);
    s.empty_rows_option = below(3);
    s.distribution = below(3);
    app_.applySettings(s);
    ++tally_.new_settings;
    return "new settings hex " + std::to_string(s.hex) + " " + std::to_string(s.width) + "x" +
           std::to_string(s.height) + " level " + std::to_string(s.level) + " density " +
           std::to_string(s.density);
  }

  std::string step() {
    if (tally_.events % 1000 == 0) careful_ = !careful_;
    // Careful play is mostly clicks; the wild stretches mix in everything else.
    const int roll = below(1000);
    if (roll < (careful_ ? 100 : 250)) return mouse(SDL_MOUSEMOTION, 0);
    if (roll < (careful_ ? 950 : 780)) {
      // Left most of the time; right for flags and chords; middle, which the game ignores.
      const int b = below(20);
      const Uint8 button = b < (careful_ ? 17 : 12) ? SDL_BUTTON_LEFT
                           : b < 19                 ? SDL_BUTTON_RIGHT
                                                    : SDL_BUTTON_MIDDLE;
      // A button goes up more often when it is held, so presses and releases pair up mostly.
      const bool held = (held_buttons & SDL_BUTTON(button)) != 0;
      const bool down = held ? below(5) == 0 : below(5) != 0;
      return mouse(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, button);
    }
    if (roll < (careful_ ? 970 : 880)) return windowEvent();
    if (roll < 999 || below(2) == 0) return appEvent();
    return newSettings();
  }

  // Handles what the event queued, as the loop would, and closes a settings window the event
  // opened (as its close box does: nothing changes); then checks the invariants.
  bool settle(const std::string& what) {
    history_.push_back(what);
    if (history_.size() > 40) history_.pop_front();
    for (int round = 0; round < 1000; ++round) {
      SDL_Event e;
      bool any = false;
      while (SDL_PollEvent(&e)) {
        // The clock's ticks arrive from its thread at times no seed fixes; the fuzzer sends its own.
        if (e.type == app_.app_event_type && e.user.code == Tick) continue;
        any = true;
        if (e.type == app_.app_event_type && e.user.code == OpenSettings) ++tally_.dialogs;
        app_.dispatchEvent(e);
      }
      if (app_.settings_dialog) {
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        close.window.windowID = SDL_GetWindowID(app_.settings_dialog->window);
        app_.dispatchEvent(close);
        any = true;
      }
      if (!any) break;
    }
    if (app_.needs_redraw) {
      app_.needs_redraw = false;
      app_.redraw();
    }
    const GenericField& f = *app_.game_field;
    if (app_.game_field.get() != board_before_ || (was_over_ && !f.game_over && !f.won)) ++tally_.games;
    if (!was_over_ && f.won) ++tally_.won;
    if (!was_over_ && f.game_over && !f.won) ++tally_.lost;
    return check(what);
  }

  int minesAround(const GenericField& f, int x, int y) const {
    int count = 0;
    auto add = [&](int nx, int ny) {
      if (f.isInside(nx, ny) && f.cell(nx, ny).has_mine) ++count;
    };
    if (f.isSquareBoard()) {
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          if (dx != 0 || dy != 0) add(x + dx, y + dy);
        }
      }
    } else {
      // Offset columns: a raised column's side neighbours are the cells level with it and one up.
      const auto& hex = static_cast<const HexGameField&>(f);
      const int side = hex.isRaised(x) ? y - 1 : y + 1;
      add(x, y - 1);
      add(x, y + 1);
      add(x - 1, y);
      add(x + 1, y);
      add(x - 1, side);
      add(x + 1, side);
    }
    return count;
  }

  bool check(const std::string& what) {
    const GenericField& f = *app_.game_field;
    // During the loss review the board before the fatal move is shown while the counters go on
    // describing the lost board, which waits in the snapshot.
    const bool reviewing = f.backup_game_over && !f.game_over && !f.won;
    auto counted = [&](int x, int y) -> const Cell& {
      if (!reviewing) return f.cell(x, y);
      return f.backup_cells[static_cast<std::size_t>(&f.cell(x, y) - f.cells.data())];
    };
    int mines = 0, flags = 0, covered_safe = 0, open_mines = 0, cells = 0;
    for (int x = 0; x <= 2 * f.columns + 1; ++x) {
      for (int y = 0; y <= f.rows + 1; ++y) {
        if (!f.isInside(x, y)) continue;
        ++cells;
        const Cell& c = counted(x, y);
        mines += c.has_mine;
        flags += c.state == Flagged;
        covered_safe += !c.has_mine && c.state != Open;
        open_mines += c.has_mine && c.state == Open;
        const Cell& shown = f.cell(x, y);
        if (shown.state == Open && !shown.has_mine && shown.adjacent_mines != minesAround(f, x, y)) {
          return fail(what, "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") shows " +
                                std::to_string(shown.adjacent_mines) + " but has " +
                                std::to_string(minesAround(f, x, y)) + " mines around");
        }
      }
    }
    if (cells == 0) return fail(what, "no cell on the board");
    if (f.safe_cells_left != covered_safe) {
      return fail(what, "safe_cells_left " + std::to_string(f.safe_cells_left) + " but " +
                            std::to_string(covered_safe) + " covered safe cells");
    }
    if (f.won && open_mines > 0) return fail(what, "won with an opened mine");
    if (f.won && f.face_state == Lost) return fail(what, "won and lost");
    if (!f.won) {
      if (f.mines_left != mines - flags) {
        return fail(what, "mines_left " + std::to_string(f.mines_left) + " but " + std::to_string(mines) +
                              " mines and " + std::to_string(flags) + " flags");
      }
      const Digits& d = *app_.mines_digits;
      const int shown = std::clamp(mines - flags, d.minimum, d.maximum);
      if (d.value != shown) {
        return fail(what,
                    "mines counter shows " + std::to_string(d.value) + ", expected " + std::to_string(shown));
      }
    }
    return true;
  }

  // The board as text, one row a line: # covered, * covered mine, F flag on a mine, f flag on a safe
  // cell, ? and ! question marks on a safe cell and on a mine, . or a digit open, X an opened mine;
  // then the counters.
  std::string picture() const {
    const GenericField& f = *app_.game_field;
    std::string text;
    for (int y = 1; y <= f.rows; ++y) {
      for (int x = 1; x <= 2 * f.columns; ++x) {
        if (!f.isInside(x, y)) {
          text += ' ';
          continue;
        }
        const Cell& c = f.cell(x, y);
        switch (c.state) {
          case Open:
            text += c.has_mine              ? 'X'
                    : c.adjacent_mines == 0 ? '.'
                                            : static_cast<char>('0' + c.adjacent_mines);
            break;
          case Flagged:
            text += c.has_mine ? 'F' : 'f';
            break;
          case QuestionMarked:
            text += c.has_mine ? '!' : '?';
            break;
          default:
            text += c.has_mine ? '*' : '#';
        }
      }
      text += '\n';
    }
    text += "mines_left " + std::to_string(f.mines_left) + ", safe_cells_left " +
            std::to_string(f.safe_cells_left) + ", game_over " + std::to_string(f.game_over) + ", won " +
            std::to_string(f.won) + ", backup_game_over " + std::to_string(f.backup_game_over) +
            ", clock_running " + std::to_string(f.clock_running) + ", auto_flags " +
            std::to_string(f.auto_flags) + ", qmarks " + std::to_string(f.qmarks) + ", batch " +
            std::to_string(f.batch) + ", square " + std::to_string(f.isSquareBoard()) + "\n";
    return text;
  }

  bool fail(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "seed %u, event %ld (%s): %s\nlast events:\n", seed_, tally_.events, what.c_str(),
                 why.c_str());
    for (const std::string& line : history_) std::fprintf(stderr, "  %s\n", line.c_str());
    std::fprintf(stderr, "board before the event:\n%s\nboard after it:\n%s", picture_before_.c_str(),
                 picture().c_str());
    return false;
  }

  std::mt19937 rng_;
  std::uint32_t seed_;
  long events_;
  GameApp app_{GameSettings{}};
  Tally tally_;
  SDL_Point last_{100, 100};
  bool careful_ = true;
  std::map<CellPos, SDL_Point> cell_points_;
  std::tuple<const GenericField*, bool, int, int> points_for_{nullptr, false, 0, 0};
  // The game's state before the event under test, for the tally.
  bool was_over_ = false;
  const GenericField* board_before_ = nullptr;
  std::string picture_before_;
  std::deque<std::string> history_;
};

}  // namespace
}  // namespace orlvane

int main(int argc, char** argv) {
  std::uint32_t seed = 1;
  long events = 10000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seed") == 0) {
      seed = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    } else if (std::strcmp(argv[i], "--events") == 0) {
      events = std::strtol(argv[i + 1], nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: %s [--seed S] [--events N]\n", argv[0]);
      return 2;
    }
  }
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return orlvane::PlayFuzzer(seed, events).run();
}
