// Deals mine layouts that the solver clears from the first click without a single guess.
#include "field/no_guess.h"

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
std::vector<char> drawLayout(const BoardView& board, int mines, int distribution,
                             const std::vector<char>& area, std::mt19937& rng) {
  std::vector<char> layout(board.cells.size(), 0);
  int placed = 0;
  if (distribution == 1 && board.shape == BoardShape::Square) {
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

// playWithSolver, given up (as not cleared) once the deadline has passed.
int playUntil(const BoardView& board, const std::vector<char>& mines, int distribution, CellPos click,
              Clock::time_point deadline) {
  BoardView view = board;
  int total = 0, covered_safe = 0;
  std::fill(view.column_left.begin(), view.column_left.end(), 0);
  std::fill(view.row_left.begin(), view.row_left.end(), 0);
  for (int x = 1; x <= view.columns; ++x) {
    for (int y = 1; y <= view.rows; ++y) {
      SeenCell& c = view.at(x, y);
      if (c.kind == SeenCell::Off) continue;
      c = SeenCell{};
      const int mine = mines[view.index(x, y)];
      total += mine;
      covered_safe += 1 - mine;
      view.column_left[static_cast<std::size_t>(x)] += mine;
      view.row_left[static_cast<std::size_t>(y)] += mine;
    }
  }
  view.total_mines = total;
  view.line_counts = view.shape == BoardShape::Square;
  view.mine_in_every_line = view.shape == BoardShape::Square && distribution == 1;
  if (mines[view.index(click.x, click.y)]) return covered_safe;

  // The single-number rule runs here, from the cells whose surroundings just changed: it settles
  // most of a game for a fraction of what a whole solver call costs. The solver is asked only when
  // it is stuck. The mines found stay in `known_mine`, never as flags, so the counts stay as shown.
  std::vector<char> known_mine(view.cells.size(), 0);
  std::vector<CellPos> opened, todo;
  CellPos around[8];
  auto touch = [&](const CellPos& p) {
    if (view.at(p.x, p.y).kind == SeenCell::Open) todo.push_back(p);
    const int n = view.neighbours(p.x, p.y, around);
    for (int i = 0; i < n; ++i) {
      if (view.at(around[i].x, around[i].y).kind == SeenCell::Open) todo.push_back(around[i]);
    }
  };
  auto open = [&](const CellPos& p) {
    opened.clear();
    openAsClick(view, mines, p, covered_safe, opened);
    for (const CellPos& q : opened) touch(q);
  };
  auto mark = [&](const CellPos& p) {
    char& known = known_mine[view.index(p.x, p.y)];
    if (known) return;
    assert(mines[view.index(p.x, p.y)]);
    known = 1;
    touch(p);
  };
  open(click);
  SolverLimits limits;
  limits.any_safe_will_do = true;
  std::vector<CellPos> unknown;
  while (covered_safe > 0) {
    while (!todo.empty()) {
      const CellPos p = todo.back();
      todo.pop_back();
      const int n = view.neighbours(p.x, p.y, around);
      int left = view.at(p.x, p.y).number;
      unknown.clear();
      for (int i = 0; i < n; ++i) {
        const CellPos q = around[i];
        if (view.at(q.x, q.y).kind == SeenCell::Open) continue;
        if (known_mine[view.index(q.x, q.y)]) {
          --left;
        } else {
          unknown.push_back(q);
        }
      }
      if (unknown.empty()) continue;
      if (left == 0) {
        for (const CellPos& q : unknown) {
          if (view.at(q.x, q.y).kind != SeenCell::Open) open(q);
        }
      } else if (left == static_cast<int>(unknown.size())) {
        for (const CellPos& q : unknown) mark(q);
      }
    }
    if (covered_safe == 0) break;
    if (Clock::now() >= deadline) break;
    const SolverResult r = solveBoard(view, limits);
    for (const CellPos& p : r.mines) mark(p);
    bool progress = false;
    for (const CellPos& p : r.safe) {
      if (view.at(p.x, p.y).kind != SeenCell::Open) {
        open(p);
        progress = true;
      }
    }
    if (!progress) break;
  }
  return covered_safe;
}

}  // namespace

int playWithSolver(const BoardView& board, const std::vector<char>& mines, int distribution, CellPos click) {
  return playUntil(board, mines, distribution, click, Clock::time_point::max());
}

NoGuessDeal dealNoGuess(const BoardView& board, int mines, int distribution, CellPos click, std::mt19937& rng,
                        std::chrono::milliseconds budget) {
  const Clock::time_point deadline = Clock::now() + budget;
  const std::vector<char> area = startArea(board, click);
  NoGuessDeal best;
  best.left_covered = -1;
  for (;;) {
    std::vector<char> layout = drawLayout(board, mines, distribution, area, rng);
    const int left = playUntil(board, layout, distribution, click, deadline);
    ++best.layouts_tried;
    if (best.left_covered < 0 || left < best.left_covered) {
      best.mines = std::move(layout);
      best.left_covered = left;
    }
    if (left == 0) {
      best.no_guess = true;
      return best;
    }
    if (Clock::now() >= deadline) return best;
  }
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
