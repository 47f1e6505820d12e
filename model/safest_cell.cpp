// What the chances suggest to a player: the covered cell safest to open, and a chance as a percent.
#include "model/chances.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orlvane {

namespace {

// Chances worked out by different sums can differ in their last bits when they are equal.
bool sameChance(double a, double b) {
  if (a == b) return true;
  if (a == 0 || b == 0 || a == 1 || b == 1) return false;  // a certain cell never ties an uncertain one
  return std::fabs(a - b) <= 1e-12 * std::max(a, b);
}

}  // namespace

CellPos safestCell(const BoardView& view, const MineChances& chances) {
  if (!chances.computed) return CellPos{};
  double best = 2;
  for (std::size_t i = 0; i < view.cells.size(); ++i) {
    if (view.cells[i].kind == SeenCell::Covered) best = std::min(best, chances.chance[i]);
  }
  if (best > 1) return CellPos{};
  // Steps from the open area, breadth first from every open cell at once.
  const int unreached = std::numeric_limits<int>::max();
  std::vector<int> steps(view.cells.size(), unreached);
  std::vector<CellPos> queue;
  for (int x = 1; x <= view.columns; ++x) {
    for (int y = 1; y <= view.rows; ++y) {
      if (view.at(x, y).kind == SeenCell::Open) {
        steps[view.index(x, y)] = 0;
        queue.push_back(CellPos{x, y});
      }
    }
  }
  CellPos around[8];
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const CellPos p = queue[i];
    const int n = view.neighbours(p.x, p.y, around);
    for (int k = 0; k < n; ++k) {
      int& s = steps[view.index(around[k].x, around[k].y)];
      if (s == unreached) {
        s = steps[view.index(p.x, p.y)] + 1;
        queue.push_back(around[k]);
      }
    }
  }
  auto tied = [&](CellPos p) {
    const std::size_t i = view.index(p.x, p.y);
    return view.cells[i].kind == SeenCell::Covered && sameChance(chances.chance[i], best);
  };
  int nearest = unreached;
  for (int x = 1; x <= view.columns; ++x) {
    for (int y = 1; y <= view.rows; ++y) {
      if (view.isInside(x, y) && tied(CellPos{x, y})) nearest = std::min(nearest, steps[view.index(x, y)]);
    }
  }
  return view.nearestMiddle([&](CellPos p) { return tied(p) && steps[view.index(p.x, p.y)] == nearest; });
}

int displayPercent(double chance) {
  if (std::isnan(chance)) return -1;
  if (!(chance > 0)) return 0;
  if (!(chance < 1)) return 100;
  const long percent = std::lround(chance * 100);
  return static_cast<int>(std::clamp(percent, 1L, 99L));
}

}  // namespace orlvane
