// The rules of play written once for both boards: openings, flood fill, flags, chords, completed
// lines' openings, win and loss, the first click's moves and the snapshot.
#include "field/generic_field.h"

#include "field/no_guess.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <ctime>
#include <random>
#include <utility>

namespace orlvane {

std::uint32_t GenericField::entropySeed() {
  static std::atomic<std::uint32_t> calls{0};
  std::random_device device;
  std::seed_seq seq{device(), static_cast<std::uint32_t>(std::time(nullptr)), calls.fetch_add(1)};
  std::uint32_t seed = 0;
  seq.generate(&seed, &seed + 1);
  return seed;
}

std::function<std::uint32_t()> GenericField::seed_source = &GenericField::entropySeed;

GenericField::GenericField(int width_px, int height_px, Uint32 event_type, SDL_Renderer* renderer)
    : width(width_px), height(height_px), app_event_type(event_type) {
  // Double resolution first: the board reloads everything for the actual scale right after.
  bomb_image = loadFieldImage(renderer, "bomb.png", true);
  flag_image = loadFieldImage(renderer, "flag.png", true);
  qmark_image = loadFieldImage(renderer, "qmark.png", true);
  error_image = loadFieldImage(renderer, "error.png", true);
}

GenericField::~GenericField() {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "GenericField destructor entered");
  bomb_image.reset();
  flag_image.reset();
  qmark_image.reset();
  error_image.reset();
  for (auto& digit : digit_images) {
    digit.reset();
  }
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "GenericField destructor post images");
  std::vector<Cell>().swap(cells);
  std::vector<Cell>().swap(backup_cells);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "GenericField destructor exit");
  pending_cells.clear();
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

void GenericField::relocateMineWith(int x, int y, const NeighbourOrder& around) {
  if (!isInside(x, y) || !cell(x, y).has_mine) {
    return;  // nothing to move; placing one anyway would add a mine
  }
  setMine(x, y, false, around(x, y));
  std::srand(seed_source());
  placeMineAwayFrom(CellPos{x, y}, Neighbours{}, around);
}

void GenericField::clearStartAreaWith(int x, int y, const NeighbourOrder& around) {
  if (!isInside(x, y)) {
    return;
  }
  const Neighbours block = around(x, y);
  for (const CellPos& p : block) {
    if (isInside(p.x, p.y) && cell(p.x, p.y).has_mine) {
      setMine(p.x, p.y, false, around(p.x, p.y));
      placeMineAwayFrom(CellPos{x, y}, block, around);
    }
  }
}

