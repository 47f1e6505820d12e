// The rules of play written once for both boards: openings, flood fill, flags, chords, win and
// loss, the chord block and the snapshot. The board's geometry decides every neighbourhood.
#include "model/generic_field.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace orlvane {

GenericField::GenericField(int width_px, int height_px) : width(width_px), height(height_px) {}

GenericField::GenericField(const BoardGrid& grid) : width(0), height(0) {
  useGrid(grid);
}

void GenericField::useGrid(const BoardGrid& grid) {
  grid_ = grid;
  rows = grid.rows;
  // The hexagonal board counts column pairs and keeps a record for every position of them.
  columns = grid.shape == BoardShape::Hex ? (grid.columns + 1) / 2 : grid.columns;
  allocateCells(grid.shape == BoardShape::Hex ? 2 * columns * rows : columns * rows);
}

Cell& GenericField::cell(int x, int y) {
  const std::size_t index = cellIndex(x, y);
  assert(index < static_cast<std::size_t>(cell_count));
  return cells[index];
}

const Cell& GenericField::cell(int x, int y) const {
  const std::size_t index = cellIndex(x, y);
  assert(index < static_cast<std::size_t>(cell_count));
  return cells[index];
}

void GenericField::allocateCells(int n) {
  assert(n >= 0);
  cells.assign(static_cast<std::size_t>(n), Cell{});
  backup_cells.assign(static_cast<std::size_t>(n), Cell{});
  backup_game_over = false;
  cell_count = n;
}

void GenericField::startNewGame(int new_level, int new_density, bool new_qmarks, bool new_auto_flags,
                                bool new_easy_start, int new_empty_rows_option, int new_distribution,
                                bool new_batch) {
  qmarks = new_qmarks;
  auto_flags = new_auto_flags;
  easy_start = new_easy_start;
  game_over = false;
  won = false;
  clock_running = false;
  elapsed_seconds = 0;
  elapsed_ms = 0;
  clicks = 0;
  face_state = Normal;
  helped = false;
  paused = false;
  chance_view.turnOff();
  pending_cells.clear();
  deal_pending = false;
  deal_laid_ = false;
  empty_rows_option = new_empty_rows_option;
  distribution = new_distribution;
  level = new_level;
  density = new_density;
  placeMines();
  takeSnapshot();
  batch = new_batch;
}

void GenericField::takeSnapshot() {
  backup_cells = cells;
  backup_game_over = game_over;
  hint_cell = CellPos{};  // every move ends the hint
  hint_guess = false;
  review_outlines_.clear();
  review_verdict_.clear();
}

void GenericField::swapSnapshot() {
  cells.swap(backup_cells);
  std::swap(game_over, backup_game_over);
  if (!game_over && backup_game_over && !won && review_outlines_.empty()) {
    findReviewOutlines();
  }
}

void GenericField::countOpenedSafeCell() {
  // Covered cells can never be fewer than the mines: the last safe cell wins instead.
  assert(safe_cells_left > 0);
  --safe_cells_left;
}

GenericField::StepResult GenericField::openStep(int x, int y, bool from_click) {
  Cell& c = cell(x, y);
  assert(isOpenable(c));
  if (!c.has_mine && c.adjacent_mines == 0) {
    floodOpen(x, y);
    if (from_click) {
      openCompletedLines(x, y);
      if (won) {
        // The lines took the last safe cells and declared the win already; declaring it again
        // would queue the success sound twice.
        return StepResult::Won;
      }
    }
    runAutoFlags();
    if (safe_cells_left == 0) {
      declareWin();
      return StepResult::Won;
    }
    return StepResult::Safe;
  }
  if (from_click) {
    // The safe-marked cells open before the clicked one; a loss among them does not stop the click.
    openCompletedLines(x, y);
    if (won) {
      // The lines took the last safe cells and won; opening the clicked mine now would leave a
      // blasted mine on a won board.
      return StepResult::Won;
    }
    if (c.state == Open) {
      return StepResult::Skipped;
    }
    if (c.state == Flagged) {
      // The lines' cells auto-flagged the clicked mine; the click still opens it, and its flag
      // must leave the count with it.
      ++mines_left;
      pushEvent(MinesLeftChanged);
    }
  }
  c.state = Open;
  if (c.has_mine) {
    game_over = true;
    if (clock_running) {
      clock_running = false;
      pushEvent(PlayConfirmSound);
    }
    return StepResult::Mine;
  }
  pending_cells.insert(CellPos{x, y});
  runAutoFlags();
  countOpenedSafeCell();
  if (safe_cells_left == 0) {
    declareWin();
    return StepResult::Won;
  }
  return StepResult::Safe;
}

