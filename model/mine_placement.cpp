// Where the mines go: the deal of a new game on each board, the first click's moves that keep it
// safe, and the no-guess deal that lays the mines again from the first click.
#include "model/generic_field.h"
#include "model/mine_count.h"
#include "model/no_guess.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <ctime>
#include <random>

namespace orlvane {

// Mixes the device, the time and a call counter through a seed sequence, so two calls in the same
// second still differ when the device repeats itself.
std::uint32_t GenericField::entropySeed() {
  static std::atomic<std::uint32_t> calls{0};
  std::random_device device;
  std::seed_seq seq{device(), static_cast<std::uint32_t>(std::time(nullptr)), calls.fetch_add(1)};
  std::uint32_t seed = 0;
  seq.generate(&seed, &seed + 1);
  return seed;
}

// Each seeding in this file calls this, so replacing it with a fixed function repeats every deal.
std::function<std::uint32_t()> GenericField::seed_source = &GenericField::entropySeed;

void GenericField::placeMines() {
  // Every cell is reset first, so no mine or number from the last game survives; the counters are
  // set only after placement.
  std::fill(cells.begin(), cells.end(), Cell{});
  const int n = cellsOnBoard();
  const int m = isSquareBoard() ? mineCount(n, level, density) : hexMineCount(n, level, density);
  assert(m >= 0 && m <= n);  // the covered cells can hold every mine
  if (isSquareBoard()) {
    placeSquareMines(m);
  } else {
    placeHexMines(m);
  }
  mines_left = m;
  safe_cells_left = n - m;
}

void GenericField::placeSquareMines(int m) {
  const int n = columns * rows;
  // Distribution 1 is one mine per line, 0 uniform; any other value picks one of the two from the
  // parity of a freshly seeded rand.
  bool per_line = distribution == 1;
  if (distribution != 0 && distribution != 1) {
    std::srand(seed_source());
    per_line = std::rand() % 2 == 0;
  }
  std::mt19937 twister(seed_source());
  if (!per_line) {
    // Exactly m ones shuffled over n slots; slot i is column i % columns + 1, row i / columns + 1,
    // so with 9 columns slot 10 is (2, 2).
    std::vector<char> flags(static_cast<std::size_t>(n), 0);
    std::fill_n(flags.begin(), m, 1);
    std::shuffle(flags.begin(), flags.end(), twister);
    for (int i = 0; i < n; ++i) {
      if (flags[static_cast<std::size_t>(i)] != 0) {
        setMine(i % columns + 1, i / columns + 1, true);
      }
    }
  } else {
    // One mine on each line of the longer side, covering every line of the shorter side too.
    const int longer = std::max(columns, rows);
    const int shorter = std::min(columns, rows);
    std::srand(seed_source());
    std::vector<int> line(static_cast<std::size_t>(longer));
    for (int i = 0; i < longer; ++i) {
      // The first `shorter` entries are 0 to shorter − 1, so every shorter line is hit at least
      // once; with 4 columns and 6 rows, line starts as {0, 1, 2, 3, r, r}.
      line[static_cast<std::size_t>(i)] = i < shorter ? i : std::rand() % shorter;
    }
    std::shuffle(line.begin(), line.end(), twister);
    for (int i = 0; i < longer; ++i) {
      const int other = line[static_cast<std::size_t>(i)] + 1;
      if (columns <= rows) {
        setMine(other, i + 1, true);
      } else {
        setMine(i + 1, other, true);
      }
    }
    // Each longer line holds one distinct mine, so exactly n − longer cells are free; `next`
    // advances only on those cells, as the && skips mined ones.
    assert(m >= longer);
    std::vector<char> flags(static_cast<std::size_t>(n - longer), 0);
    std::fill_n(flags.begin(), m - longer, 1);
    std::shuffle(flags.begin(), flags.end(), twister);
    std::size_t next = 0;
    for (int i = 0; i < n; ++i) {
      const int x = i % columns + 1;
      const int y = i / columns + 1;
      if (!cell(x, y).has_mine && flags[next++] != 0) {
        setMine(x, y, true);
      }
    }
  }
}

void GenericField::placeHexMines(int m) {
  std::srand(seed_source());
  for (int placed = 0; placed < m;) {
    // Two draws a position, the column first; positions off the board are drawn again.
    const CellPos p{std::rand() % columnsOnBoard() + 1, std::rand() % rows + 1};
    // The loop ends only while m free cells exist, which the count check in placeMines keeps.
    if (!isInside(p.x, p.y) || cell(p.x, p.y).has_mine) {
      continue;
    }
    setMine(p.x, p.y, true);
    ++placed;
  }
}

// The mine goes to a random other free cell, so the mine total stays the same.
void GenericField::relocateMine(int x, int y) {
  if (!isInside(x, y) || !cell(x, y).has_mine) {
    return;  // nothing to move; placing one anyway would add a mine
  }
  setMine(x, y, false);
  std::srand(seed_source());
  placeMineAwayFrom(CellPos{x, y}, Neighbours{});
}

void GenericField::clearStartArea(int x, int y) {
  if (!isInside(x, y)) {
    return;
  }
  // Each mine found in the block is moved out of both the block and the clicked cell, one draw per
  // mine.
  const Neighbours block = grid_.neighbours(x, y, Visit::Around);
  for (const CellPos& p : block) {
    if (isInside(p.x, p.y) && cell(p.x, p.y).has_mine) {
      setMine(p.x, p.y, false);
      placeMineAwayFrom(CellPos{x, y}, block);
    }
  }
}

void GenericField::placeMineAwayFrom(const CellPos& centre, const Neighbours& block) {
  // A target must be neither the centre, in the block, off the board nor already mined.
  auto allowed = [&](const CellPos& p) {
    return p != centre && std::find(block.begin(), block.end(), p) == block.end() && isInside(p.x, p.y) &&
           !cell(p.x, p.y).has_mine;
  };
  // The draws below end only if such a cell exists.
  bool exists = false;
  // Without this scan the rejection loop below would spin forever on a full board.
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
      setMine(x, y, true);
      return;
    }
  }
}

