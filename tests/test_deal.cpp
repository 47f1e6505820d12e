// The no-guess dealer on the model alone: deals cleared by the solver from the click, and the best
// layout found when time runs out.
#include "model/no_guess.h"

#include "model/mine_count.h"
#include "support/deal_checks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

namespace orlvane {
namespace {

// Deals from random clicks on both shapes and checks each deal as dealt: the mines asked for, the
// click and its neighbours free, a mine in every line when asked, and the solver clearing it from
// the click without a guess.
TEST(NoGuessDealOnTheModel, EveryDealIsClearedFromTheClick) {
  struct Case {
    BoardGrid grid;
    int mines;
    int distribution;
  };
  const Case kCases[] = {
      {BoardGrid::square(12, 10), 24, 0},
      {BoardGrid::square(16, 12), 38, 1},
      {BoardGrid::hex(7, 10), 24, 0},
      {BoardGrid::hex(11, 12), 50, 0},
  };
  std::mt19937 rng(99);
  for (int round = 0; round < 6; ++round) {
    for (const Case& c : kCases) {
      const BoardView board = BoardView::covered(c.grid);
      CellPos click;
      do {
        click = CellPos{1 + static_cast<int>(rng() % static_cast<unsigned>(board.columns)),
                        1 + static_cast<int>(rng() % static_cast<unsigned>(board.rows))};
      } while (!board.isInside(click.x, click.y));
      SCOPED_TRACE(std::string(c.grid.shape == BoardShape::Hex ? "hexagonal" : "square") + " " +
                   std::to_string(board.columns) + " x " + std::to_string(board.rows) + ", click " +
                   std::to_string(click.x) + "," + std::to_string(click.y));
      const NoGuessDeal deal =
          dealNoGuess(board, c.mines, c.distribution, click, rng, std::chrono::seconds(30));
      ASSERT_TRUE(deal.no_guess);
      test::expectDealKeepsItsRules(board, deal, c.mines, c.distribution, click);
      if (HasFatalFailure()) return;
      ASSERT_EQ(playWithSolver(board, deal.mines, c.distribution, click), 0);
    }
  }
}

// Out of time, the dealer still deals the settings' board, and says it may need a guess.
TEST(NoGuessDeal, PastTheBudgetTheBestLayoutFoundIsDealtAndFlagged) {
  const BoardView board = BoardView::covered(BoardGrid::square(30, 16));
  std::mt19937 rng(1);
  const int mines = mineCount(30 * 16, 2, -1000);
  const NoGuessDeal deal = dealNoGuess(board, mines, 0, CellPos{1, 1}, rng, std::chrono::milliseconds(0));
  EXPECT_EQ(deal.layouts_tried, 1);
  int laid = 0;
  for (char m : deal.mines) laid += m;
  EXPECT_EQ(laid, mines);
  EXPECT_EQ(deal.no_guess, deal.left_covered == 0);
  // The deal's replay stopped at the deadline; one with all the time it needs gets at least as far.
  EXPECT_GE(deal.left_covered, playWithSolver(board, deal.mines, 0, CellPos{1, 1}));
}

}  // namespace
}  // namespace orlvane
