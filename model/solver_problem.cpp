// The solver's question built from a view: the covered cells, the numbers, the lines and the total.
#include "model/solver_problem.h"

#include <numeric>

namespace orlvane {
namespace solver {

Problem buildProblem(const BoardView& view) {
  Problem p;
  std::vector<int> unknown(view.cells.size(), -1);
  for (int x = 1; x <= view.columns; ++x) {
    for (int y = 1; y <= view.rows; ++y) {
      const SeenCell::Kind k = view.at(x, y).kind;
      // Flagged cells become variables like covered ones, since a flag proves nothing.
      if (k == SeenCell::Covered || k == SeenCell::Flagged) {
        unknown[view.index(x, y)] = static_cast<int>(p.pos.size());
        p.pos.push_back(CellPos{x, y});
      }
    }
  }
  p.touching.resize(p.pos.size());
  // -1 marks every variable undecided; solveBoard reads 0 as safe and 1 as a mine.
  p.known.assign(p.pos.size(), -1);

  CellPos around[8];
  for (int x = 1; x <= view.columns; ++x) {
    for (int y = 1; y <= view.rows; ++y) {
      const SeenCell& c = view.at(x, y);
      if (c.kind != SeenCell::Open) continue;
      Constraint number;
      number.kind = Constraint::Number;
      number.sum = c.number;
      const int n = view.neighbours(x, y, around);
      for (int i = 0; i < n; ++i) {
        const int u = unknown[view.index(around[i].x, around[i].y)];
        // Open neighbours are safe and add nothing, so the number sums over its covered and
        // flagged neighbours only.
        if (u >= 0) number.vars.push_back(u);
      }
      if (number.vars.empty()) {
        // A number with no covered neighbour must be 0. Any other value means no real layout fits
        // the view.
        if (number.sum != 0) p.contradiction = true;
        continue;
      }
      p.add(std::move(number));
    }
  }

  if (view.shape == BoardShape::Square && view.line_counts) {
    // Line indices put the columns first, 0 .. columns - 1, and then the rows, matching line.line
    // below.
    p.lines = view.columns + view.rows;
    p.line_rows = view.rows;
  }
  if (view.shape == BoardShape::Square && (view.line_counts || view.mine_in_every_line)) {
    // A line's count is its mines less its flags, so with the flags it is the line's mine total;
    // with the counts shown, "a mine in each line" says nothing more.
    for (int pass = 0; pass < 2; ++pass) {
      const bool column = pass == 0;
      const int lines = column ? view.columns : view.rows;
      const int length = column ? view.rows : view.columns;
      for (int i = 1; i <= lines; ++i) {
        Constraint line;
        // Without shown counts, "a mine in every line" becomes a lower bound of one mine per line.
        line.kind = view.line_counts ? Constraint::Line : Constraint::AtLeast;
        line.line = column ? i - 1 : view.columns + i - 1;
        line.sum =
            view.line_counts ? (column ? view.column_left : view.row_left)[static_cast<std::size_t>(i)] : 1;
        for (int j = 1; j <= length; ++j) {
          const int x = column ? i : j;
          const int y = column ? j : i;
          const SeenCell& c = view.at(x, y);
          // Example: a column showing 1 with two flags in it gives a total of 3 over its covered
          // and flagged cells.
          if (view.line_counts && c.kind == SeenCell::Flagged) ++line.sum;
          const int u = unknown[view.index(x, y)];
          if (u >= 0) line.vars.push_back(u);
        }
        if (line.vars.empty()) {
          // A line with no unknown cells left needs a sum of 0. An AtLeast line there, or any
          // nonzero Line total, is a contradiction.
          if (line.sum > 0 || (line.kind == Constraint::Line && line.sum < 0)) p.contradiction = true;
          continue;
        }
        p.add(std::move(line));
      }
    }
  }

  Constraint total;
  total.kind = Constraint::Total;
  total.sum = view.total_mines;
  total.vars.resize(p.pos.size());
  std::iota(total.vars.begin(), total.vars.end(), 0);
  // With no covered cells, the mine total must be zero.
  if (!total.vars.empty()) {
    p.add(std::move(total));
  } else if (view.total_mines != 0) {
    p.contradiction = true;
  }
  return p;
}

}  // namespace solver
}  // namespace orlvane