void GenericField::openCell(int x, int y) {
  if (!isInside(x, y)) {
    return;
  }
  Cell& c = cell(x, y);
  // A flag protects its cell whatever lies under it. Answering differently for a flag on a mine
  // (starting the clock, say) would tell the player where the mines are, and a clock started that
  // way would also cost the safe first click below.
  if (!isOpenable(c)) {
    return;
  }
  if (!clock_running) {
    // The first opening click never loses; the moves land in the snapshot below.
    if (no_guess) {
      if (!deal_laid_) {
        dealForFirstClick(CellPos{x, y});
      }
    } else {
      if (c.has_mine) {
        relocateMine(x, y);
      }
      if (easy_start) {
        clearStartArea(x, y);
      }
    }
    clock_running = true;
  }
  ++clicks;
  takeSnapshot();
  if (openStep(x, y, true) == StepResult::Safe) {
    autoOpenCompletedLines();
  }
}

void GenericField::chordOpenCell(int x, int y) {
  if (!isInside(x, y)) {
    return;
  }
  Cell& c = cell(x, y);
  c.pressed = false;
  if (!isOpenable(c)) {
    return;
  }
  const bool mine = c.has_mine;
  if (openStep(x, y, false) != StepResult::Won && !mine) {
    autoOpenCompletedLines();
  }
}

void GenericField::toggleMark(int x, int y) {
  if (!isInside(x, y) || cell(x, y).state == Open) {
    return;
  }
  takeSnapshot();
  ++clicks;
  Cell& c = cell(x, y);
  switch (c.state) {
    case Closed:
      c.state = Flagged;
      --mines_left;
      pushEvent(MinesLeftChanged);
      break;
    case Flagged:
      c.state = qmarks ? QuestionMarked : Closed;
      ++mines_left;
      pushEvent(MinesLeftChanged);
      break;
    default:  // a question mark goes back to Closed; it never counted as a flag
      c.state = Closed;
      break;
  }
}

void GenericField::runAutoFlags() {
  if (!auto_flags || game_over) {
    return;
  }
  std::vector<CellPos> resolved;
  for (const CellPos& p : pending_cells) {
    if (tryAutoFlag(p.x, p.y)) {
      resolved.push_back(p);
    }
  }
  for (const CellPos& p : resolved) {
    pending_cells.erase(p);
  }
}

void GenericField::declareWin() {
  clock_running = false;
  mines_left = 0;
  pushEvent(PlaySuccessSound);
  pushEvent(MinesLeftChanged);
  game_over = true;
  won = true;
  flagAllMines();
}

void GenericField::setMine(int x, int y, bool mine) {
  if (!isInside(x, y) || cell(x, y).has_mine == mine) {
    return;  // counting twice would break every neighbour's number
  }
  cell(x, y).has_mine = mine;
  for (const CellPos& p : grid_.neighbours(x, y, Visit::Around)) {
    if (isInside(p.x, p.y)) {
      cell(p.x, p.y).adjacent_mines += mine ? 1 : -1;
      assert(cell(p.x, p.y).adjacent_mines >= 0);
    }
  }
}

void GenericField::floodOpen(int x, int y) {
  // An explicit stack visits the cells in the same order as recursion would, without its depth.
  std::vector<CellPos> stack{CellPos{x, y}};
  while (!stack.empty()) {
    const CellPos p = stack.back();
    stack.pop_back();
    if (!isInside(p.x, p.y)) {
      continue;
    }
    Cell& c = cell(p.x, p.y);
    if (c.state == Open || c.state == Flagged) {
      continue;  // flags stop the flood, wrong ones too; question marks do not
    }
    assert(!c.has_mine);  // it spreads only from cells with no mine around
    c.state = Open;
    countOpenedSafeCell();
    if (c.adjacent_mines == 0) {
      const Neighbours next = grid_.neighbours(p.x, p.y, Visit::Flood);
      for (int i = next.count - 1; i >= 0; --i) {
        stack.push_back(next.pos[static_cast<std::size_t>(i)]);
      }
    } else {
      pending_cells.insert(p);
    }
  }
}

bool GenericField::tryAutoFlag(int x, int y) {
  if (!isInside(x, y)) {
    return true;
  }
  const Neighbours order = grid_.neighbours(x, y, Visit::AutoFlag);
  const int mines = cell(x, y).adjacent_mines;
  if (mines == 0) {
    return true;
  }
  int covered = 0;
  for (const CellPos& p : order) {
    if (isInside(p.x, p.y) && cell(p.x, p.y).state != Open) {
      ++covered;
    }
  }
  if (covered != mines) {
    return false;
  }
  int changed = 0;
  for (const CellPos& p : order) {
    if (isInside(p.x, p.y) && isOpenable(cell(p.x, p.y))) {
      cell(p.x, p.y).state = Flagged;
      ++changed;
    }
  }
  mines_left -= changed;
  pushEvent(MinesLeftChanged);  // also when every neighbour was flagged already
  return true;
}

