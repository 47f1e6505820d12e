// Reads a board as the player sees it and proves which covered cells are certainly safe or mines.
#pragma once

#include "model/board_grid.h"

#include <cstdint>
#include <vector>

namespace orlvane {

// One cell as the player sees it; where the mines really are is never part of it.
struct SeenCell {
  enum Kind : std::uint8_t {
    Off,      // not a cell of the board (the hexagonal board's missing column ends)
    Covered,  // closed or question-marked
    Flagged,  // covered with a flag: the player's opinion, which proves nothing
    Open,     // uncovered and safe, showing `number`
  };
  Kind kind = Covered;
  std::uint8_t number = 0;  // mines around an Open cell
};

// Everything the solver may use: the board, the cells as seen, the mine total and the line rules in
// force.
struct BoardView : BoardGrid {
  std::vector<SeenCell> cells;  // column-major: (x - 1) * rows + (y - 1)
  int total_mines = 0;          // the mines counter plus the flags placed
  // Square board: the counts beside the lines, each mines minus flags (so with the line's flags it
  // gives the line's mines). Index 0 is unused.
  bool line_counts = false;
  std::vector<int> column_left;
  std::vector<int> row_left;
  bool mine_in_every_line = false;  // square board: "a mine in each row and column" was dealt

  // A covered board of the size; every cell Covered.
  static BoardView covered(BoardShape shape, int columns, int rows, bool raised_parity = false);
  // The board `grid` describes, covered: its cells Covered, the positions it lacks Off.
  static BoardView covered(const BoardGrid& grid);

  bool isInside(int x, int y) const;  // on the board and not Off
  SeenCell& at(int x, int y) { return cells[index(x, y)]; }
  const SeenCell& at(int x, int y) const { return cells[index(x, y)]; }
  // The neighbours of (x, y) on the board; returns how many were written to `out`.
  int neighbours(int x, int y, CellPos (&out)[8]) const;
};

// What the solver proved. Flagged cells appear too when the proof says their flag is wrong (safe)
// or right (mines).
struct SolverResult {
  std::vector<CellPos> safe;
  std::vector<CellPos> mines;
  bool cut_short = false;  // the work bound stopped a proof: more work might prove more cells
  long work = 0;           // cell assignments tried by the exact search, for the benchmarks
};

// Bounds on the exact search, counted in cell assignments (each a few dozen instructions).
struct SolverLimits {
  long total_work = 150000;
  long work_per_question = 20000;
  // Skip the exact search when the simple rules already prove a cell safe: for a player who only
  // needs a next move, not every proof.
  bool any_safe_will_do = false;
};

// Sound by construction: a cell is reported only when every mine layout that agrees with the view
// puts it the same way. With the work bounded, "nothing proved" may mean "nothing proved in time",
// which `cut_short` tells.
SolverResult solveBoard(const BoardView& view, const SolverLimits& limits = SolverLimits{});

}  // namespace orlvane
