// The running game's pause (P, a click to resume, the window losing focus) and the figures it says
// after a game, on the application in-process.
#include "support/app_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace orlvane::test {
namespace {

class PauseTest : public AppTest {
 protected:
  void key(SDL_Keycode sym) {
    sendKey(SDL_KEYDOWN, sym);
    sendKey(SDL_KEYUP, sym);
    drain();
  }
  // The main window loses the keyboard, and the game looks a moment later where it went.
  void focusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(app.window);
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    app.dispatchEvent(e);
    if (!app.settings.pause_on_focus_loss) {
      EXPECT_TRUE(drain().empty());
      return;
    }
    for (const Uint32 deadline = SDL_GetTicks() + 5000; !SDL_TICKS_PASSED(SDL_GetTicks(), deadline);) {
      const std::vector<int> codes = drain();
      if (std::find(codes.begin(), codes.end(), FocusCheck) != codes.end()) return;
      SDL_Delay(10);
    }
    ADD_FAILURE() << "the game never looked where the keyboard went";
  }
  // A started game on the walled board: the left of the wall open, the clock running.
  void start() {
    useBoard(kWalledBoard);
    click(centre(5, 5));
    drain();
    ASSERT_TRUE(field().clock_running);
    ASSERT_NE(app.timer, nullptr);
  }
  std::string title() { return SDL_GetWindowTitle(app.window); }
};

TEST_F(PauseTest, PCoversTheBoardAndStopsTheClockAndPOrAClickResumes) {
  start();
  render();
  const std::vector<Uint32> open_before = cellPixels(3, 5);
  const std::vector<Uint32> covered = cellPixels(15, 9);
  app.timer->start_ticks = SDL_GetTicks() - 3000;  // three seconds into the game
  key(SDLK_p);
  ASSERT_TRUE(field().paused);
  EXPECT_EQ(app.timer, nullptr) << "no tick while paused";
  render();
  // Every cell shows covered, the open ones too, and the word sits over the middle of the board.
  EXPECT_EQ(cellPixels(3, 5), covered);
  EXPECT_NE(cellPixels(3, 5), open_before);
  EXPECT_NE(cellPixels(10, 5), covered) << "no word over the middle";
  // The covered board takes no move, no hint and no chance view.
  key(SDLK_g);
  EXPECT_FALSE(field().chance_view.on());
  SDL_Delay(300);  // the pause lasts: its time must not count
  key(SDLK_p);
  ASSERT_FALSE(field().paused);
  ASSERT_NE(app.timer, nullptr);
  const std::int32_t counted = clockMs(*app.timer, SDL_GetTicks());
  EXPECT_GE(counted, 3000);
  EXPECT_LT(counted, 3250) << "the pause counted";
  render();
  EXPECT_EQ(cellPixels(3, 5), open_before);

  // A click on the board resumes and does nothing else: the cell under it stays covered.
  key(SDLK_p);
  ASSERT_TRUE(field().paused);
  click(centre(15, 5));
  drain();
  EXPECT_FALSE(field().paused);
  EXPECT_EQ(field().cell(15, 5).state, Closed);
  EXPECT_EQ(field().clicks, 1);
  // A right click too, without a flag.
  key(SDLK_p);
  click(centre(15, 5), SDL_BUTTON_RIGHT);
  drain();
  EXPECT_FALSE(field().paused);
  EXPECT_EQ(field().cell(15, 5).state, Closed);
}

TEST_F(PauseTest, OnlyAStartedGamePausesAndANewGameEndsThePause) {
  useBoard(kWalledBoard);
  key(SDLK_p);
  EXPECT_FALSE(field().paused) << "a game not started has no clock to stop";
  start();
  key(SDLK_p);
  ASSERT_TRUE(field().paused);
  app.newGame(app.settings);
  drain();
  EXPECT_FALSE(app.game_field->paused);
  EXPECT_EQ(app.timer, nullptr);
}

TEST_F(PauseTest, LosingFocusPausesWhenTheOptionSaysSoAndNotForTheSettingsWindow) {
  start();
  app.settings.pause_on_focus_loss = false;
  focusLost();
  EXPECT_FALSE(field().paused);
  app.settings.pause_on_focus_loss = true;
  // The settings window takes the keyboard: the clock counts on, as it always did.
  pushAppEvent(app.app_event_type, OpenSettings);
  drain();
  ASSERT_NE(app.settings_dialog, nullptr);
  focusLost();
  EXPECT_FALSE(field().paused);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.windowID = SDL_GetWindowID(app.settings_dialog->window);
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  app.dispatchEvent(close);
  drain();
  ASSERT_EQ(app.settings_dialog, nullptr);
  ASSERT_EQ(SDL_GetKeyboardFocus(), nullptr) << "no other program to lose the keyboard to";
  focusLost();
  EXPECT_TRUE(field().paused);
}

// After a game, its figures on standard output and in the title until the next game; the time
// is the clock's to the millisecond.
TEST_F(PauseTest, AFinishedGameSaysItsFigures) {
  start();
  app.timer->start_ticks = SDL_GetTicks() - 7505;
  testing::internal::CaptureStdout();
  click(centre(15, 5));
  drain();
  ASSERT_TRUE(field().won);
  const std::string out = testing::internal::GetCapturedStdout();
  // Two openings in two clicks; the time is what the clock measured, past the 7.505 s set.
  const std::size_t blank = out.find(' ');
  ASSERT_NE(blank, std::string::npos) << out;
  const double shown = std::stod(out.substr(0, blank));
  EXPECT_GE(shown, 7.5) << out;
  EXPECT_LT(shown, 8.0) << out;
  char rest[128];
  std::snprintf(rest, sizeof rest,
                " s \xC2\xB7 3BV 2 \xC2\xB7 %.2f 3BV/s \xC2\xB7 2 clicks \xC2\xB7 100 %%\n", 2 / shown);
  EXPECT_EQ(out.substr(blank), rest);
  EXPECT_EQ(title(), "Orlvane \xC2\xB7 " + out.substr(0, out.size() - 1));
  EXPECT_GE(field().elapsed_ms, 7505);
  app.newGame(app.settings);
  EXPECT_EQ(title(), "Orlvane");

  // A loss says the 3BV solved so far.
  start();
  testing::internal::CaptureStdout();
  click(centre(10, 5));
  drain();
  ASSERT_TRUE(field().game_over);
  const std::string lost = testing::internal::GetCapturedStdout();
  EXPECT_NE(lost.find("3BV 1/2 \xC2\xB7 "), std::string::npos) << lost;
  EXPECT_NE(lost.find("2 clicks \xC2\xB7 50 %\n"), std::string::npos) << lost;
}

}  // namespace
}  // namespace orlvane::test
