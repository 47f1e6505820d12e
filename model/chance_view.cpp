// The chance view's percents: the count of chances.cpp, kept for the view it was made for.
#include "model/chance_view.h"

#include "model/chances.h"
#include "model/generic_field.h"

#include <algorithm>

namespace orlvane {

namespace {

// Cells are compared by kind and number only, so a change to any other part of a cell does not
// make refresh count again.
bool sameView(const BoardView& a, const BoardView& b) {
  return a.shape == b.shape && a.columns == b.columns && a.rows == b.rows && a.total_mines == b.total_mines &&
         a.line_counts == b.line_counts && a.mine_in_every_line == b.mine_in_every_line &&
         a.column_left == b.column_left && a.row_left == b.row_left &&
         std::equal(
             a.cells.begin(), a.cells.end(), b.cells.begin(), b.cells.end(),
             [](const SeenCell& p, const SeenCell& q) { return p.kind == q.kind && p.number == q.number; });
}

}  // namespace

void ChanceView::toggle(GenericField& field) {
  on_ = !on_;
  if (on_) {
    told_ = false;
    news_ = false;
    counted_ = false;  // counted afresh, so that a position past the bound is told again
    if (!field.game_over && field.acceptsInput()) {
      field.helped = true;
    }
  }
}

void ChanceView::refresh(const GenericField& field) {
  percents_.assign(field.cells.size(), kNoPercent);
  // The percents are cleared first, so every early return leaves each cell at kNoPercent.
  if (!on_ || field.game_over || !field.acceptsInput() || field.layoutProvisional()) {
    return;
  }
  BoardView view = field.seenBoard();
  // The costly count runs only for a view it has not yet counted; otherwise the stored percents
  // are reused.
  if (!counted_ || !sameView(view, seen_)) {
    const MineChances chances = mineChances(view);
    counted_percents_.assign(view.cells.size(), kNoPercent);
    if (chances.computed) {
      for (std::size_t i = 0; i < chances.chance.size(); ++i) {
        counted_percents_[i] = static_cast<std::int8_t>(displayPercent(chances.chance[i]));
      }
    } else if (!told_) {
      // Set only while nothing has been told since turning on, so a later position that also gives
      // up raises no second news.
      news_ = true;
    }
    seen_ = std::move(view);
    counted_ = true;
  }
  // Only Closed cells inside the board take a percent; the size check guards against a stored
  // count shorter than the field's cells.
  for (int x = 1; x <= field.columnsOnBoard(); ++x) {
    for (int y = 1; y <= field.rows; ++y) {
      const std::size_t i = field.cellIndex(x, y);
      if (field.isInside(x, y) && field.cell(x, y).state == Closed && i < counted_percents_.size()) {
        percents_[i] = counted_percents_[i];
      }
    }
  }
}

// Answers true at most once per turning on, because told_ stays set until toggle clears it.
bool ChanceView::takeNotComputedNews() {
  if (!news_ || told_) {
    return false;
  }
  news_ = false;
  told_ = true;
  return true;
}

}  // namespace orlvane
