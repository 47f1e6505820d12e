// Where the keyboard cursor goes on either board: the moves the keys ask for and the cell it first
// appears on.
#pragma once

#include "field/generic_field.h"

#include <SDL.h>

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
CellPos moveCursor(const GenericField& field, CellPos from, CursorMove move);

// The cell the cursor first shows on: the one under `pointer` (window coordinates) when there is a
// pointer over the board, else the cell nearest the middle of the board.
CellPos cursorStart(const GenericField& field, const SDL_Point* pointer);

// The cell under the window point (x, y), or (0, 0) off the board.
CellPos cellAt(const GenericField& field, int x, int y);

}  // namespace orlvane
