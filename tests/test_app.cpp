// The application driven in-process: SDL events in, board state, counters, sounds and pixels out.
#include "app/game_app.h"
#include "app/mouse_state.h"
#include "field/square_field.h"
#include "support/board_fixture.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <vector>

namespace orlvane {
namespace {

using test::BoardText;

Uint32 held_buttons = 0;
Uint32 fakeMouseButtons() {
  return held_buttons;
}

// A running application on the default 20 x 10 board at double scale, with a board laid out by
// the test instead of at random.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    held_buttons = 0;
    read_mouse_buttons = fakeMouseButtons;
    const SDL_Point size = logicalSize(false, 20, 10);
    ASSERT_TRUE(app.init(false, true, size.x, size.y, true));
    app.newGame(app.settings);
    drain();
  }
  void TearDown() override { app.cleanup(); }

  // Replaces the board with one drawn as text (20 x 10), keeping the application's images scale.
  void useBoard(const BoardText& text) {
    app.game_field = test::makeBoard(text, app.app_event_type, app.renderer);
    app.game_field->reloadImages(app.renderer, true);
    app.game_field->auto_flags = false;
    app.game_field->easy_start = false;
    app.game_field->qmarks = true;
    app.game_field->batch = true;
    app.game_field->empty_rows_option = 2;  // mine-free lines would open at the first click
    app.mines_digits->setValue(app.game_field->mines_left);
  }

  SquareGameField& field() { return static_cast<SquareGameField&>(*app.game_field); }

  SDL_Point centre(int x, int y) { return test::cellCentre(field(), x, y); }

  void send(Uint32 type, Uint8 button, SDL_Point at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = at.x;
      e.motion.y = at.y;
    } else {
      e.button.button = button;
      e.button.x = at.x;
      e.button.y = at.y;
    }
    app.dispatchEvent(e);
  }
  void press(SDL_Point at, Uint8 button = SDL_BUTTON_LEFT) {
    held_buttons |= SDL_BUTTON(button);
    send(SDL_MOUSEBUTTONDOWN, button, at);
  }
  void release(SDL_Point at, Uint8 button = SDL_BUTTON_LEFT) {
    held_buttons &= ~SDL_BUTTON(button);
    send(SDL_MOUSEBUTTONUP, button, at);
  }
  void move(SDL_Point at) { send(SDL_MOUSEMOTION, 0, at); }
  void click(SDL_Point at) {
    press(at);
    release(at);
  }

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
    const SDL_Rect r{(27 + 16 * (x - 1)) * 2, (70 + 16 * (y - 1)) * 2, 32, 32};
    std::vector<Uint32> px(32 * 32);
    EXPECT_EQ(SDL_RenderReadPixels(app.renderer, &r, SDL_PIXELFORMAT_ARGB8888, px.data(), 32 * 4), 0);
    return px;
  }
  void render() {
    app.needs_redraw = false;
    app.redraw();
  }

  GameApp app{GameSettings{}};
};

// Three mines in the top-left corner and a wall of mines down column 10: a click left of the wall
// opens an area without winning the game.
const BoardText kWalledBoard = {
    "**.......*..........", "*........*..........", ".........*..........", ".........*..........",
    ".........*..........", ".........*..........", ".........*..........", ".........*..........",
    ".........*..........", ".........*..........",
};

TEST_F(AppTest, WindowAndHeaderFollowTheBoardSize) {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(app.window, &w, &h);
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 486);
  EXPECT_STREQ(SDL_GetWindowTitle(app.window), "Orlvane");
  SDL_RenderGetLogicalSize(app.renderer, &w, &h);
  EXPECT_EQ(w, 360);
  EXPECT_EQ(h, 243);
  EXPECT_EQ(app.mines_digits->x, 18);
  EXPECT_EQ(app.time_digits->x, 303);
  EXPECT_EQ(app.face_button->x, 168);
  EXPECT_EQ(app.settings_button->x, 283);
  EXPECT_EQ(app.settings_button->y, 27);
  EXPECT_EQ(app.mines_digits->value, 44);
  EXPECT_TRUE(app.time_digits->is_double);
}

TEST_F(AppTest, LeftClickOpensAndTheFaceShowsThePress) {
  useBoard(kWalledBoard);
  press(centre(5, 5));
  EXPECT_EQ(field().face_state, Pressing);
  EXPECT_EQ(drain(), std::vector<int>({StateChanged}));
  EXPECT_EQ(app.face_button->face_state, Pressing);
  release(centre(5, 5));
  EXPECT_EQ(field().cell(5, 5).state, Open);
  EXPECT_EQ(field().cell(9, 10).state, Open);  // the flood reached the wall
  EXPECT_EQ(field().cell(11, 5).state, Closed);
  EXPECT_TRUE(field().clock_running);
  EXPECT_NE(app.timer, nullptr);
  drain();
  EXPECT_EQ(app.face_button->face_state, Normal);
}

