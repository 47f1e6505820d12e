// The 3BV of hand-made layouts on both boards: openings, lone numbers and the board's edge, and how
// much of it a game has cleared.
#include "model/three_bv.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace orlvane {
namespace {

// Mines of a square board drawn as text: '*' a mine, anything else none; the open cells as 'o'.
struct Drawn {
  BoardGrid grid;
  std::vector<char> mines;
  std::vector<char> open;
};

Drawn square(const std::vector<std::string>& rows) {
  Drawn d{BoardGrid::square(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())), {}, {}};
  d.mines.assign(static_cast<std::size_t>(d.grid.columns * d.grid.rows), 0);
  d.open = d.mines;
  for (int y = 1; y <= d.grid.rows; ++y) {
    for (int x = 1; x <= d.grid.columns; ++x) {
      const char ch = rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)];
      d.mines[d.grid.index(x, y)] = ch == '*';
      d.open[d.grid.index(x, y)] = ch == 'o';
    }
  }
  return d;
}

TEST(ThreeBV, SquareLayoutsByHand) {
  struct Case {
    const char* name;
    std::vector<std::string> board;
    int total, solved;
  };
  const Case cases[] = {
      {"no mine: one opening", {"...", "...", "..."}, 1, 0},
      {"a mine in the middle: eight lone numbers", {"...", ".*.", "..."}, 8, 0},
      {"two openings either side of a mine", {"..*.."}, 2, 0},
      {"a mine at the edge: its number belongs to the opening", {"*..."}, 1, 0},
      {"an opening and two lone numbers walled in", {"*.*....", "*.*....", "***...."}, 3, 0},
      {"the opening cleared by a click on it", {"o.*.."}, 2, 1},
      {"a number on an opening's border clears no opening", {".o*.."}, 2, 0},
      {"five lone numbers, one opened", {".o.", ".*."}, 5, 1},
      {"both openings cleared", {"oo*oo"}, 2, 2},
  };
  for (const Case& c : cases) {
    const Drawn d = square(c.board);
    const ThreeBV got = threeBV(d.grid, d.mines, d.open);
    EXPECT_EQ(got.total, c.total) << c.name;
    EXPECT_EQ(got.solved, c.solved) << c.name;
  }
}

TEST(ThreeBV, HexagonalLayoutsByHand) {
  const BoardGrid grid = BoardGrid::hex(4, 5);
  std::vector<char> mines(static_cast<std::size_t>(grid.columns * grid.rows), 0);
  EXPECT_EQ(threeBV(grid, mines).total, 1) << "no mine: one opening";
  // One mine inside: its six neighbours all touch the empty cells around them.
  mines[grid.index(4, 3)] = 1;
  EXPECT_EQ(threeBV(grid, mines).total, 1);
  // Every cell a mine but one, on the edge: one lone number.
  std::vector<char> full(mines.size(), 0);
  CellPos kept{};
  for (int x = 1; x <= grid.columns; ++x) {
    for (int y = 1; y <= grid.rows; ++y) {
      if (grid.isInside(x, y)) full[grid.index(x, y)] = 1;
    }
  }
  kept = CellPos{1, 2};
  ASSERT_TRUE(grid.isInside(kept.x, kept.y));
  full[grid.index(kept.x, kept.y)] = 0;
  EXPECT_EQ(threeBV(grid, full).total, 1);
  // Mines on every cell of one column cut the board in two openings, and the hexagonal neighbours
  // (not the square ones) decide which numbers border them: none is left alone.
  std::vector<char> wall(mines.size(), 0);
  for (int y = 1; y <= grid.rows; ++y) {
    if (grid.isInside(4, y)) wall[grid.index(4, y)] = 1;
  }
  EXPECT_EQ(threeBV(grid, wall).total, 2);
  // Mines everywhere but an empty cell, its six neighbours and one cell that would touch it on the
  // square board: that cell is no neighbour here, so it stands alone, one click more.
  std::vector<char> ring(full.size(), 0);
  for (int x = 1; x <= grid.columns; ++x) {
    for (int y = 1; y <= grid.rows; ++y) {
      if (grid.isInside(x, y)) ring[grid.index(x, y)] = 1;
    }
  }
  const CellPos middle{4, 3};
  ring[grid.index(middle.x, middle.y)] = 0;
  const Neighbours six = grid.neighbours(middle.x, middle.y);
  for (const CellPos& p : six) ring[grid.index(p.x, p.y)] = 0;
  CellPos apart{};
  for (const CellPos p : {CellPos{3, 2}, CellPos{5, 2}, CellPos{3, 4}, CellPos{5, 4}}) {
    if (std::find(six.begin(), six.end(), p) == six.end()) apart = p;
  }
  ASSERT_NE(apart, CellPos{});
  ring[grid.index(apart.x, apart.y)] = 0;
  EXPECT_EQ(threeBV(grid, ring).total, 2);
}

}  // namespace
}  // namespace orlvane
