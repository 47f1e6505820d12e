// The 3BV of a layout: every opening is one click, and so is every numbered cell no opening reaches.
#include "model/three_bv.h"

#include <cstddef>

namespace orlvane {

ThreeBV threeBV(const BoardGrid& grid, const std::vector<char>& mines, const std::vector<char>& open) {
  const std::size_t n = static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows);
  auto isOpen = [&](std::size_t i) { return !open.empty() && open[i] != 0; };
  // Mines around each cell; -1 off the board or on a mine.
  std::vector<int> around(n, -1);
  for (int x = 1; x <= grid.columns; ++x) {
    for (int y = 1; y <= grid.rows; ++y) {
      const std::size_t i = grid.index(x, y);
      if (!grid.isInside(x, y) || mines[i] != 0) continue;
      int count = 0;
      for (const CellPos& p : grid.neighbours(x, y)) {
        count += grid.isInside(p.x, p.y) && mines[grid.index(p.x, p.y)] != 0;
      }
      around[i] = count;
    }
  }
  ThreeBV result;
  // Cells an opening reaches: its empty cells and their numbered border.
  std::vector<char> reached(n, 0);
  std::vector<CellPos> stack;
  for (int x = 1; x <= grid.columns; ++x) {
    for (int y = 1; y <= grid.rows; ++y) {
      const std::size_t start = grid.index(x, y);
      if (around[start] != 0 || reached[start] != 0) continue;
      ++result.total;
      bool opened = false;
      reached[start] = 1;
      stack.push_back(CellPos{x, y});
      while (!stack.empty()) {
        const CellPos c = stack.back();
        stack.pop_back();
        opened = opened || isOpen(grid.index(c.x, c.y));
        for (const CellPos& p : grid.neighbours(c.x, c.y)) {
          if (!grid.isInside(p.x, p.y)) continue;
          const std::size_t i = grid.index(p.x, p.y);
          if (reached[i] != 0 || around[i] < 0) continue;
          reached[i] = 1;
          if (around[i] == 0) {
            stack.push_back(p);
          }
        }
      }
      result.solved += opened ? 1 : 0;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (around[i] > 0 && reached[i] == 0) {
      ++result.total;
      result.solved += isOpen(i) ? 1 : 0;
    }
  }
  return result;
}

}  // namespace orlvane