void GenericField::layMines(const std::vector<char>& mines) {
  const BoardView board = BoardView::covered(grid_);
  CellPos around[8];
  // All mines are set before any count, since each count reads its neighbours' mines.
  for (int x = 1; x <= board.columns; ++x) {
    for (int y = 1; y <= board.rows; ++y) {
      if (board.isInside(x, y)) cell(x, y).has_mine = mines[board.index(x, y)] != 0;
    }
  }
  for (int x = 1; x <= board.columns; ++x) {
    for (int y = 1; y <= board.rows; ++y) {
      if (!board.isInside(x, y)) continue;
      int count = 0;
      for (int k = 0, n = board.neighbours(x, y, around); k < n; ++k) {
        count += cell(around[k].x, around[k].y).has_mine;
      }
      cell(x, y).adjacent_mines = count;
    }
  }
}

bool GenericField::firstClickNeedsDeal(int x, int y) const {
  // A deal happens once, only before the clock starts and only on a cell that can be opened.
  return no_guess && !clock_running && !game_over && !deal_laid_ && isInside(x, y) && isOpenable(cell(x, y));
}

DealRequest GenericField::dealRequest(CellPos click) const {
  DealRequest request;
  request.board = seenBoard();
  // The mine total comes from the cells as already placed, so the deal keeps the board's count.
  for (const Cell& c : cells) request.mines += c.has_mine;
  // A hexagonal board always asks for the uniform distribution.
  request.distribution = isSquareBoard() ? distribution : 0;
  request.click = click;
  request.seed = seed_source();
  return request;
}

void GenericField::layDeal(const NoGuessDeal& deal) {
  layMines(deal.mines);
  // Marking the deal as laid makes firstClickNeedsDeal false from now on; the event tells that the
  // best layout found may still need a guess.
  deal_laid_ = true;
  if (!deal.no_guess) {
    pushEvent(DealMayNeedGuess);
  }
}

bool GenericField::dealForFirstClick(CellPos click) {
  // Runs on the calling thread with no stop flag, so it takes up to the full budget.
  const NoGuessDeal deal = runDeal(dealRequest(click));
  layDeal(deal);
  return deal.no_guess;
}

}  // namespace orlvane
