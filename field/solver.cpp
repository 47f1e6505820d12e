// What the solver reads of a running field: the board as the player sees it.
#include "field/solver.h"

#include "field/generic_field.h"

namespace orlvane {

BoardView viewOfField(const GenericField& field) {
  BoardView view = BoardView::covered(field.grid());
  int flags = 0;
  for (int x = 1; x <= view.columns; ++x) {
    for (int y = 1; y <= view.rows; ++y) {
      SeenCell& seen = view.at(x, y);
      if (seen.kind == SeenCell::Off) {
        continue;
      }
      const Cell& c = field.cell(x, y);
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
  view.total_mines = field.mines_left + flags;
  if (const LineMargins* margins = field.lineMargins()) {
    view.line_counts = true;
    margins->lineCounts(view.column_left, view.row_left);
    // As dealt: the first click may since have moved a line's only mine away. The solver reads it
    // only where no counts are shown, and this board always shows them.
    view.mine_in_every_line = field.distribution == 1;
  }
  return view;
}

}  // namespace orlvane
