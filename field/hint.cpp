// The hint (a cell the player can prove safe) and the loss review's outlines, both from the solver.
#include "field/generic_field.h"

#include "field/solver.h"

#include <algorithm>

namespace orlvane {

void GenericField::findReviewOutlines() {
  // Shown now: the board before the losing move; kept in the snapshot: the lost board.
  review_outlines_.assign(cells.size(), CellOutline::None);
  BoardView view = viewOfField(*this);
  // The mines counter plus the flags gives the total whenever the player looks; counted here,
  // as a chord's flags may have moved the counter with the losing move.
  view.total_mines =
      static_cast<int>(std::count_if(cells.begin(), cells.end(), [](const Cell& c) { return c.has_mine; }));
  const SolverResult proof = solveBoard(view);
  for (const CellPos& p : proof.safe) {
    review_outlines_[cellIndex(p.x, p.y)] = CellOutline::Safe;
  }
  // With no safe cell proved, the losing click was a guess; unless the work bound cut the proof
  // short, when the review claims nothing.
  if (!proof.safe.empty() || proof.cut_short) {
    return;
  }
  for (int x = 1; x <= columnsOnBoard(); ++x) {
    for (int y = 1; y <= rows; ++y) {
      const std::size_t i = cellIndex(x, y);
      if (isInside(x, y) && backup_cells[i].state == Open && backup_cells[i].has_mine &&
          cells[i].state != Open) {
        review_outlines_[i] = CellOutline::ForcedGuess;
      }
    }
  }
}

CellOutline GenericField::cellOutline(int x, int y) const {
  if (!game_over && backup_game_over) {
    const std::size_t i = cellIndex(x, y);
    return i < review_outlines_.size() ? review_outlines_[i] : CellOutline::None;
  }
  return !game_over && hint_cell == CellPos{x, y} ? CellOutline::Safe : CellOutline::None;
}

bool GenericField::showHint() {
  if (game_over || !acceptsInput()) {
    return false;
  }
  CellPos chosen{};
  if (!clock_running) {
    // Before the first opening click any cell is safe to open (the click moves a mine away), so
    // the hint is the cell nearest the middle by the board's shape alone: choosing by the mines
    // would tell where they lie. A flag keeps its cell from opening, so flagged cells are passed.
    chosen = nearestMiddle([this](CellPos p) { return cell(p.x, p.y).state != Flagged; });
  } else {
    const BoardView view = viewOfField(*this);
    const SolverResult proof = solveBoard(view);
    // A cell beside the open area reads as the next step; a flagged one only where nothing else is
    // left, as its flag must come off first.
    int best_rank = -1;
    for (const CellPos& p : proof.safe) {
      CellPos around[8];
      bool beside_open = false;
      for (int k = 0, n = view.neighbours(p.x, p.y, around); k < n && !beside_open; ++k) {
        beside_open = view.at(around[k].x, around[k].y).kind == SeenCell::Open;
      }
      const int rank = (cell(p.x, p.y).state != Flagged ? 2 : 0) + (beside_open ? 1 : 0);
      if (rank > best_rank) {
        best_rank = rank;
        chosen = p;
      }
    }
  }
  if (chosen == CellPos{}) {
    return false;
  }
  hint_cell = chosen;
  helped = true;
  return true;
}

}  // namespace orlvane
