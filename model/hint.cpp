// What the player sees of a game, and what the solver makes of it: the hint (a cell the player can
// prove safe) and the loss review's outlines.
#include "model/generic_field.h"

#include "model/chances.h"

#include <algorithm>
#include <string>

namespace orlvane {

BoardView GenericField::seenBoard() const {
  BoardView view = BoardView::covered(grid_);
  int flags = 0;
  for (int x = 1; x <= view.columns; ++x) {
    for (int y = 1; y <= view.rows; ++y) {
      SeenCell& seen = view.at(x, y);
      if (seen.kind == SeenCell::Off) {
        continue;
      }
      const Cell& c = cell(x, y);
      if (c.state == Flagged) {
        seen.kind = SeenCell::Flagged;
        ++flags;
      } else if (c.state == Open && !c.has_mine) {
        seen.kind = SeenCell::Open;
        seen.number = static_cast<std::uint8_t>(c.adjacent_mines);
      }
      // An opened mine ends the game; the view is for games in play and leaves it covered.
    }
  }
  view.total_mines = mines_left + flags;
  if (hasLineCounts()) {
    view.line_counts = true;
    lineCounts(view.column_left, view.row_left);
    // As dealt: the first click may since have moved a line's only mine away. The solver reads it
    // only where no counts are shown, and this board always shows them.
    view.mine_in_every_line = distribution == 1;
  }
  return view;
}

void GenericField::findReviewOutlines() {
  // Shown now: the board before the losing move; kept in the snapshot: the lost board.
  review_outlines_.assign(cells.size(), CellOutline::None);
  BoardView view = seenBoard();
  // The mines counter plus the flags gives the total whenever the player looks; counted here,
  // as a chord's flags may have moved the counter with the losing move.
  view.total_mines =
      static_cast<int>(std::count_if(cells.begin(), cells.end(), [](const Cell& c) { return c.has_mine; }));
  const SolverResult proof = solveBoard(view);
  for (const CellPos& p : proof.safe) {
    review_outlines_[cellIndex(p.x, p.y)] = CellOutline::Safe;
  }
  if (!proof.safe.empty()) {
    review_verdict_ = "A cell was certainly safe: this loss was avoidable.";
    return;
  }
  // With no safe cell proved, the losing click was a guess; unless the work bound cut the proof
  // short, when the review claims nothing.
  if (proof.cut_short) {
    return;
  }
  CellPos losing{};
  for (int x = 1; x <= columnsOnBoard(); ++x) {
    for (int y = 1; y <= rows; ++y) {
      const std::size_t i = cellIndex(x, y);
      if (isInside(x, y) && backup_cells[i].state == Open && backup_cells[i].has_mine &&
          cells[i].state != Open) {
        review_outlines_[i] = CellOutline::ForcedGuess;
        if (losing == CellPos{}) losing = CellPos{x, y};
      }
    }
  }
  // How the guess compared with the safest one, where the chances can be counted.
  const MineChances chances = mineChances(view);
  const CellPos safest = safestCell(view, chances);
  if (losing == CellPos{} || safest == CellPos{}) {
    return;
  }
  if (safest != losing) {
    review_outlines_[cellIndex(safest.x, safest.y)] = CellOutline::Guess;
  }
  review_verdict_ = "Your guess had a " +
                    std::to_string(displayPercent(chances.chance[view.index(losing.x, losing.y)])) +
                    " % chance of a mine; the safest had " +
                    std::to_string(displayPercent(chances.chance[view.index(safest.x, safest.y)])) + " %.";
}

CellOutline GenericField::cellOutline(int x, int y) const {
  if (paused) {
    return CellOutline::None;
  }
  if (!game_over && backup_game_over) {
    const std::size_t i = cellIndex(x, y);
    return i < review_outlines_.size() ? review_outlines_[i] : CellOutline::None;
  }
  if (game_over || hint_cell != CellPos{x, y}) {
    return CellOutline::None;
  }
  return hint_guess ? CellOutline::Guess : CellOutline::Safe;
}

int GenericField::shownChance(int x, int y) const {
  return cellLook(x, y) == CellLook::Covered && !paused ? chance_view.percent(cellIndex(x, y)) : -1;
}

bool GenericField::showHint() {
  if (game_over || !acceptsInput()) {
    return false;
  }
  CellPos chosen{};
  bool guess = false;
  double chance = 0;
  if (!clock_running) {
    // Before the first opening click any cell is safe to open (the click moves a mine away), so
    // the hint is the cell nearest the middle by the board's shape alone: choosing by the mines
    // would tell where they lie. A flag keeps its cell from opening, so flagged cells are passed.
    chosen = nearestMiddle([this](CellPos p) { return cell(p.x, p.y).state != Flagged; });
  } else {
    const BoardView view = seenBoard();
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
    if (chosen == CellPos{} && !proof.cut_short) {
      // Nothing is certain: the guess least likely to hit a mine, by the exact chances.
      const MineChances chances = mineChances(view);
      chosen = safestCell(view, chances);
      if (chosen != CellPos{}) {
        guess = true;
        chance = chances.chance[view.index(chosen.x, chosen.y)];
      }
    }
  }
  if (chosen == CellPos{}) {
    return false;
  }
  hint_cell = chosen;
  hint_guess = guess;
  hint_chance = chance;
  helped = true;
  return true;
}

}  // namespace orlvane
