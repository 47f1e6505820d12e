// The chance that each covered cell holds a mine, counted over every layout the board allows, and
// the cell a player should open when nothing is certain.
#pragma once

#include "model/solver.h"

#include <vector>

namespace orlvane {

// Bounds on the count, in units of one partial count carried one cell further (some 30 to 40 ns
// each on a desktop processor); the memory the count keeps grows with the same units (about 16
// bytes each). Without the line counts no position of a played game has come near `work`. With
// them every row is tied to every column, and a board whose covered cells still span most rows and
// columns is far past any bound: most positions of a game are, so they give up sooner, and the few
// positions that need more than `work_with_line_counts` but less than `work` are not worth making
// every other request wait.
struct ChanceLimits {
  long work = 400000;
  long work_with_line_counts = 150000;
};

struct MineChances {
  // True when every covered cell has its chance. False when the work bound came first, or when the
  // view admits no layout at all (`contradiction`); every chance is then NaN, never a guess.
  bool computed = false;
  bool contradiction = false;
  // Per cell, column-major like BoardView::cells: for a covered or flagged cell the chance of a
  // mine, every layout that agrees with the view counted as equally likely (exactly 0 or 1 where
  // no layout puts it the other way); NaN for open cells and positions off the board.
  std::vector<double> chance;
  long work = 0;  // units of ChanceLimits spent, for the benchmarks
};

// The chances for the view: its open numbers, its mine total, on the square board its line counts
// and "a mine in each row and column" when dealt. Flags are opinions: a flagged cell is a covered
// cell like any other.
MineChances mineChances(const BoardView& view, const ChanceLimits& limits = ChanceLimits{});

// The covered cell (flagged ones are the player's and are left alone) least likely to hold a mine.
// Among equal chances, the one fewest steps from an open cell, then the one nearest the middle of
// the board (BoardGrid::nearestMiddle). (0, 0) when the chances were not computed or no covered
// cell is left.
CellPos safestCell(const BoardView& view, const MineChances& chances);

// A chance as a whole percent for display. Only a certain cell shows 0 or 100: an uncertain one
// shows at least 1 and at most 99, so that "0%" never reads as a proof. -1 for a chance not
// computed (NaN).
int displayPercent(double chance);

}  // namespace orlvane