void GenericField::placeMineAwayFrom(const CellPos& centre, const Neighbours& block,
                                     const NeighbourOrder& around) {
  auto allowed = [&](const CellPos& p) {
    return p != centre && std::find(block.begin(), block.end(), p) == block.end() && isInside(p.x, p.y) &&
           !cell(p.x, p.y).has_mine;
  };
  // The draws below end only if such a cell exists.
  bool exists = false;
  for (int x = 1; x <= columnsOnBoard() && !exists; ++x) {
    for (int y = 1; y <= rows && !exists; ++y) {
      exists = allowed(CellPos{x, y});
    }
  }
  assert(exists);
  if (!exists) {
    return;
  }
  for (;;) {
    const int x = std::rand() % columnsOnBoard() + 1;  // the column is drawn first
    const int y = std::rand() % rows + 1;
    if (allowed(CellPos{x, y})) {
      setMine(x, y, true, around(x, y));
      return;
    }
  }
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
  face_state = Normal;
  helped = false;
  pending_cells.clear();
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
  review_outlines_.clear();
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

GenericField::StepResult GenericField::openStep(SDL_Renderer* renderer, int x, int y, bool from_click) {
  Cell& c = cell(x, y);
  assert(isOpenable(c));
  if (!c.has_mine && c.adjacent_mines == 0) {
    floodOpen(renderer, x, y);
    if (from_click) {
      openCompletedLines(x, y, renderer);
      if (won) {
        // The lines took the last safe cells and declared the win already; declaring it again
        // would queue the success sound twice.
        return StepResult::Won;
      }
    }
    runAutoFlags(renderer);
    if (safe_cells_left == 0) {
      declareWin(renderer);
      return StepResult::Won;
    }
    return StepResult::Safe;
  }
  if (from_click) {
    // The safe-marked cells open before the clicked one; a loss among them does not stop the click.
    openCompletedLines(x, y, renderer);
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
  runAutoFlags(renderer);
  countOpenedSafeCell();
  if (safe_cells_left == 0) {
    declareWin(renderer);
    return StepResult::Won;
  }
  return StepResult::Safe;
}

void GenericField::openCell(SDL_Renderer* renderer, int x, int y) {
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
      dealForFirstClick(*this, CellPos{x, y});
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
  takeSnapshot();
  if (openStep(renderer, x, y, true) == StepResult::Safe) {
    autoOpenCompletedLines(renderer);
  }
}

void GenericField::chordOpenCell(SDL_Renderer* renderer, int x, int y) {
  if (!isInside(x, y)) {
    return;
  }
  Cell& c = cell(x, y);
  c.pressed = false;
  if (!isOpenable(c)) {
    return;
  }
  const bool mine = c.has_mine;
  if (openStep(renderer, x, y, false) != StepResult::Won && !mine) {
    autoOpenCompletedLines(renderer);
  }
}

void GenericField::toggleMark(SDL_Renderer* renderer, int px, int py) {
  (void)renderer;
  int x = 0;
  int y = 0;
  pixelToCell(px, py, x, y);
  if (!isInside(x, y) || cell(x, y).state == Open) {
    return;
  }
  takeSnapshot();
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

void GenericField::runAutoFlags(SDL_Renderer* renderer) {
  if (!auto_flags || game_over) {
    return;
  }
  std::vector<CellPos> resolved;
  for (const CellPos& p : pending_cells) {
    if (tryAutoFlag(renderer, p.x, p.y)) {
      resolved.push_back(p);
    }
  }
  for (const CellPos& p : resolved) {
    pending_cells.erase(p);
  }
}

void GenericField::declareWin(SDL_Renderer* renderer) {
  clock_running = false;
  mines_left = 0;
  pushEvent(PlaySuccessSound);
  pushEvent(MinesLeftChanged);
  game_over = true;
  won = true;
  flagAllMines(renderer);
}

void GenericField::setMine(int x, int y, bool mine, const Neighbours& around) {
  if (!isInside(x, y) || cell(x, y).has_mine == mine) {
    return;  // counting twice would break every neighbour's number
  }
  cell(x, y).has_mine = mine;
  for (const CellPos& p : around) {
    if (isInside(p.x, p.y)) {
      cell(p.x, p.y).adjacent_mines += mine ? 1 : -1;
      assert(cell(p.x, p.y).adjacent_mines >= 0);
    }
  }
}

void GenericField::floodOpenFrom(SDL_Renderer* renderer, int x, int y, const NeighbourOrder& order) {
  (void)renderer;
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
      const Neighbours next = order(p.x, p.y);
      for (int i = next.count - 1; i >= 0; --i) {
        stack.push_back(next.pos[static_cast<std::size_t>(i)]);
      }
    } else {
      pending_cells.insert(p);
    }
  }
}

bool GenericField::autoFlagAround(int x, int y, const Neighbours& order) {
  if (!isInside(x, y)) {
    return true;
  }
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

void GenericField::releaseChordWith(SDL_Renderer* renderer, const NeighbourOrder& order) {
  const int x = highlight_x;
  const int y = highlight_y;
  highlight_x = -1;
  highlight_y = -1;
  if (!isInside(x, y)) {
    return;
  }
  const Neighbours around = order(x, y);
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
    for (const CellPos& p : around) {
      chordOpenCell(renderer, p.x, p.y);
    }
    return;
  }
  releasePressedCell(renderer, x, y);
  for (const CellPos& p : around) {
    releasePressedCell(renderer, p.x, p.y);
  }
}

}  // namespace orlvane