TEST_F(AppTest, DragMovesTheSunkenCell) {
  useBoard(kWalledBoard);
  render();
  const std::vector<Uint32> closed = cellPixels(9, 4);
  press(centre(8, 4));
  app.needs_redraw = false;
  move(centre(9, 4));
  EXPECT_TRUE(app.needs_redraw);
  EXPECT_EQ(field().pressed_x, 9);
  EXPECT_EQ(field().pressed_y, 4);
  render();
  // The pressed cell is drawn as the opened image; its old place looks closed again.
  EXPECT_NE(cellPixels(9, 4), closed);
  EXPECT_EQ(cellPixels(8, 4), closed);
  release(centre(9, 4));
  EXPECT_EQ(field().cell(9, 4).state, Open);
}

TEST_F(AppTest, FaceButtonStartsANewGameOnlyWhenReleasedOverIt) {
  useBoard(kWalledBoard);
  click(centre(5, 5));
  const SDL_Point face{180, 28};
  press(face);
  release({20, 20});
  EXPECT_EQ(field().cell(5, 5).state, Open);  // released elsewhere: same game
  EXPECT_FALSE(app.face_button->isTracking());
  click(face);
  EXPECT_EQ(field().cell(5, 5).state, Closed);
  EXPECT_FALSE(field().clock_running);
  EXPECT_EQ(app.timer, nullptr);
  EXPECT_EQ(app.mines_digits->value, field().mines_left);
}

TEST_F(AppTest, ChordHighlightsThenOpensTheNeighbours) {
  useBoard({
      "F........*..........",
      ".1.......*..........",
      ".........*..........",
      ".........*..........",
      ".........*..........",
      ".........*..........",
      ".........*..........",
      ".........*..........",
      ".........*..........",
      ".........*..........",
  });
  // Left first, then right with the left held: a chord on the satisfied 1 at (2, 2).
  press(centre(2, 2));
  press(centre(2, 2), SDL_BUTTON_RIGHT);
  EXPECT_TRUE(field().chord_press_pending);
  EXPECT_TRUE(field().cell(3, 3).pressed);
  EXPECT_FALSE(field().cell(4, 4).pressed);
  move(centre(3, 3));  // the 3 x 3 block follows the pointer
  EXPECT_TRUE(field().cell(4, 4).pressed);
  EXPECT_TRUE(field().cell(3, 3).pressed);
  EXPECT_FALSE(field().cell(1, 2).pressed);
  release(centre(3, 3), SDL_BUTTON_RIGHT);
  EXPECT_TRUE(field().chord_press_pending);  // only the left release completes a chord
  move(centre(2, 2));
  release(centre(2, 2));
  EXPECT_FALSE(field().chord_press_pending);
  EXPECT_EQ(field().cell(1, 2).state, Open);
  EXPECT_EQ(field().cell(3, 1).state, Open);
  EXPECT_EQ(field().cell(1, 1).state, Flagged);
  // The chord lifts its neighbours; the open centre keeps its mark, which draws nothing.
  for (int x = 1; x <= 4; ++x) {
    for (int y = 1; y <= 4; ++y) {
      if (x != 2 || y != 2) {
        EXPECT_FALSE(field().cell(x, y).pressed) << CellPos{x, y};
      }
    }
  }
}

TEST_F(AppTest, LossPlaysTheSoundAndLocksTheBoardUntilANewGame) {
  useBoard(kWalledBoard);
  click(centre(5, 5));
  drain();
  click(centre(1, 1));
  EXPECT_TRUE(field().game_over);
  EXPECT_EQ(app.timer, nullptr);  // the clock stopped with the loss
  EXPECT_EQ(drain(), std::vector<int>({StateChanged, PlayConfirmSound, StateChanged}));
  EXPECT_GT(Mix_Playing(-1), 0);
  EXPECT_EQ(app.face_button->face_state, Lost);
  EXPECT_TRUE(app.settings_button->alert);

  press(centre(1, 2));
  EXPECT_FALSE(field().left_press_pending);
  EXPECT_EQ(field().face_state, Lost);
  release(centre(1, 2));
  EXPECT_EQ(field().cell(1, 2).state, Closed);
  press(centre(1, 2), SDL_BUTTON_RIGHT);
  EXPECT_EQ(field().cell(1, 2).state, Closed);
}

