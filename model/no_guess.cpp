// Deals mine layouts that the solver clears from the first click without a single guess.
#include "model/no_guess.h"

#include <algorithm>
#include <cassert>

namespace orlvane {

namespace {

// The click and its neighbours, which every layout leaves free.
std::vector<char> startArea(const BoardView& board, CellPos click) {
  std::vector<char> area(board.cells.size(), 0);
  area[board.index(click.x, click.y)] = 1;
  CellPos around[8];
  const int n = board.neighbours(click.x, click.y, around);
  for (int i = 0; i < n; ++i) area[board.index(around[i].x, around[i].y)] = 1;
  return area;
}

// One layout drawn from rng: the per-line mines first when asked for, then the rest uniformly
// over the cells still free outside the start area.
std::vector<char> drawLayout(const BoardView& board, int mines, bool per_line, const std::vector<char>& area,
                             std::mt19937& rng) {
  std::vector<char> layout(board.cells.size(), 0);
  int placed = 0;
  if (per_line && board.shape == BoardShape::Square) {
    // Along the longer side each line gets exactly one mine, at a place drawn so that every line
    // of the shorter side gets at least one; draws that hit the start area are drawn again.
    const bool by_rows = board.columns <= board.rows;
    const int longer = by_rows ? board.rows : board.columns;
    const int shorter = by_rows ? board.columns : board.rows;
    std::vector<int> across(static_cast<std::size_t>(longer));
    for (;;) {
      for (int i = 0; i < longer; ++i) {
        across[static_cast<std::size_t>(i)] =
            i < shorter ? i : static_cast<int>(rng() % static_cast<unsigned>(shorter));
      }
      std::shuffle(across.begin(), across.end(), rng);
      bool clear = true;
      for (int i = 0; i < longer && clear; ++i) {
        const int a = across[static_cast<std::size_t>(i)] + 1;
        clear = !area[by_rows ? board.index(a, i + 1) : board.index(i + 1, a)];
      }
      if (clear) break;
    }
    for (int i = 0; i < longer; ++i) {
      const int a = across[static_cast<std::size_t>(i)] + 1;
      layout[by_rows ? board.index(a, i + 1) : board.index(i + 1, a)] = 1;
    }
    placed = longer;
  }
  std::vector<std::size_t> free;
  for (std::size_t i = 0; i < board.cells.size(); ++i) {
    if (board.cells[i].kind != SeenCell::Off && !area[i] && !layout[i]) free.push_back(i);
  }
  const int rest = std::min(mines - placed, static_cast<int>(free.size()));
  // A partial shuffle: the first `rest` places are a uniform choice.
  for (int i = 0; i < rest; ++i) {
    const std::size_t j = static_cast<std::size_t>(i) + rng() % (free.size() - static_cast<std::size_t>(i));
    std::swap(free[static_cast<std::size_t>(i)], free[j]);
    layout[free[static_cast<std::size_t>(i)]] = 1;
  }
  return layout;
}

}  // namespace

namespace {

using Clock = std::chrono::steady_clock;

// The solver playing one layout from the click. The single-number rule runs here, from the cells
// whose surroundings just changed: it settles most of a game for a fraction of what a whole solver
// call costs, and the solver is asked only when it is stuck. The mines found stay in `known_mine`,
// never as flags, so the counts stay as shown.
class SolverGame {
 public:
  SolverGame(const BoardView& board, const std::vector<char>& mines, int distribution)
      : view_(board),
        mines_(mines),
        known_mine_(board.cells.size(), 0),
        pair_seen_(board.cells.size(), 0),
        partner_seen_(board.cells.size(), 0) {
    std::fill(view_.column_left.begin(), view_.column_left.end(), 0);
    std::fill(view_.row_left.begin(), view_.row_left.end(), 0);
    int total = 0;
    for (int x = 1; x <= view_.columns; ++x) {
      for (int y = 1; y <= view_.rows; ++y) {
        SeenCell& c = view_.at(x, y);
        if (c.kind == SeenCell::Off) continue;
        c = SeenCell{};
        const int mine = mines_[view_.index(x, y)];
        total += mine;
        covered_safe_ += 1 - mine;
        if (view_.shape == BoardShape::Square) {
          view_.column_left[static_cast<std::size_t>(x)] += mine;
          view_.row_left[static_cast<std::size_t>(y)] += mine;
        }
      }
    }
    view_.total_mines = total;
    view_.line_counts = view_.shape == BoardShape::Square;
    view_.mine_in_every_line = view_.shape == BoardShape::Square && distribution == 1;
  }

