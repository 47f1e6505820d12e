// The board as the player sees it: a covered board and the neighbours the solver reads.
#include "model/solver.h"

namespace orlvane {

BoardView BoardView::covered(BoardShape shape, int columns, int rows, bool raised_parity) {
  BoardView view;
  view.shape = shape;
  view.columns = columns;
  view.rows = rows;
  view.raised_parity = raised_parity;
  // Every cell starts as a default SeenCell. The two tallies are one longer than the count, so a
  // 1-based column or row index up to the last one fits.
  view.cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), SeenCell{});
  view.column_left.assign(static_cast<std::size_t>(columns) + 1, 0);
  view.row_left.assign(static_cast<std::size_t>(rows) + 1, 0);
  return view;
}

bool BoardView::isInside(int x, int y) const {
  // The bounds are checked before at(), so only stored cells are read. Cells marked Off count as
  // outside.
  return x >= 1 && x <= columns && y >= 1 && y <= rows && at(x, y).kind != SeenCell::Off;
}

BoardView BoardView::covered(const BoardGrid& grid) {
  BoardView view = covered(grid.shape, grid.columns, grid.rows, grid.raised_parity);
  for (int x = 1; x <= grid.columns; ++x) {
    for (int y = 1; y <= grid.rows; ++y) {
      // The grid's shape rules are written once into Off marks here, so the view's isInside needs
      // only its own cells.
      if (!grid.isInside(x, y)) view.at(x, y).kind = SeenCell::Off;
    }
  }
  return view;
}

// Writes only on-board neighbours, in Scan order, and returns how many there are, at most 8.
int BoardView::neighbours(int x, int y, CellPos (&out)[8]) const {
  int n = 0;
  for (const CellPos& p : BoardGrid::neighbours(x, y, Visit::Scan)) {
    if (isInside(p.x, p.y)) out[n++] = p;
  }
  return n;
}

}  // namespace orlvane
