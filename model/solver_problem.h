// The solver's question: the covered cells as numbered unknowns and what the view says of them.
#pragma once

#include "model/solver.h"

#include <cstdint>
#include <vector>

namespace orlvane {
namespace solver {

// What the view says about a set of covered cells.
struct Constraint {
  enum Kind : std::uint8_t {
    Number,  // the covered neighbours of an open cell hold exactly `sum` mines
    Line,    // a row or a column holds exactly `sum` mines among its covered cells
    Total,   // all covered cells hold exactly `sum` mines
    AtLeast  // a row or a column holds at least `sum` mines (a mine in each line)
  };
  Kind kind = Number;
  int sum = 0;
  std::vector<int> vars;
  int line = -1;  // Line: the columns first, then the rows, from 0
};

// The covered cells as numbered unknowns and the constraints over them.
struct Problem {
  std::vector<CellPos> pos;                // unknown -> cell
  std::vector<Constraint> constraints;     //
  std::vector<std::vector<int>> touching;  // unknown -> constraints that name it
  std::vector<std::int8_t> known;          // unknown -> -1 undecided, 0 safe, 1 mine
  bool contradiction = false;              // the view admits no layout at all
  int lines = 0;                           // Line constraints' numbering: columns + rows, or 0
  int line_rows = 0;                       // the rows among them, numbered last

  int add(Constraint c) {
    constraints.push_back(std::move(c));
    const int id = static_cast<int>(constraints.size()) - 1;
    for (int v : constraints.back().vars) touching[static_cast<std::size_t>(v)].push_back(id);
    return id;
  }
};

// The constraints a view puts on its covered cells; `contradiction` when it admits no layout.
Problem buildProblem(const BoardView& view);

// The rules a player uses by eye, applied until they settle nothing more: results go into
// `p.known`.
void applyLocalRules(Problem& p);

// The exact stage: for every cell still open to doubt, whether a whole layout exists with that cell
// the other way. Results go into `known` (indexed like the problem's unknowns).
void searchLayouts(const Problem& p, const SolverLimits& limits, std::vector<std::int8_t>& known,
                   bool& cut_short, long& work);

}  // namespace solver
}  // namespace orlvane
