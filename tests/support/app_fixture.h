// The application running in-process on the default board, for the tests of play, of start-up and
// of the settings window: a fixture, a board that notes its destruction, and a scoped environment.
#pragma once

#include "app/game_app.h"
#include "app/message_box.h"
#include "field/square_field.h"
#include "support/app_mouse.h"
#include "support/board_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace orlvane::test {

// Puts the real message box back however a test that replaced it ends.
struct ScopedMessageBox {
  MessageBoxFn saved = show_message_box;
  ~ScopedMessageBox() { show_message_box = saved; }
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  ~ScopedEnv() { set(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

constexpr const char* kBoardDestroyed = "test board destroyed";

// A board that notes its own destruction. Comparing field pointers cannot tell "the same board"
// from a new one that the allocator put at the old address; a destructor that ran can.
class TrackedField : public SquareGameField {
 public:
  TrackedField(const SquareGameField& layout_from, Uint32 event_type, SDL_Renderer* renderer, int* destroyed)
      : SquareGameField(layout_from.width, layout_from.height, event_type, renderer, true),
        destroyed_(destroyed) {}
  ~TrackedField() override {
    ++*destroyed_;
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "%s", kBoardDestroyed);
  }
  TrackedField(const TrackedField&) = delete;
  TrackedField& operator=(const TrackedField&) = delete;

 private:
  int* destroyed_;
};

// A running application on the default 20 x 10 board at double scale, with a board laid out by
// the test instead of at random.
class AppTest : public ::testing::Test, protected test::AppMouse {
 protected:
  void SetUp() override {
    mouse_target = &app;
    const SDL_Point size = logicalSize(false, 20, 10);
    ASSERT_TRUE(app.init(false, true, size.x, size.y, true));
    app.newGame(app.settings);
    drain();
  }
  void TearDown() override { app.cleanup(); }

  // Replaces the board with one drawn as text (20 x 10), keeping the application's image scale.
  // The board notes its destruction in `boards_destroyed`.
  void useBoard(const BoardText& text) {
    // A clock of the replaced board would otherwise tick into this one.
    app.timer.reset();
    const auto drawn = test::makeBoard(text);
    auto board = std::make_unique<TrackedField>(*drawn, app.app_event_type, app.renderer, &boards_destroyed);
    board->cells = drawn->cells;
    board->mines_left = drawn->mines_left;
    board->safe_cells_left = drawn->safe_cells_left;
    board->takeSnapshot();
    board->reloadImages(app.renderer, true);
    board->auto_flags = false;
    board->easy_start = false;
    board->qmarks = true;
    board->batch = true;
    board->empty_rows_option = 2;  // mine-free lines would open at the first click
    app.game_field = std::move(board);
    app.mines_digits->setValue(app.game_field->mines_left);
    boards_destroyed = 0;
  }

  // A key event for the main window, as SDL sends it (by label and place), handled at once.
  void sendKey(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(app.window);
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    app.dispatchEvent(e);
  }
  SquareGameField& field() { return static_cast<SquareGameField&>(*app.game_field); }

  SDL_Point centre(int x, int y) { return test::cellCentre(field(), x, y); }

  // Handles every queued event as the loop would; returns the AppEvent codes seen, in order.
  std::vector<int> drain() {
    std::vector<int> codes;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == app.app_event_type) codes.push_back(e.user.code);
      app.dispatchEvent(e);
    }
    return codes;
  }

  // The logical rectangle of a cell, read back from the renderer in window pixels.
  std::vector<Uint32> cellPixels(int x, int y) {
    const SDL_Rect r{(field().origin_x + 16 * (x - 1)) * 2, (field().origin_y + 16 * (y - 1)) * 2, 32, 32};
    std::vector<Uint32> px(32 * 32);
    EXPECT_EQ(SDL_RenderReadPixels(app.renderer, &r, SDL_PIXELFORMAT_ARGB8888, px.data(), 32 * 4), 0);
    return px;
  }
  void render() {
    app.needs_redraw = false;
    app.redraw();
  }

  SDL_Point windowSize() {
    SDL_Point size{};
    SDL_GetWindowSize(app.window, &size.x, &size.y);
    return size;
  }
  SDL_Point rendererLogicalSize() {
    SDL_Point size{};
    SDL_RenderGetLogicalSize(app.renderer, &size.x, &size.y);
    return size;
  }

  // A game under way on the walled board: an area open around (5, 5) and a clock that has
  // counted 5 seconds. The clock's start is the marker that a new clock would not carry.
  void startGame() {
    useBoard(kWalledBoard);
    click(centre(5, 5));
    ASSERT_NE(app.timer, nullptr);
    clock_start = SDL_GetTicks() - 5000;
    app.timer->start_ticks = clock_start;
    pushAppEvent(app.app_event_type, Tick);
    drain();
    ASSERT_EQ(app.time_digits->value, 5);
  }
  // The game started by startGame goes on: same board, its open area, its clock.
  void expectGameKept() {
    EXPECT_EQ(boards_destroyed, 0);
    EXPECT_EQ(field().cell(5, 5).state, Open);
    EXPECT_TRUE(field().clock_running);
    ASSERT_NE(app.timer, nullptr);
    EXPECT_EQ(app.timer->start_ticks, clock_start);
    EXPECT_EQ(app.time_digits->value, 5);
    EXPECT_EQ(field().elapsed_seconds, 5);
  }
  // A new game on the same board object: covered again, clock stopped, time counter at 0.
  void expectNewGameOnSameBoard() {
    EXPECT_EQ(boards_destroyed, 0);
    EXPECT_EQ(field().cell(5, 5).state, Closed);
    EXPECT_FALSE(field().clock_running);
    EXPECT_EQ(app.timer, nullptr);
    EXPECT_EQ(app.time_digits->value, 0);
    EXPECT_EQ(field().elapsed_seconds, 0);
    EXPECT_EQ(app.mines_digits->value, field().mines_left);
  }

  static const test::BoardText kWalledBoard;
  GameApp app{GameSettings{}};
  int boards_destroyed = 0;
  Uint32 clock_start = 0;
};

// Three mines in the top-left corner and a wall of mines down column 10: a click left of the wall
// opens the whole left side without winning; a click right of it then opens the rest and wins.
inline const test::BoardText AppTest::kWalledBoard = {
    "**.......*..........", "*........*..........", ".........*..........", ".........*..........",
    ".........*..........", ".........*..........", ".........*..........", ".........*..........",
    ".........*..........", ".........*..........",
};

}  // namespace orlvane::test
