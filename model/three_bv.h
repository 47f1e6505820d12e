// The 3BV of a layout: the least number of left clicks that clear it without flags, and how much of
// it a game has cleared.
#pragma once

#include "model/board_grid.h"

#include <vector>

namespace orlvane {

struct ThreeBV {
  int total = 0;   // openings plus the numbered cells that touch no empty cell
  int solved = 0;  // of those, the openings with an open cell and the open lone numbers
};

// `mines` and `open` have one entry per cell of `grid` in column-major order (BoardGrid::index);
// `open` may be empty (nothing open). Openings are connected areas of cells without a mine around
// them, with the numbered border that a click on them uncovers, over the board's own neighbours.
ThreeBV threeBV(const BoardGrid& grid, const std::vector<char>& mines, const std::vector<char>& open = {});

}  // namespace orlvane