  // Opens the click; false when it holds a mine.
  bool start(CellPos click) {
    if (mines_[view_.index(click.x, click.y)]) return false;
    open(click);
    return true;
  }

  // Plays on until the board is cleared, the solver proves nothing more, or the deadline passes;
  // returns the safe cells still covered.
  int play(Clock::time_point deadline, const std::atomic<bool>* stop = nullptr) {
    SolverLimits limits;
    limits.any_safe_will_do = true;
    // A search that runs long here is a doubtful spot that the deal mends anyway, and the long
    // searches were most of a slow deal's time. A proof is a proof at any bound: the hint's solver,
    // with its larger one, proves what this one proves and more (the tests play every deal with it).
    limits.total_work = 20000;
    limits.work_per_question = 4000;
    while (covered_safe_ > 0) {
      applySimpleRules();
      if (covered_safe_ == 0 || Clock::now() >= deadline || (stop && stop->load(std::memory_order_relaxed))) {
        break;
      }
      const SolverResult r = solveBoard(view_, limits);
      for (const CellPos& p : r.mines) mark(p);
      bool progress = false;
      for (const CellPos& p : r.safe) {
        if (view_.at(p.x, p.y).kind != SeenCell::Open) {
          open(p);
          progress = true;
        }
      }
      if (!progress) break;
    }
    return covered_safe_;
  }

  // Where the solver is stuck, moves one mine the player cannot place yet, from a covered cell
  // beside the open area to a cell further away, so that the next try learns more there. Mines
  // already proved, the start area and (with a mine in each row and column) a line's only mine
  // stay. The numbers shown are brought up to date; the game's earlier proofs may no longer hold
  // for the new layout, so a layout is kept only after a replay from the click. False when no
  // such move exists.
  bool moveStuckMine(std::mt19937& rng, const std::vector<char>& start_area, bool per_line,
                     std::vector<char>& layout) {
    std::vector<CellPos> from, walls, to_far, to_near;
    CellPos around[8];
    for (int x = 1; x <= view_.columns; ++x) {
      for (int y = 1; y <= view_.rows; ++y) {
        const SeenCell& c = view_.at(x, y);
        const std::size_t i = view_.index(x, y);
        if (c.kind == SeenCell::Off || c.kind == SeenCell::Open || start_area[i]) continue;
        bool beside_open = false, beside_unknown = false;
        for (int k = 0, n = view_.neighbours(x, y, around); k < n; ++k) {
          const SeenCell::Kind kind = view_.at(around[k].x, around[k].y).kind;
          beside_open = beside_open || kind == SeenCell::Open;
          beside_unknown = beside_unknown || (kind != SeenCell::Open && kind != SeenCell::Off &&
                                              !known_mine_[view_.index(around[k].x, around[k].y)]);
        }
        if (known_mine_[i]) {
          if (beside_unknown) walls.push_back(CellPos{x, y});
        } else if (layout[i]) {
          if (beside_open) from.push_back(CellPos{x, y});
        } else {
          (beside_open ? to_near : to_far).push_back(CellPos{x, y});
        }
      }
    }
    // Covered cells walled in by proved mines teach nothing until a wall opens.
    const bool through_wall = from.empty();
    if (through_wall) from.swap(walls);
    std::vector<CellPos>& to = to_far.empty() ? to_near : to_far;
    if (from.empty() || to.empty()) return false;
    const bool keep_lines = per_line && view_.shape == BoardShape::Square;
    // A few draws: with a mine in each row and column some moves would empty a line.
    for (int attempt = 0; attempt < 16; ++attempt) {
      const CellPos f = from[rng() % from.size()];
      const CellPos t = to[rng() % to.size()];
      if (keep_lines && !leavesEveryLineAMine(layout, f, t)) continue;
      if (through_wall) {
        known_mine_[view_.index(f.x, f.y)] = 0;
        touch(f);
      }
      setMine(layout, f, false);
      setMine(layout, t, true);
      return true;
    }
    return false;
  }

