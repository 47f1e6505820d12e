// Builds small square boards from text and writes them back as text, so a failing case reads like the board.
#pragma once

#include "field/square_field.h"

#include <SDL.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace orlvane::test {

// One string per row, one character per cell:
//   .  covered, no mine          *  covered mine
//   F  flag on a mine            x  flag on a safe cell (a wrong flag)
//   ?  question mark, no mine    !  question mark over a mine
//   0-8  open safe cell showing that number (checked against the mines when building)
//   o  open safe cell, whatever its number (input only; written back as its digit)
//   B  open mine (the one that blew up)
using BoardText = std::vector<std::string>;

// A field of the text's size (window 16w+40 by 16h+83) with mines, marks and open cells as drawn,
// `adjacent_mines` counted, `mines_left` = mines - flags, `safe_cells_left` = mine-free cells not
// open, and a snapshot of that board. The game is not started: clock_running is false.
std::unique_ptr<SquareGameField> makeBoard(const BoardText& text, Uint32 event_type = 0,
                                           SDL_Renderer* renderer = nullptr);

// The board in the legend above.
BoardText boardText(const GenericField& field);

// Mine-free cells not open, mines whose count is wrong, and so on: an empty string when the
// counters and numbers agree with the cells, else what disagrees.
std::string checkConsistency(const GenericField& field);

// The window point at the centre of cell (x, y) of a square board.
SDL_Point cellCentre(const SquareGameField& field, int x, int y);

struct PrintedBoard {
  const BoardText& text;
};
std::ostream& operator<<(std::ostream& os, const PrintedBoard& board);

}  // namespace orlvane::test
