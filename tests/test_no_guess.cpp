// Boards dealt to need no guessing: each is played on the game's own field by the solver alone,
// from the first click to the win.
#include "model/no_guess.h"

#include "model/generic_field.h"
#include "model/mine_count.h"
#include "model/solver.h"
#include "support/deal_checks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>

namespace orlvane {
namespace {

struct DealCase {
  bool hex;
  int width;
  int height;
  int level;
  int distribution;
};

std::string describe(const DealCase& c) {
  return std::string(c.hex ? "hexagonal " : "square ") + std::to_string(c.width) + " x " +
         std::to_string(c.height) + " level " + std::to_string(c.level) + " distribution " +
         std::to_string(c.distribution);
}

// The board the game builds for the case's window.
std::unique_ptr<GenericField> makeField(const DealCase& c) {
  const PixelSize size = logicalSize(c.hex, c.width, c.height);
  return std::make_unique<GenericField>(BoardGrid::forWindow(c.hex, size.x, size.y));
}

// Lays the dealt mines on the field as a game whose first click is behind it, so that no rule of
// the first click moves them.
void layDeal(GenericField& field, const BoardView& board, const NoGuessDeal& deal, int mines) {
  field.startNewGame(0, -1000, false, false, false, 2, 0, true);
  for (Cell& c : field.cells) c = Cell{};
  int cells = 0;
  for (int x = 1; x <= board.columns; ++x) {
    for (int y = 1; y <= board.rows; ++y) {
      if (!board.isInside(x, y)) continue;
      ++cells;
      if (!deal.mines[board.index(x, y)]) continue;
      field.setMine(x, y, true);
    }
  }
  field.mines_left = mines;
  field.safe_cells_left = cells - mines;
  field.clock_running = true;
}

// Deals a board for the case from a random click and plays it on a real field, moved only by what
// the solver proves safe from what the player sees, to a win. Checks the settings' mine count, the
// click and its neighbours free and, when asked, a mine in every line.
void dealAndWin(const DealCase& c, std::mt19937& rng) {
  std::unique_ptr<GenericField> field = makeField(c);
  const BoardView board = field->seenBoard();
  int cells = 0;
  for (const SeenCell& s : board.cells) cells += s.kind != SeenCell::Off;
  const int mines = c.hex ? hexMineCount(cells, c.level, -1000) : mineCount(cells, c.level, -1000);
  CellPos click;
  do {
    click = CellPos{1 + static_cast<int>(rng() % static_cast<unsigned>(board.columns)),
                    1 + static_cast<int>(rng() % static_cast<unsigned>(board.rows))};
  } while (!board.isInside(click.x, click.y));
  // A budget no deal of these sizes comes near, so that a slow machine cannot fail the test.
  const NoGuessDeal deal = dealNoGuess(board, mines, c.distribution, click, rng, std::chrono::seconds(30));
  SCOPED_TRACE(describe(c) + ", click " + std::to_string(click.x) + "," + std::to_string(click.y));
  ASSERT_TRUE(deal.no_guess);
  ASSERT_EQ(deal.left_covered, 0);

  test::expectDealKeepsItsRules(board, deal, mines, c.distribution, click);
  if (::testing::Test::HasFatalFailure()) return;

  layDeal(*field, board, deal, mines);
  field->distribution = c.distribution;
  field->openCell(click.x, click.y);
  int moves = 0;
  while (!field->won && !field->game_over) {
    const SolverResult r = solveBoard(field->seenBoard());
    ASSERT_FALSE(r.safe.empty()) << "stuck after " << moves << " moves";
    for (const CellPos& p : r.safe) {
      if (field->game_over || field->won) break;
      ASSERT_FALSE(field->cell(p.x, p.y).has_mine) << p;
      field->openCell(p.x, p.y);
    }
    ++moves;
  }
  ASSERT_TRUE(field->won);
}

TEST(NoGuessDeal, EveryDealIsWonByTheSolverAloneOnTheGamesField) {
  const DealCase kCases[] = {
      {false, 12, 10, 0, 0}, {false, 12, 10, 1, 0}, {false, 12, 10, 2, 0}, {false, 20, 12, 2, 0},
      {false, 12, 10, 2, 1}, {false, 16, 12, 1, 1}, {true, 12, 10, 0, 0},  {true, 12, 10, 1, 0},
      {true, 12, 10, 2, 0},  {true, 20, 12, 2, 0},
  };
  std::mt19937 rng(4242);
  for (int round = 0; round < 12; ++round) {
    for (const DealCase& c : kCases) {
      dealAndWin(c, rng);
      if (HasFatalFailure()) return;
    }
  }
}

// The densest hexagonal deals of a middle-sized board are the ones that most often need their
// mines mended, and a mended layout is sound only once a replay from the click clears it.
TEST(NoGuessDeal, HexagonalThirtyBySixteenAtLevelTwoIsWonFromEveryDeal) {
  std::mt19937 rng(20261217);
  for (int deal = 0; deal < 60; ++deal) {
    SCOPED_TRACE("deal " + std::to_string(deal));
    dealAndWin(DealCase{true, 30, 16, 2, 0}, rng);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace orlvane
