// The square board's rows and columns: what each holds, the counts beside them, and the lines whose
// mines are all flagged, which the options mark safe or open.
#include "model/generic_field.h"

namespace orlvane {

GenericField::LineTally GenericField::tallyLine(bool column, int index) const {
  LineTally tally;
  const int length = column ? rows : columns;
  for (int i = 1; i <= length; ++i) {
    const Cell& c = column ? cell(index, i) : cell(i, index);
    tally.mines += c.has_mine ? 1 : 0;
    // Only flags claim a mine: a question mark is the player's doubt, not a count.
    tally.flags += c.state == Flagged ? 1 : 0;
    tally.closed += c.state == Closed ? 1 : 0;
  }
  return tally;
}

std::vector<CellPos> GenericField::completedLineCells() const {
  std::vector<CellPos> listed;
  if (!hasLineCounts()) {
    return listed;
  }
  // Visits one line (a column when `column`, else a row) given its index.
  auto collect = [&](bool column, int index, int length) {
    const LineTally tally = tallyLine(column, index);
    if (tally.minesLeft() != 0 || tally.closed == 0) {
      return;
    }
    for (int i = 1; i <= length; ++i) {
      const CellPos p = column ? CellPos{index, i} : CellPos{i, index};
      if (isOpenable(cell(p.x, p.y))) {
        listed.push_back(p);
      }
    }
  };
  for (int x = 1; x <= columns; ++x) {
    collect(true, x, rows);
  }
  for (int y = 1; y <= rows; ++y) {
    collect(false, y, columns);
  }
  return listed;
}

void GenericField::openCompletedLines(int x, int y) {
  if (empty_rows_option != 0 || !hasLineCounts()) {
    return;
  }
  for (const CellPos& p : completedLineCells()) {
    if (p == CellPos{x, y} || !isOpenable(cell(p.x, p.y))) {
      continue;
    }
    const StepResult result = openStep(p.x, p.y, false);
    if (result == StepResult::Mine || result == StepResult::Won) {
      return;
    }
  }
}

void GenericField::autoOpenCompletedLines() {
  if (empty_rows_option != 1 || !hasLineCounts()) {
    return;
  }
  // Auto flags placed inside one pass can complete further lines; the cap bounds the chain.
  for (int pass = 0; pass < 31; ++pass) {
    const std::vector<CellPos> listed = completedLineCells();
    if (listed.empty()) {
      return;
    }
    for (const CellPos& p : listed) {
      if (!isOpenable(cell(p.x, p.y))) {
        continue;
      }
      const StepResult result = openStep(p.x, p.y, false);
      if (result == StepResult::Mine || result == StepResult::Won) {
        return;
      }
    }
  }
}

std::vector<char> GenericField::safeMarks() const {
  if (!hasLineCounts()) {
    return {};
  }
  std::vector<char> safe(static_cast<std::size_t>(cell_count), 0);
  if (empty_rows_option == 0 && !layoutProvisional() && !paused) {
    for (const CellPos& p : completedLineCells()) {
      safe[cellIndex(p.x, p.y)] = 1;
    }
  }
  return safe;
}

void GenericField::lineCounts(std::vector<int>& column_left, std::vector<int>& row_left) const {
  column_left.assign(static_cast<std::size_t>(columns) + 1, 0);
  row_left.assign(static_cast<std::size_t>(rows) + 1, 0);
  for (int x = 1; x <= columns; ++x) {
    column_left[static_cast<std::size_t>(x)] = tallyLine(true, x).minesLeft();
  }
  for (int y = 1; y <= rows; ++y) {
    row_left[static_cast<std::size_t>(y)] = tallyLine(false, y).minesLeft();
  }
}

}  // namespace orlvane
