// The solver's view of a real field: what the player sees of a square and a hexagonal board.
#include "model/solver.h"

#include "field/hex_field.h"
#include "field/square_field.h"
#include "support/board_fixture.h"
#include "support/solver_answer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace orlvane {
namespace {

using test::answerText;
using test::printed;

TEST(SolverView, ReadsASquareFieldAsThePlayerSeesIt) {
  // A wrong flag in row 1 and a right one in row 3; the counts beside the lines come with them.
  auto field = test::makeBoard({"*x..", "1222", "..F*"});
  field->distribution = 1;
  const BoardView view = field->seenBoard();
  ASSERT_EQ(view.shape, BoardShape::Square);
  ASSERT_EQ(view.columns, 4);
  ASSERT_EQ(view.rows, 3);
  EXPECT_EQ(view.at(1, 1).kind, SeenCell::Covered);
  EXPECT_EQ(view.at(2, 1).kind, SeenCell::Flagged);
  EXPECT_EQ(view.at(4, 2).kind, SeenCell::Open);
  EXPECT_EQ(view.at(1, 2).number, 1);
  EXPECT_EQ(view.at(3, 2).number, 2);
  EXPECT_EQ(view.at(3, 3).kind, SeenCell::Flagged);
  EXPECT_EQ(view.total_mines, 3);
  EXPECT_TRUE(view.line_counts);
  EXPECT_TRUE(view.mine_in_every_line);
  EXPECT_EQ(view.column_left, (std::vector<int>{0, 1, -1, 0, 1}));
  EXPECT_EQ(view.row_left, (std::vector<int>{0, 0, 0, 1}));
  // Column 2 shows -1 with one flag: no mine, so its flag is wrong. Row 1's single mine may be any
  // of its three other cells, and each choice fixes row 3.
  const SolverResult r = solveBoard(view);
  EXPECT_EQ(answerText(view, r), (std::vector<std::string>{".S..", "1222", ".sf."}))
      << printed(answerText(view, r));
}

// A question mark is the player's note, not a flag: its cell is covered to the solver, and it
// counts neither towards the mine total nor against its lines' counts.
TEST(SolverView, ReadsAQuestionMarkAsACoveredCell) {
  // Two mines, one under a question mark; a question mark on a safe cell; one flag, on a mine.
  auto field = test::makeBoard({"!?o", "ooo", "oF."});
  const BoardView view = field->seenBoard();
  EXPECT_EQ(view.at(1, 1).kind, SeenCell::Covered);
  EXPECT_EQ(view.at(2, 1).kind, SeenCell::Covered);
  EXPECT_EQ(view.at(2, 3).kind, SeenCell::Flagged);
  EXPECT_EQ(view.total_mines, 2);
  EXPECT_EQ(view.column_left, (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(view.row_left, (std::vector<int>{0, 1, 0, 0}));
  // With the flag trusted by nobody, the numbers and the total settle every covered cell.
  const SolverResult r = solveBoard(view);
  EXPECT_EQ(answerText(view, r), (std::vector<std::string>{"ms0", "221", "1Ms"}))
      << printed(answerText(view, r));
}

TEST(SolverView, UsesTheHexagonalBoardsOwnNeighboursAtBothParities) {
  // 20 x 10 settings raise the even columns, 12 x 10 the odd ones.
  for (const SDL_Point size : {SDL_Point{20, 10}, SDL_Point{12, 10}}) {
    const SDL_Point window = logicalSize(true, size.x, size.y);
    HexGameField field(window.x, window.y, 0, nullptr, false);
    field.startNewGame(0, -1000, false, false, false, 2, 0, true);
    const BoardView view = field.seenBoard();
    ASSERT_EQ(view.shape, BoardShape::Hex);
    ASSERT_EQ(view.columns, field.columnsOnBoard());
    EXPECT_EQ(view.raised_parity, field.raised_parity);
    EXPECT_EQ(view.total_mines, field.mines_left);
    EXPECT_FALSE(view.line_counts);
    int cells = 0;
    for (int x = 0; x <= view.columns + 1; ++x) {
      for (int y = 0; y <= view.rows + 1; ++y) {
        ASSERT_EQ(view.isInside(x, y), field.isInside(x, y)) << CellPos{x, y};
        if (!field.isInside(x, y)) continue;
        ++cells;
        std::set<CellPos> theirs;
        for (const CellPos& p : field.grid().neighbours(x, y)) {
          if (field.isInside(p.x, p.y)) theirs.insert(p);
        }
        CellPos around[8];
        const int n = view.neighbours(x, y, around);
        EXPECT_EQ(std::set<CellPos>(around, around + n), theirs) << "neighbours of " << CellPos{x, y};
      }
    }
    EXPECT_EQ(cells, field.cellsOnBoard());
  }
}

}  // namespace
}  // namespace orlvane