 private:
  // The rules a player sees at a glance, one number alone and two numbers that share cells, until
  // neither settles anything more: cheap enough to run from the cells that changed, where a whole
  // solver call reads the whole board.
  void applySimpleRules() {
    do {
      applySingleNumbers();
    } while (covered_safe_ > 0 && applyPairs());
  }

  // The covered cells around open cell p that are not proved mines, and the mines among them.
  int freeAround(const CellPos& p, CellPos (&free)[8], int& count) const {
    CellPos around[8];
    int left = view_.at(p.x, p.y).number;
    count = 0;
    for (int i = 0, n = view_.neighbours(p.x, p.y, around); i < n; ++i) {
      const CellPos q = around[i];
      if (view_.at(q.x, q.y).kind == SeenCell::Open) continue;
      if (known_mine_[view_.index(q.x, q.y)]) {
        --left;
      } else {
        free[count++] = q;
      }
    }
    return left;
  }

  // Two open numbers that share covered cells: the mines the shared part can hold bound what the
  // parts each has alone hold (1-1, 1-2 and the like). Looks at the numbers whose surroundings
  // changed since the last look, against every number that shares a cell with them; true when it
  // opened or proved a cell.
  bool applyPairs() {
    checking_.swap(pair_todo_);
    pair_todo_.clear();
    bool settled = false;
    CellPos free_p[8], free_q[8], only[8], around[8];
    for (std::size_t k = 0; k < checking_.size(); ++k) {
      const CellPos p = checking_[k];
      const std::size_t pi = view_.index(p.x, p.y);
      if (settled) {
        queuePair(p);  // looked at once the single numbers have caught up
        continue;
      }
      if (pair_seen_[pi] == pair_round_) continue;
      pair_seen_[pi] = pair_round_;
      int size_p = 0;
      const int left_p = freeAround(p, free_p, size_p);
      if (size_p == 0) continue;
      ++partner_round_;
      for (int a = 0; a < size_p && !settled; ++a) {
        for (int j = 0, n = view_.neighbours(free_p[a].x, free_p[a].y, around); j < n && !settled; ++j) {
          const CellPos q = around[j];
          const std::size_t qi = view_.index(q.x, q.y);
          if (q == p || view_.at(q.x, q.y).kind != SeenCell::Open || partner_seen_[qi] == partner_round_) {
            continue;
          }
          partner_seen_[qi] = partner_round_;
          int size_q = 0;
          const int left_q = freeAround(q, free_q, size_q);
          int shared = 0;
          for (int b = 0; b < size_q; ++b) shared += std::count(free_p, free_p + size_p, free_q[b]) > 0;
          const int alone_p = size_p - shared;
          const int alone_q = size_q - shared;
          const int lo = std::max({0, left_p - alone_p, left_q - alone_q});
          const int hi = std::min({shared, left_p, left_q});
          // Each side alone: all mines when the shared part holds as few as it can take, all safe
          // when it holds as many as the side needs.
          for (int side = 0; side < 2 && !settled; ++side) {
            const CellPos* mine = side == 0 ? free_q : free_p;
            const CellPos* other = side == 0 ? free_p : free_q;
            const int size = side == 0 ? size_q : size_p;
            const int other_size = side == 0 ? size_p : size_q;
            const int left = side == 0 ? left_q : left_p;
            const int alone = side == 0 ? alone_q : alone_p;
            if (alone == 0 || lo > hi) continue;
            const bool all_mines = left - hi == alone;
            const bool all_safe = left - lo == 0;
            if (!all_mines && !all_safe) continue;
            int count = 0;
            for (int b = 0; b < size; ++b) {
              if (std::count(other, other + other_size, mine[b]) == 0) only[count++] = mine[b];
            }
            for (int b = 0; b < count; ++b) {
              if (all_mines) {
                mark(only[b]);
              } else if (view_.at(only[b].x, only[b].y).kind != SeenCell::Open) {
                open(only[b]);
              }
            }
            settled = true;
          }
        }
      }
      if (settled) queuePair(p);  // its own surroundings changed too
    }
    checking_.clear();
    ++pair_round_;
    return settled;
  }

