// Small square boards drawn as text, laid on the game's field and written back as text, so a
// failing case reads like the board. Needs the model alone.
#pragma once

#include "model/generic_field.h"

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

// Lays the text's board on `field`, whose square grid has the text's size: mines, marks and open
// cells as drawn, `adjacent_mines` counted, `mines_left` = mines - flags, `safe_cells_left` =
// mine-free cells not open, and a snapshot of that board. The game is not started: clock_running
// is false.
void layBoard(GenericField& field, const BoardText& text);

// The game's field on a square grid of the text's size, laid with layBoard.
std::unique_ptr<GenericField> makeGame(const BoardText& text);

// The board in the legend above.
BoardText boardText(const GenericField& field);

// Mine-free cells not open, mines whose count is wrong, and so on: an empty string when the
// counters and numbers agree with the cells, else what disagrees.
std::string checkConsistency(const GenericField& field);

struct PrintedBoard {
  const BoardText& text;
};
std::ostream& operator<<(std::ostream& os, const PrintedBoard& board);

}  // namespace orlvane::test