TEST_F(AppTest, SettingsButtonTogglesTheLossReview) {
  useBoard(kWalledBoard);
  click(centre(5, 5));
  click(centre(1, 1));
  drain();
  const SDL_Point gear{289, 33};
  click(gear);
  EXPECT_FALSE(field().game_over);  // the board before the losing move
  EXPECT_EQ(field().cell(1, 1).state, Closed);
  EXPECT_TRUE(drain().empty());  // no settings request while reviewing
  press(centre(3, 3));
  EXPECT_FALSE(field().left_press_pending);  // the review board takes no input
  release(centre(3, 3));
  press(gear);
  release({5, 5});  // a press on the gear acts wherever it is released
  EXPECT_TRUE(field().game_over);
  EXPECT_EQ(field().cell(1, 1).state, Open);
}

TEST_F(AppTest, SettingsButtonAsksForTheDialogDuringAGame) {
  click({289, 33});
  EXPECT_EQ(drain(), std::vector<int>({OpenSettings}));
  EXPECT_TRUE(app.running);
}

TEST_F(AppTest, RightClickMarksAndTheCounterFollows) {
  useBoard(kWalledBoard);
  press(centre(1, 1), SDL_BUTTON_RIGHT);
  release(centre(1, 1), SDL_BUTTON_RIGHT);
  EXPECT_EQ(field().cell(1, 1).state, Flagged);
  EXPECT_EQ(drain(), std::vector<int>({MinesLeftChanged}));
  EXPECT_EQ(app.mines_digits->value, 12);
  EXPECT_FALSE(field().clock_running);  // marks do not start the clock
}

TEST_F(AppTest, TickShowsSecondsFromTheStartNotTheTicksReceived) {
  useBoard(kWalledBoard);
  click(centre(5, 5));
  ASSERT_NE(app.timer, nullptr);
  app.timer->start_ticks = SDL_GetTicks() - 1600;  // the main thread was busy for 1.6 s
  pushAppEvent(app.app_event_type, Tick);
  app.needs_redraw = false;
  drain();
  EXPECT_EQ(app.time_digits->value, 2);
  EXPECT_EQ(field().elapsed_seconds, 2);
  EXPECT_TRUE(app.needs_redraw);

  app.timer->start_ticks = SDL_GetTicks() - 1200 * 1000;  // past what three places can show
  pushAppEvent(app.app_event_type, Tick);
  drain();
  EXPECT_EQ(app.time_digits->value, 999);
  EXPECT_EQ(field().elapsed_seconds, 1200);
}

TEST_F(AppTest, TickWithoutARunningClockOnlyRedraws) {
  pushAppEvent(app.app_event_type, Tick);
  app.needs_redraw = false;
  drain();
  EXPECT_TRUE(app.needs_redraw);
  EXPECT_EQ(app.time_digits->value, 0);
}

TEST_F(AppTest, QuitEndsTheLoopWithoutARedraw) {
  app.needs_redraw = true;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  app.dispatchEvent(quit);
  EXPECT_FALSE(app.running);
  EXPECT_FALSE(app.needs_redraw);
}

TEST_F(AppTest, ApplySettingsRebuildsOnlyWhatChanged) {
  useBoard(kWalledBoard);
  click(centre(5, 5));
  GenericField* board = app.game_field.get();

  GameSettings next = app.settings;
  next.sound = 0;
  next.auto_flags = false;
  next.density = -1200;  // custom level still off
  app.applySettings(next);
  EXPECT_EQ(app.game_field.get(), board);
  EXPECT_EQ(field().cell(5, 5).state, Open);  // the running game goes on
  EXPECT_NE(app.timer, nullptr);

  next.level = 2;
  app.applySettings(next);
  EXPECT_EQ(app.game_field.get(), board);
  EXPECT_EQ(field().cell(5, 5).state, Closed);  // a new game on the same board
  EXPECT_EQ(app.mines_digits->style, 1);
  EXPECT_EQ(field().mines_left, 54);

  next.density = 1000;  // custom level switched on
  app.applySettings(next);
  EXPECT_EQ(field().mines_left, 40);
  EXPECT_EQ(app.mines_digits->style, 3);

  next.width = 12;
  app.applySettings(next);
  EXPECT_NE(app.game_field.get(), nullptr);
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(app.window, &w, &h);
  EXPECT_EQ(w, 2 * 232);
  EXPECT_EQ(h, 2 * 243);
  EXPECT_EQ(app.game_field->columns, 12);
  EXPECT_EQ(app.time_digits->x, 232 - 57);
  EXPECT_EQ(app.mines_digits->value, app.game_field->mines_left);

  next.scale = false;
  app.applySettings(next);
  SDL_GetWindowSize(app.window, &w, &h);
  EXPECT_EQ(w, 232);
  EXPECT_FALSE(app.time_digits->is_double);
}

}  // namespace
}  // namespace orlvane
