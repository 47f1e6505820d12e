// The first click's no-guess deal on a thread of its own: the pressed cell stays sunken and the board
// deaf until the deal is laid, a new game or a closed window drops a deal still running, and a deal
// that may need a guess is said in the window title. Labelled `threads`, for the race checker's list.
#include "support/app_fixture.h"

#include "model/mine_count.h"
#include "model/no_guess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace orlvane::test {
namespace {

constexpr int kNoDensity = -1000;

// Handles events as the loop would until `done` holds or a deadline passes (deals run on a loaded
// machine under the sanitizers); returns whether it held.
template <typename Done>
bool dispatchUntil(GameApp& app, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 100) != 0) app.dispatchEvent(e);
  }
  return true;
}

// The mines of the field indexed as its covered view's cells.
std::vector<char> minesOf(const GameField& field) {
  const BoardView board = BoardView::covered(field.grid());
  std::vector<char> mines(board.cells.size(), 0);
  for (int x = 1; x <= board.columns; ++x) {
    for (int y = 1; y <= board.rows; ++y) {
      if (board.isInside(x, y)) mines[board.index(x, y)] = field.cell(x, y).has_mine ? 1 : 0;
    }
  }
  return mines;
}

TEST(DealStop, ADealStoppedBeforeItStartsTriesNoLayout) {
  const BoardView board = BoardView::covered(BoardShape::Square, 30, 16);
  std::mt19937 rng(7);
  const std::atomic<bool> stop{true};
  const NoGuessDeal deal = dealNoGuess(board, 99, 0, CellPos{5, 5}, rng, std::chrono::seconds(30), &stop);
  EXPECT_EQ(deal.layouts_tried, 0);
  EXPECT_FALSE(deal.no_guess);
}

// The game on a 30 x 16 board at the highest level, dealing no-guess boards on a thread.
class DealOnThread : public AppTest {
 protected:
  void SetUp() override {
    mouse_target = &app;
    GameSettings s = app.settings;
    s.width = 30;
    s.height = 16;
    s.level = 2;
    s.no_guess = true;
    s.easy_start = false;
    s.hex = false;
    const SDL_Point size = logicalSize(false, s.width, s.height);
    ASSERT_TRUE(app.init(false, false, size.x, size.y, false));
    app.settings = s;
    app.newGame(s);
    drain();
    ASSERT_TRUE(app.game_field->deal_on_thread);
  }

  GameField& board() { return *app.game_field; }
  SDL_Point at(int x, int y) { return board().cellCentre(x, y); }
};

TEST_F(DealOnThread, TheCellStaysSunkenAndTheBoardDeafUntilTheDealIsLaid) {
  press(at(10, 8));
  release(at(10, 8));
  // Dealt or not yet, the release never opens the cell by itself.
  EXPECT_EQ(board().cell(10, 8).state, Closed);
  EXPECT_TRUE(board().deal_pending);
  EXPECT_TRUE(board().left_press_pending);
  EXPECT_EQ(board().cellLook(10, 8), CellLook::Sunken);
  EXPECT_FALSE(board().acceptsInput());
  EXPECT_FALSE(board().clock_running);
  // Input to the board waits: a right click marks nothing, another left click opens nothing.
  click(at(20, 3), SDL_BUTTON_RIGHT);
  EXPECT_EQ(board().cell(20, 3).state, Closed);
  EXPECT_EQ(board().mines_left, mineCount(30 * 16, 2, kNoDensity));

  ASSERT_TRUE(dispatchUntil(app, [&] { return !board().deal_pending; }));
  // What laying the deal sent, the face among it, is handled in the turns after.
  EXPECT_TRUE(dispatchUntil(app, [&] { return app.face_button->face_state == Normal; }));
  EXPECT_EQ(board().cell(10, 8).state, Open);
  EXPECT_FALSE(board().left_press_pending);
  EXPECT_TRUE(board().clock_running);
  EXPECT_TRUE(app.timer != nullptr) << "the clock starts with the opening";
  EXPECT_TRUE(board().acceptsInput());
  EXPECT_EQ(playWithSolver(BoardView::covered(board().grid()), minesOf(board()), 0, CellPos{10, 8}), 0)
      << "the deal laid is cleared from the click without a guess";
  // The deal leaves the click and its neighbours free: the click opens an area.
  EXPECT_EQ(board().cell(10, 8).adjacent_mines, 0);
}

TEST_F(DealOnThread, ANewGameDropsTheDealAndThePressThatWaitedForIt) {
  press(at(3, 3));
  release(at(3, 3));
  ASSERT_TRUE(board().deal_pending);
  app.newGame(app.settings);
  EXPECT_FALSE(board().deal_pending);
  EXPECT_FALSE(board().left_press_pending);
  EXPECT_NE(board().cellLook(3, 3), CellLook::Sunken);
  // A DealDone still queued from it lays nothing on the new game.
  drain();
  EXPECT_FALSE(board().clock_running);
  EXPECT_EQ(board().cell(3, 3).state, Closed);
  EXPECT_TRUE(board().acceptsInput());
}

TEST_F(DealOnThread, ClosingTheWindowMidDealEndsTheGame) {
  press(at(15, 8));
  release(at(15, 8));
  ASSERT_TRUE(board().deal_pending);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  app.dispatchEvent(quit);
  EXPECT_FALSE(app.running);
  // TearDown's cleanup stops the deal and waits for its thread before SDL closes.
}

TEST_F(DealOnThread, ADealThatMayNeedAGuessIsSaidInTheTitleUntilTheNextGame) {
  NoGuessDeal fallback;
  fallback.mines = minesOf(board());
  fallback.no_guess = false;
  board().layDeal(fallback);
  const std::vector<int> codes = drain();
  EXPECT_NE(std::find(codes.begin(), codes.end(), DealMayNeedGuess), codes.end());
  EXPECT_STREQ(SDL_GetWindowTitle(app.window), "Orlvane \xC2\xB7 This board may need a guess");
  app.newGame(app.settings);
  EXPECT_STREQ(SDL_GetWindowTitle(app.window), "Orlvane");

  NoGuessDeal good;
  good.mines = minesOf(board());
  good.no_guess = true;
  board().layDeal(good);
  const std::vector<int> after = drain();
  EXPECT_EQ(std::find(after.begin(), after.end(), DealMayNeedGuess), after.end());
  EXPECT_STREQ(SDL_GetWindowTitle(app.window), "Orlvane");
}

}  // namespace
}  // namespace orlvane::test
