// The board's geometry on the model alone: the window a board is laid out in and back, the
// hexagonal neighbours against the cells' centres, the orders, the steps and the middle cell.
#include "model/board_grid.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace orlvane {
namespace {

TEST(BoardGrid, EveryBoardOfTheSettingsComesBackFromItsWindow) {
  for (const bool hex : {false, true}) {
    for (int w = 12; w <= 48; ++w) {
      for (int h = 10; h <= 40; ++h) {
        const PixelSize size = logicalSize(hex, w, h);
        const BoardGrid grid = BoardGrid::forWindow(hex, size.x, size.y);
        SCOPED_TRACE(std::string(hex ? "hexagonal " : "square ") + std::to_string(w) + " x " +
                     std::to_string(h));
        ASSERT_EQ(grid.shape, hex ? BoardShape::Hex : BoardShape::Square);
        // An even hexagonal width shows the board of the next odd width.
        ASSERT_EQ(grid.columns, hex ? w | 1 : w);
        ASSERT_EQ(grid.rows, h);
        int cells = 0;
        for (int x = 0; x <= grid.columns + 1; ++x) {
          for (int y = 0; y <= grid.rows + 1; ++y) cells += grid.isInside(x, y);
        }
        ASSERT_EQ(cells, grid.cellsOnBoard());
      }
    }
  }
}

TEST(BoardGrid, HexagonalBoardsOfTheDesign) {
  struct Case {
    int w, h, columns;
    bool raised_parity;
    int cells;
  };
  // 20 x 10 raises the even columns, 12 x 10 the odd ones, whose outer columns lose their ends.
  for (const Case& c : {Case{20, 10, 21, false, 199}, Case{12, 10, 13, true, 120}}) {
    const PixelSize size = logicalSize(true, c.w, c.h);
    const BoardGrid grid = BoardGrid::forWindow(true, size.x, size.y);
    EXPECT_EQ(grid.columns, c.columns);
    EXPECT_EQ(grid.raised_parity, c.raised_parity);
    EXPECT_EQ(grid.cellsOnBoard(), c.cells);
    EXPECT_EQ(grid.isInside(1, 1), !c.raised_parity);
    EXPECT_EQ(grid.isInside(1, c.h), false);
    EXPECT_TRUE(grid.isInside(2, 1));
  }
}

// Hexagonal centres, worked out apart from the grid: half sides across (a column every 3) and half
// heights down (a row every 2, a lowered column 1 further). A neighbour's distance squared, in
// quarter sides squared, is dx * dx + 3 * dy * dy = 12.
std::set<CellPos> byCentres(const BoardGrid& grid, int x, int y) {
  auto centre = [&](int cx, int cy) {
    const bool lowered = ((cx & 1) != 0) != grid.raised_parity;
    return std::pair<long, long>(3L * cx, 2L * cy + (lowered ? 1 : 0));
  };
  std::set<CellPos> out;
  const auto [x0, y0] = centre(x, y);
  for (int u = 1; u <= grid.columns; ++u) {
    for (int v = 1; v <= grid.rows; ++v) {
      const auto [x1, y1] = centre(u, v);
      const long dx = x1 - x0, dy = y1 - y0;
      if (grid.isInside(u, v) && dx * dx + 3 * dy * dy == 12) out.insert(CellPos{u, v});
    }
  }
  return out;
}

TEST(BoardGrid, EveryOrderVisitsTheNeighboursOfTheCellsCentresOnce) {
  for (const BoardGrid& grid : {BoardGrid::hex(11, 10), BoardGrid::hex(7, 10), BoardGrid::square(12, 10)}) {
    const bool hex = grid.shape == BoardShape::Hex;
    for (int x = 1; x <= grid.columns; ++x) {
      for (int y = 1; y <= grid.rows; ++y) {
        if (!grid.isInside(x, y)) continue;
        std::set<CellPos> expected;
        if (hex) {
          expected = byCentres(grid, x, y);
        } else {
          for (int u = x - 1; u <= x + 1; ++u) {
            for (int v = y - 1; v <= y + 1; ++v) {
              if ((u != x || v != y) && grid.isInside(u, v)) expected.insert(CellPos{u, v});
            }
          }
        }
        for (const Visit order :
             {Visit::Around, Visit::Flood, Visit::Chord, Visit::AutoFlag, Visit::Scan, Visit::Block}) {
          const Neighbours n = grid.neighbours(x, y, order);
          ASSERT_EQ(n.count, hex ? 6 : 8);
          std::set<CellPos> all(n.begin(), n.end());
          ASSERT_EQ(all.size(), static_cast<std::size_t>(n.count)) << "a neighbour listed twice";
          std::set<CellPos> on_board;
          for (const CellPos& p : all) {
            if (grid.isInside(p.x, p.y)) on_board.insert(p);
          }
          ASSERT_EQ(on_board, expected) << CellPos{x, y} << " order " << static_cast<int>(order);
        }
        // Every step lands on a neighbour.
        for (const Step s :
             {Step::Up, Step::Down, Step::UpLeft, Step::UpRight, Step::DownLeft, Step::DownRight}) {
          const CellPos to = grid.step(CellPos{x, y}, s);
          if (grid.isInside(to.x, to.y)) {
            EXPECT_EQ(expected.count(to), 1u) << CellPos{x, y} << " to " << to;
          }
        }
      }
    }
  }
}

// The hexagonal chord visits the side pairs upper one first; the flood levels first.
TEST(BoardGrid, HexagonalOrdersOfARaisedAndALoweredColumn) {
  const BoardGrid grid = BoardGrid::hex(11, 10);  // even columns raised
  ASSERT_FALSE(grid.raised_parity);
  const auto list = [](const Neighbours& n) { return std::vector<CellPos>(n.begin(), n.end()); };
  using V = std::vector<CellPos>;
  EXPECT_EQ(list(grid.neighbours(4, 5, Visit::Flood)), (V{{4, 4}, {4, 6}, {3, 5}, {5, 5}, {3, 4}, {5, 4}}));
  EXPECT_EQ(list(grid.neighbours(4, 5, Visit::Chord)), (V{{4, 4}, {4, 6}, {3, 4}, {3, 5}, {5, 4}, {5, 5}}));
  EXPECT_EQ(list(grid.neighbours(3, 5, Visit::Flood)), (V{{3, 4}, {3, 6}, {2, 5}, {4, 5}, {2, 6}, {4, 6}}));
  EXPECT_EQ(list(grid.neighbours(3, 5, Visit::Chord)), (V{{3, 4}, {3, 6}, {2, 5}, {2, 6}, {4, 5}, {4, 6}}));
}

TEST(BoardGrid, TheMiddleCellIsTheFirstInRowOrderAmongTheNearest) {
  const BoardGrid grid = BoardGrid::square(12, 10);
  EXPECT_EQ(grid.nearestMiddle([](CellPos) { return true; }), (CellPos{6, 5}));
  EXPECT_EQ(grid.nearestMiddle([](CellPos p) { return p != CellPos{6, 5}; }), (CellPos{7, 5}));
  EXPECT_EQ(grid.nearestMiddle([](CellPos) { return false; }), (CellPos{}));
  // A hexagonal board's middle sits on its middle column.
  const BoardGrid hex = BoardGrid::hex(7, 10);
  EXPECT_EQ(hex.nearestMiddle([](CellPos) { return true; }).x, 7);
}

}  // namespace
}  // namespace orlvane
