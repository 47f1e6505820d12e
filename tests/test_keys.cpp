// Play with the keyboard alone: where the cursor goes on both boards.
#include "app/window_fit.h"
#include "field/cursor.h"
#include "field/hex_field.h"
#include "field/square_field.h"
#include "support/board_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace orlvane::test {
namespace {

using CellSet = std::set<CellPos>;

std::unique_ptr<GenericField> board(bool hex, int w, int h) {
  const SDL_Point size = logicalSize(hex, w, h);
  if (hex) return std::make_unique<HexGameField>(size.x, size.y, 0, nullptr, false);
  return std::make_unique<SquareGameField>(size.x, size.y, 0, nullptr, false);
}

// Heights in half rows from the top of a raised column.
int halfRows(const HexGameField& hex, CellPos p) {
  return 2 * (p.y - 1) + (hex.isRaised(p.x) ? 0 : 1);
}

TEST(CursorMoves, SquareBoardStepsAndStopsAtTheEdges) {
  auto field = board(false, 12, 10);
  struct Case {
    CellPos from;
    CursorMove move;
    CellPos to;
  };
  const Case cases[] = {
      {{5, 5}, CursorMove::Up, {5, 4}},          {{5, 5}, CursorMove::Down, {5, 6}},
      {{5, 5}, CursorMove::Left, {4, 5}},        {{5, 5}, CursorMove::Right, {6, 5}},
      {{5, 5}, CursorMove::UpLeft, {4, 4}},      {{5, 5}, CursorMove::UpRight, {6, 4}},
      {{5, 5}, CursorMove::DownLeft, {4, 6}},    {{5, 5}, CursorMove::DownRight, {6, 6}},
      {{5, 5}, CursorMove::RowStart, {1, 5}},    {{5, 5}, CursorMove::RowEnd, {12, 5}},
      {{5, 5}, CursorMove::ColumnStart, {5, 1}}, {{5, 5}, CursorMove::ColumnEnd, {5, 10}},
      {{1, 1}, CursorMove::Up, {1, 1}},          {{1, 1}, CursorMove::Left, {1, 1}},
      {{1, 1}, CursorMove::UpRight, {1, 1}},     {{12, 10}, CursorMove::Right, {12, 10}},
      {{12, 10}, CursorMove::Down, {12, 10}},    {{12, 10}, CursorMove::DownLeft, {12, 10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(moveCursor(*field, c.from, c.move), c.to)
        << "from " << c.from << " move " << static_cast<int>(c.move);
  }
}

// The six ring keys reach the six neighbours, each in its own direction on the screen.
TEST(CursorMoves, HexagonalRingReachesEachNeighbourInItsDirection) {
  auto field = board(true, 12, 10);
  const auto& hex = static_cast<const HexGameField&>(*field);
  struct Way {
    CursorMove move;
    int dx;  // sign of the step across the screen: -1 left, 0 none, 1 right
    int dy;  // -1 up, 1 down
  };
  const Way ways[] = {{CursorMove::Up, 0, -1},  {CursorMove::UpRight, 1, -1},  {CursorMove::DownRight, 1, 1},
                      {CursorMove::Down, 0, 1}, {CursorMove::DownLeft, -1, 1}, {CursorMove::UpLeft, -1, -1}};
  for (const CellPos from : {CellPos{5, 4}, CellPos{6, 4}}) {  // one raised column, one lowered
    SCOPED_TRACE(::testing::Message() << "from " << from << (hex.isRaised(from.x) ? " raised" : " lowered"));
    ASSERT_TRUE(hex.isInside(from.x, from.y));
    CellSet reached;
    const SDL_Point at = hex.cellCentre(from.x, from.y);
    for (const Way& w : ways) {
      const CellPos to = moveCursor(hex, from, w.move);
      reached.insert(to);
      const SDL_Point there = hex.cellCentre(to.x, to.y);
      EXPECT_EQ((there.x > at.x) - (there.x < at.x), w.dx)
          << "move " << static_cast<int>(w.move) << " to " << to;
      EXPECT_EQ((there.y > at.y) - (there.y < at.y), w.dy)
          << "move " << static_cast<int>(w.move) << " to " << to;
    }
    const Neighbours around = hex.neighbours(from.x, from.y);
    EXPECT_EQ(reached, CellSet(around.begin(), around.end()));
  }
}

TEST(CursorMoves, HexagonalSidewaysKeepsToTheMiddleRowAndStopsAtTheEdges) {
  auto field = board(true, 12, 10);
  const auto& hex = static_cast<const HexGameField&>(*field);
  const int middle = hex.rows - 1;  // in half rows
  for (const CursorMove move : {CursorMove::Right, CursorMove::Left}) {
    const int first = move == CursorMove::Right ? 1 : hex.columnsOnBoard();
    // From the top and the bottom of a column, the next column's cell toward the middle.
    for (const bool top : {true, false}) {
      const CellPos from =
          moveCursor(hex, CellPos{7, 3}, top ? CursorMove::ColumnStart : CursorMove::ColumnEnd);
      const CellPos to = moveCursor(hex, from, move);
      EXPECT_EQ(std::abs(to.x - from.x), 1);
      EXPECT_EQ(halfRows(hex, to) - halfRows(hex, from), top ? 1 : -1) << from << " to " << to;
    }
    // A run across the board from its middle stays within half a row of the middle and ends at
    // the edge, where the cursor stays.
    CellPos p =
        moveCursor(hex, moveCursor(hex, CellPos{first, 5}, CursorMove::ColumnStart), CursorMove::Down);
    while (std::abs(halfRows(hex, p) - middle) > 1) p = moveCursor(hex, p, CursorMove::Down);
    const CellPos start = p;
    for (int step = 0; step < hex.columnsOnBoard() + 3; ++step) {
      p = moveCursor(hex, p, move);
      EXPECT_LE(std::abs(halfRows(hex, p) - middle), 1) << p;
    }
    EXPECT_EQ(p.x, move == CursorMove::Right ? hex.columnsOnBoard() : 1);
    // And back the same number of steps to where it began.
    const CursorMove back = move == CursorMove::Right ? CursorMove::Left : CursorMove::Right;
    for (int step = 0; step < hex.columnsOnBoard() - 1; ++step) p = moveCursor(hex, p, back);
    EXPECT_EQ(p, start);
  }
}

TEST(CursorMoves, StartsUnderThePointerOrNearestTheMiddle) {
  for (const bool hex : {false, true}) {
    SCOPED_TRACE(hex ? "hexagonal" : "square");
    auto field = board(hex, 12, 10);
    const SDL_Point over = field->cellCentre(3, 4);
    EXPECT_EQ(cursorStart(*field, &over), (CellPos{3, 4}));
    const SDL_Point header{5, 5};
    const CellPos middle = cursorStart(*field, &header);
    EXPECT_EQ(cursorStart(*field, nullptr), middle);
    ASSERT_TRUE(field->isInside(middle.x, middle.y));
    // 12 x 10: the square board's middle lies between four cells, the hexagonal one's between (7, 5)
    // and (7, 6) of its raised middle column; the first in reading order is taken.
    EXPECT_EQ(middle, (hex ? CellPos{7, 5} : CellPos{6, 5}));
    // Every cell's centre is a point of that cell.
    for (int x = 1; x <= field->columnsOnBoard(); ++x) {
      for (int y = 1; y <= field->rows; ++y) {
        if (!field->isInside(x, y)) continue;
        const SDL_Point c = field->cellCentre(x, y);
        EXPECT_EQ(cellAt(*field, c.x, c.y), (CellPos{x, y}));
      }
    }
  }
}

}  // namespace
}  // namespace orlvane::test
