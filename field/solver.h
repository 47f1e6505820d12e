// What the solver reads of a running field: the board as the player sees it.
#pragma once

#include "model/solver.h"

namespace orlvane {

class GenericField;

// What the player sees of a running game: numbers of open cells, flags as covered cells, the
// counter plus the flags as the mine total, and on the square board the counts beside the lines and
// the dealt distribution when it was "a mine in each row and column".
BoardView viewOfField(const GenericField& field);

}  // namespace orlvane
