// The solver's answer drawn as text, one string per row, so that a failing case reads like the
// board. Needs the model alone.
#pragma once

#include "model/solver.h"

#include <algorithm>
#include <string>
#include <vector>

namespace orlvane {
namespace test {

// The view with the answer drawn in, one character per cell:
//   0-8  open cell showing that number        ' '  not a cell of the board
//   .    covered, neither proof exists         f    flag, neither proof exists
//   s    covered, certainly safe               S    flag, certainly safe (a wrong flag)
//   m    covered, certainly a mine             M    flag, certainly a mine
inline std::vector<std::string> answerText(const BoardView& view, const SolverResult& r) {
  std::vector<std::string> rows(static_cast<std::size_t>(view.rows),
                                std::string(static_cast<std::size_t>(view.columns), ' '));
  for (int x = 1; x <= view.columns; ++x) {
    for (int y = 1; y <= view.rows; ++y) {
      const SeenCell& c = view.at(x, y);
      char& ch = rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)];
      const bool flag = c.kind == SeenCell::Flagged;
      const CellPos at{x, y};
      if (c.kind == SeenCell::Off) {
        ch = ' ';
      } else if (c.kind == SeenCell::Open) {
        ch = static_cast<char>('0' + c.number);
      } else if (std::find(r.safe.begin(), r.safe.end(), at) != r.safe.end()) {
        ch = flag ? 'S' : 's';
      } else if (std::find(r.mines.begin(), r.mines.end(), at) != r.mines.end()) {
        ch = flag ? 'M' : 'm';
      } else {
        ch = flag ? 'f' : '.';
      }
    }
  }
  return rows;
}

inline std::string printed(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& r : rows) out += "\n  |" + r + "|";
  return out;
}

}  // namespace test
}  // namespace orlvane
