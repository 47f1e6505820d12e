// Deals mine layouts that the solver clears from the first click without a single guess.
#pragma once

#include "model/solver.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

namespace orlvane {

struct NoGuessDeal {
  std::vector<char> mines;  // one entry per cell of the board's view (column-major): 1 holds a mine
  bool no_guess = false;    // the solver clears it from the click; else the best layout found in time
  int layouts_tried = 0;
  int left_covered = 0;  // safe cells the solver could not reach from the click (0 when no_guess)
};

// A layout of `mines` mines on the board whose shape `board` gives (its size, kind and missing
// cells; what its cells show is ignored), with the click and its neighbours free. `distribution`
// 1 puts a mine in each row and column first, as the square board deals it; 0 is uniform (and the
// hexagonal board's only one); 2 is either, drawn at random, and the solver is then not told which. A layout
// is drawn from `rng` and played by the solver from the click, with every rule the board shows; where the
// solver gets stuck, a mine it cannot place is moved away and play goes on, until a replay from the click
// clears the layout to a win. Past `budget` the layout that left the fewest safe cells covered is returned
// with no_guess false. The deadline is also checked between the solver's moves, so a deal overruns it by at
// most one solver call. `stop`, when given and set (from another thread), ends the deal as the deadline
// does, at once: its result is then not to be dealt.
NoGuessDeal dealNoGuess(const BoardView& board, int mines, int distribution, CellPos click, std::mt19937& rng,
                        std::chrono::milliseconds budget, const std::atomic<bool>* stop = nullptr);

// Everything a first click's deal reads, copied out of the field, so that the deal can run on a
// thread of its own while the field goes on drawing.
struct DealRequest {
  BoardView board;
  int mines = 0;
  int distribution = 0;
  CellPos click{};
  std::uint32_t seed = 0;
};

// The deal the request asks for, within kNoGuessBudget.
NoGuessDeal runDeal(const DealRequest& request, const std::atomic<bool>* stop = nullptr);

// Opens `at` and, from an empty cell, everything around it, as a click does on a board whose mines
// are `mines` (indexed as the view's cells); `at` must hold none. Each cell opened is counted off
// `covered_safe` and added to `opened`.
void openAsClick(BoardView& view, const std::vector<char>& mines, CellPos at, int& covered_safe,
                 std::vector<CellPos>& opened);

// Plays the layout from the click with the solver alone, opening every cell it proves safe, until
// it proves none; returns the safe cells still covered then (0: won without a guess). The player
// sees the numbers, the mine total and, on the square board, the counts beside the lines.
int playWithSolver(const BoardView& board, const std::vector<char>& mines, int distribution, CellPos click);

// What a deal at the first click may take before it settles for the best layout found.
constexpr std::chrono::milliseconds kNoGuessBudget{800};

}  // namespace orlvane