void GenericField::releaseChord() {
  const int x = highlight_x;
  const int y = highlight_y;
  highlight_x = -1;
  highlight_y = -1;
  if (!isInside(x, y)) {
    return;
  }
  const Neighbours around = grid_.neighbours(x, y, Visit::Chord);
  const bool open = cell(x, y).state == Open;
  int flags = 0;
  bool misplaced_flag = false;
  if (open) {
    for (const CellPos& p : around) {
      if (!isInside(p.x, p.y)) {
        continue;
      }
      const Cell& n = cell(p.x, p.y);
      if (n.state == Flagged) {
        ++flags;
      } else if (n.has_mine) {
        misplaced_flag = true;
      }
    }
  }
  if (open && cell(x, y).adjacent_mines == flags) {
    // Lost before opening, so the auto-flag passes of the chord cannot flag the culprit.
    if (misplaced_flag) {
      game_over = true;
    }
    // A chord that opens nothing (every neighbour flagged or open) changes nothing either.
    if (misplaced_flag || std::any_of(around.begin(), around.end(), [&](const CellPos& p) {
          return isInside(p.x, p.y) && isOpenable(cell(p.x, p.y));
        })) {
      ++clicks;
    }
    for (const CellPos& p : around) {
      chordOpenCell(p.x, p.y);
    }
    return;
  }
  releasePressedCell(x, y);
  for (const CellPos& p : around) {
    releasePressedCell(p.x, p.y);
  }
}

void GenericField::flagAllMines() {
  for (int y = 1; y <= rows; ++y) {
    for (int x = 1; x <= columnsOnBoard(); ++x) {
      if (isInside(x, y) && cell(x, y).has_mine && cell(x, y).state != Flagged) {
        cell(x, y).state = Flagged;
      }
    }
  }
}

bool GenericField::acceptsInput() const {
  return !paused && !deal_pending && !game_over && (!backup_game_over || clock_running || won);
}

void GenericField::releasePressedCell(int x, int y) {
  if (isInside(x, y)) {
    cell(x, y).pressed = false;
  }
}

void GenericField::setChordHighlight(int x, int y) {
  const auto block = [&](int bx, int by) { return grid_.neighbours(bx, by, Visit::Block); };
  const bool fresh_on_board = isInside(x, y);
  Neighbours fresh;
  if (fresh_on_board) {
    fresh = block(x, y);
    cell(x, y).pressed = true;
    for (const CellPos& p : fresh) {
      if (isInside(p.x, p.y)) {
        cell(p.x, p.y).pressed = true;
      }
    }
  }
  auto in_fresh_block = [&](const CellPos& p) {
    return fresh_on_board && (p == CellPos{x, y} || std::find(fresh.begin(), fresh.end(), p) != fresh.end());
  };
  // Cells shared by both blocks stay sunken throughout, so the block does not flicker.
  if (isInside(highlight_x, highlight_y)) {
    const CellPos old_centre{highlight_x, highlight_y};
    if (!in_fresh_block(old_centre)) {
      releasePressedCell(old_centre.x, old_centre.y);
    }
    for (const CellPos& p : block(old_centre.x, old_centre.y)) {
      if (!in_fresh_block(p)) {
        releasePressedCell(p.x, p.y);
      }
    }
  }
  highlight_x = x;
  highlight_y = y;
}

CellLook GenericField::cellLook(int x, int y) const {
  if (paused) {
    return CellLook::Covered;
  }
  const Cell& c = cell(x, y);
  // Marked cells stay up under a held button: the press would not open them.
  if (c.state == Closed &&
      ((chord_press_pending && c.pressed) || (left_press_pending && x == pressed_x && y == pressed_y))) {
    return CellLook::Sunken;
  }
  if (game_over && c.has_mine && isOpenable(c)) {
    return CellLook::Mine;
  }
  if (c.state == Flagged) {
    return game_over && !c.has_mine ? CellLook::WrongFlag : CellLook::Flag;
  }
  if (c.state == Open) {
    return game_over && c.has_mine ? CellLook::Blast : CellLook::Uncovered;
  }
  return c.state == QuestionMarked ? CellLook::QuestionMark : CellLook::Covered;
}

}  // namespace orlvane
