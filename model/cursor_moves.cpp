// The keyboard cursor's moves on the square and the hexagonal board.
#include "model/cursor_moves.h"

#include <cstdlib>

namespace orlvane {

namespace {

// Hexagonal: of the two neighbours in the column beside, the one nearer the middle row.
CellPos hexSideways(const BoardGrid& hex, CellPos from, bool right) {
  const CellPos upper = hex.step(from, right ? Step::UpRight : Step::UpLeft);
  const CellPos lower = hex.step(from, right ? Step::DownRight : Step::DownLeft);
  if (!hex.isInside(upper.x, upper.y)) return lower;
  if (!hex.isInside(lower.x, lower.y)) return upper;
  // Heights in half rows from the top of a raised column; the middle row sits at rows - 1.
  auto off_middle = [&hex](CellPos p) {
    return std::abs(2 * (p.y - 1) + (hex.isRaised(p.x) ? 0 : 1) - (hex.rows - 1));
  };
  return off_middle(lower) < off_middle(upper) ? lower : upper;
}

}  // namespace

CellPos moveCursor(const BoardGrid& grid, CellPos from, CursorMove move) {
  CellPos to = from;
  switch (move) {
    case CursorMove::Up:
      to = grid.step(from, Step::Up);
      break;
    case CursorMove::Down:
      to = grid.step(from, Step::Down);
      break;
    case CursorMove::Left:
    case CursorMove::Right: {
      const bool right = move == CursorMove::Right;
      to = grid.shape == BoardShape::Hex ? hexSideways(grid, from, right)
                                         : grid.step(from, right ? Step::Right : Step::Left);
      break;
    }
    case CursorMove::UpLeft:
      to = grid.step(from, Step::UpLeft);
      break;
    case CursorMove::UpRight:
      to = grid.step(from, Step::UpRight);
      break;
    case CursorMove::DownLeft:
      to = grid.step(from, Step::DownLeft);
      break;
    case CursorMove::DownRight:
      to = grid.step(from, Step::DownRight);
      break;
    case CursorMove::RowStart:
    case CursorMove::RowEnd: {
      const bool start = move == CursorMove::RowStart;
      for (int x = start ? 1 : grid.columns; x >= 1 && x <= grid.columns; x += start ? 1 : -1) {
        if (grid.isInside(x, from.y)) return CellPos{x, from.y};
      }
      return from;
    }
    case CursorMove::ColumnStart:
    case CursorMove::ColumnEnd: {
      const bool start = move == CursorMove::ColumnStart;
      for (int y = start ? 1 : grid.rows; y >= 1 && y <= grid.rows; y += start ? 1 : -1) {
        if (grid.isInside(from.x, y)) return CellPos{from.x, y};
      }
      return from;
    }
  }
  return grid.isInside(to.x, to.y) ? to : from;
}

}  // namespace orlvane
