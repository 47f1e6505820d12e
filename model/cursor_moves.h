// Where the keyboard cursor goes on either board: the moves the keys ask for, on the board's
// geometry alone.
#pragma once

#include "model/board_grid.h"

namespace orlvane {

enum class CursorMove {
  Up,
  Down,
  // Square board: the next cell in the row. Hexagonal board: of the two neighbours in the next
  // column, the one nearer the board's middle row (the upper one when both are as near), so that
  // a run of these stays on a row and comes back where it started.
  Left,
  Right,
  UpLeft,
  UpRight,
  DownLeft,
  DownRight,
  RowStart,  // the first and last cells of the row, and of the column
  RowEnd,
  ColumnStart,
  ColumnEnd,
};

// The cell one move from `from`, a cell on the board: `from` itself where the move would leave it.
CellPos moveCursor(const BoardGrid& grid, CellPos from, CursorMove move);

}  // namespace orlvane
