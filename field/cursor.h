// Where the keyboard cursor goes on a field: the moves (on the board's geometry), the cell it
// first appears on, and the cell under a window point.
#pragma once

#include "field/game_field.h"
#include "model/cursor_moves.h"

#include <SDL.h>

namespace orlvane {

// The cell one move from `from`, a cell on the board: `from` itself where the move would leave it.
inline CellPos moveCursor(const GenericField& field, CellPos from, CursorMove move) {
  return moveCursor(field.grid(), from, move);
}

// The cell the cursor first shows on: the one under `pointer` (window coordinates) when there is a
// pointer over the board, else the cell nearest the middle of the board.
CellPos cursorStart(const GameField& field, const SDL_Point* pointer);

// The cell under the window point (x, y), or (0, 0) off the board.
CellPos cellAt(const GameField& field, int x, int y);

}  // namespace orlvane
