// The first opening click of a no-guess game: the field's mines dealt again from that click.
#pragma once

#include "field/solver.h"
#include "model/no_guess.h"

#include <vector>

namespace orlvane {

class GenericField;

// The first opening click of a game that needs no guessing: the field's mines are laid again, as
// many as before, by dealNoGuess from that click, with the field's distribution, seeded from
// GenericField::seed_source. Logs a warning when the layout may need a guess.
void dealForFirstClick(GenericField& field, CellPos click);

// Lays `mines` (one entry per cell of viewOfField(field), column-major) on the field: where the
// mines are and every number. The counters stay; the count of mines must not change.
void layMines(GenericField& field, const std::vector<char>& mines);

}  // namespace orlvane