  void queuePair(const CellPos& p) { pair_todo_.push_back(p); }

  void applySingleNumbers() {
    CellPos around[8];
    while (!todo_.empty()) {
      const CellPos p = todo_.back();
      todo_.pop_back();
      const int n = view_.neighbours(p.x, p.y, around);
      int left = view_.at(p.x, p.y).number;
      unknown_.clear();
      for (int i = 0; i < n; ++i) {
        const CellPos q = around[i];
        if (view_.at(q.x, q.y).kind == SeenCell::Open) continue;
        if (known_mine_[view_.index(q.x, q.y)]) {
          --left;
        } else {
          unknown_.push_back(q);
        }
      }
      if (unknown_.empty()) continue;
      if (left == 0) {
        for (const CellPos& q : unknown_) {
          if (view_.at(q.x, q.y).kind != SeenCell::Open) open(q);
        }
      } else if (left == static_cast<int>(unknown_.size())) {
        for (const CellPos& q : unknown_) mark(q);
      }
    }
  }

  // Queues (x, y) and its open neighbours for the single-number rule.
  void touch(const CellPos& p) {
    CellPos around[8];
    if (view_.at(p.x, p.y).kind == SeenCell::Open) queue(p);
    const int n = view_.neighbours(p.x, p.y, around);
    for (int i = 0; i < n; ++i) {
      if (view_.at(around[i].x, around[i].y).kind == SeenCell::Open) queue(around[i]);
    }
  }

  // An open cell whose surroundings changed: for the single-number rule and for the pairs.
  void queue(const CellPos& p) {
    todo_.push_back(p);
    pair_todo_.push_back(p);
  }

  void open(const CellPos& p) {
    opened_.clear();
    openAsClick(view_, mines_, p, covered_safe_, opened_);
    for (const CellPos& q : opened_) touch(q);
  }

  void mark(const CellPos& p) {
    char& known = known_mine_[view_.index(p.x, p.y)];
    if (known) return;
    assert(mines_[view_.index(p.x, p.y)]);
    known = 1;
    touch(p);
  }

  // Puts or takes the mine of the covered cell p in the layout and in everything the game shows.
  void setMine(std::vector<char>& layout, const CellPos& p, bool mine) {
    const std::size_t i = view_.index(p.x, p.y);
    assert(layout[i] != mine && view_.at(p.x, p.y).kind != SeenCell::Open);
    layout[i] = mine;
    mines_[i] = mine;
    covered_safe_ += mine ? -1 : 1;
    if (view_.shape == BoardShape::Square) {
      view_.column_left[static_cast<std::size_t>(p.x)] += mine ? 1 : -1;
      view_.row_left[static_cast<std::size_t>(p.y)] += mine ? 1 : -1;
    }
    CellPos around[8];
    for (int k = 0, n = view_.neighbours(p.x, p.y, around); k < n; ++k) {
      SeenCell& c = view_.at(around[k].x, around[k].y);
      if (c.kind != SeenCell::Open) continue;
      c.number = static_cast<std::uint8_t>(c.number + (mine ? 1 : -1));
      queue(around[k]);
    }
  }

  bool leavesEveryLineAMine(const std::vector<char>& layout, const CellPos& f, const CellPos& t) const {
    auto column_mines = [&](int x) {
      int n = 0;
      for (int y = 1; y <= view_.rows; ++y) n += layout[view_.index(x, y)];
      return n;
    };
    auto row_mines = [&](int y) {
      int n = 0;
      for (int x = 1; x <= view_.columns; ++x) n += layout[view_.index(x, y)];
      return n;
    };
    return (t.x == f.x || column_mines(f.x) > 1) && (t.y == f.y || row_mines(f.y) > 1);
  }

  BoardView view_;
  std::vector<char> mines_;
  std::vector<char> known_mine_;
  int covered_safe_ = 0;
  std::vector<CellPos> opened_, todo_, unknown_;
  // The pair rule's cells to look at, and per cell the round in which it was last looked at (as a
  // number, and as a partner of the number looked at).
  std::vector<CellPos> pair_todo_, checking_;
  std::vector<unsigned> pair_seen_, partner_seen_;
  unsigned pair_round_ = 1, partner_round_ = 0;
};

}  // namespace

int playWithSolver(const BoardView& board, const std::vector<char>& mines, int distribution, CellPos click) {
  SolverGame game(board, mines, distribution);
  if (!game.start(click)) {
    int safe = 0;
    for (std::size_t i = 0; i < board.cells.size(); ++i)
      safe += board.cells[i].kind != SeenCell::Off && !mines[i];
    return safe;
  }
  return game.play(Clock::time_point::max());
}

NoGuessDeal dealNoGuess(const BoardView& board, int mines, int distribution, CellPos click, std::mt19937& rng,
                        std::chrono::milliseconds budget, const std::atomic<bool>* stop) {
  const Clock::time_point deadline = Clock::now() + budget;
  const auto over = [&] {
    return Clock::now() >= deadline || (stop && stop->load(std::memory_order_relaxed));
  };
  const std::vector<char> area = startArea(board, click);
  NoGuessDeal best;
  best.left_covered = -1;
  // A layout is drawn, then mended where the solver gets stuck: a mine it cannot place is moved
  // away and the game goes on from there. Once such a game clears the board, a replay from the
  // click must clear it too, as the mended layout's numbers may have changed under earlier proofs;
  // where the replay gets stuck, the mending goes on from there. A layout that takes more than a
  // few dozen moves is dropped for a fresh one: most deals need about a dozen, and a layout past
  // that seldom clears at all (the long repairs were the slowest deals).
  constexpr int kMovesPerLayout = 48;
  while (!over() || (best.left_covered < 0 && !(stop && stop->load(std::memory_order_relaxed)))) {
    const bool per_line = distribution == 1 || (distribution == 2 && rng() % 2 == 0);
    std::vector<char> layout = drawLayout(board, mines, per_line, area, rng);
    ++best.layouts_tried;
    int moves = 0;
    for (;;) {
      SolverGame replay(board, layout, distribution);
      replay.start(click);
      int left = replay.play(deadline, stop);
      if (best.left_covered < 0 || left < best.left_covered) {
        best.mines = layout;
        best.left_covered = left;
      }
      if (left == 0) {
        best.no_guess = true;
        return best;
      }
      // Mend and go on within this game until it clears or nothing can be moved.
      SolverGame& game = replay;
      while (left > 0 && moves < kMovesPerLayout && !over() &&
             game.moveStuckMine(rng, area, per_line, layout)) {
        ++moves;
        left = game.play(deadline, stop);
      }
      if (left > 0) break;  // a fresh layout
    }
    if (over()) break;
  }
  return best;
}

NoGuessDeal runDeal(const DealRequest& request, const std::atomic<bool>* stop) {
  std::mt19937 rng(request.seed);
  return dealNoGuess(request.board, request.mines, request.distribution, request.click, rng, kNoGuessBudget,
                     stop);
}

void openAsClick(BoardView& view, const std::vector<char>& mines, CellPos at, int& covered_safe,
                 std::vector<CellPos>& opened) {
  std::vector<CellPos> todo{at};
  CellPos around[8];
  while (!todo.empty()) {
    const CellPos p = todo.back();
    todo.pop_back();
    SeenCell& c = view.at(p.x, p.y);
    if (c.kind == SeenCell::Open) continue;
    assert(!mines[view.index(p.x, p.y)]);
    const int n = view.neighbours(p.x, p.y, around);
    int count = 0;
    for (int i = 0; i < n; ++i) count += mines[view.index(around[i].x, around[i].y)];
    c.kind = SeenCell::Open;
    c.number = static_cast<std::uint8_t>(count);
    --covered_safe;
    opened.push_back(p);
    if (count == 0) {
      for (int i = 0; i < n; ++i) todo.push_back(around[i]);
    }
  }
}

}  // namespace orlvane
