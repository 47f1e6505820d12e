// The solver: hand-made positions with their answers, and a comparison with every layout on random
// small boards.
#include "model/solver.h"

#include "support/solver_answer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orlvane {
namespace {

using test::answerText;
using test::printed;

// A position and its answer in one picture, one string per row, in the legend of answerText.
struct Position {
  const char* name;
  BoardShape shape;
  bool raised_parity;
  std::vector<std::string> rows;
  int total_mines;
  std::vector<int> column_left;  // empty: no counts beside the lines; else index 0 unused
  std::vector<int> row_left;
  bool mine_in_every_line = false;
};

std::ostream& operator<<(std::ostream& os, const Position& p) {
  return os << p.name;
}

BoardView viewOf(const Position& p) {
  const int h = static_cast<int>(p.rows.size());
  const int w = static_cast<int>(p.rows[0].size());
  BoardView view = BoardView::covered(p.shape, w, h, p.raised_parity);
  for (int y = 1; y <= h; ++y) {
    for (int x = 1; x <= w; ++x) {
      const char ch = p.rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)];
      SeenCell& c = view.at(x, y);
      if (ch == ' ') {
        c.kind = SeenCell::Off;
      } else if (ch >= '0' && ch <= '8') {
        c.kind = SeenCell::Open;
        c.number = static_cast<std::uint8_t>(ch - '0');
      } else if (ch == 'f' || ch == 'S' || ch == 'M') {
        c.kind = SeenCell::Flagged;
      } else {
        EXPECT_TRUE(ch == '.' || ch == 's' || ch == 'm') << "unknown character '" << ch << "'";
      }
    }
  }
  view.total_mines = p.total_mines;
  if (!p.column_left.empty()) {
    view.line_counts = true;
    view.column_left = p.column_left;
    view.row_left = p.row_left;
  }
  view.mine_in_every_line = p.mine_in_every_line;
  return view;
}

// The neighbours of (x, y) found from where the cells sit, apart from the solver's own rule: on the
// square board the cells one step away across, down or both; on the hexagonal board (flat-topped
// cells in columns, every other column half a cell lower) the cells whose centres lie one cell's
// width away. Hexagonal centres are in half sides across (a column every 3) and half heights down
// (a row every 2, a lowered column 1 further), so a distance squared, in quarter sides squared, is
// dx * dx + 3 * dy * dy, and a neighbour's is 12.
std::vector<CellPos> shapeNeighbours(const BoardView& view, int x, int y) {
  auto centre = [&](int cx, int cy) {
    if (view.shape == BoardShape::Square) return std::pair<long, long>(cx, cy);
    const bool raised = (cx & 1) == (view.raised_parity ? 1 : 0);
    return std::pair<long, long>(3L * cx, 2L * cy + (raised ? 0 : 1));
  };
  const auto [x0, y0] = centre(x, y);
  std::vector<CellPos> out;
  for (int u = 1; u <= view.columns; ++u) {
    for (int v = 1; v <= view.rows; ++v) {
      if (!view.isInside(u, v) || (u == x && v == y)) continue;
      const auto [x1, y1] = centre(u, v);
      const long dx = x1 - x0, dy = y1 - y0;
      const bool next = view.shape == BoardShape::Square ? std::max(std::labs(dx), std::labs(dy)) == 1
                                                         : dx * dx + 3 * dy * dy == 12;
      if (next) out.push_back(CellPos{u, v});
    }
  }
  return out;
}

// Opens `at` as a click would, with the numbers and the flood of shapeNeighbours.
void openByShape(BoardView& view, const std::vector<char>& mine, CellPos at) {
  std::vector<CellPos> todo{at};
  while (!todo.empty()) {
    const CellPos p = todo.back();
    todo.pop_back();
    SeenCell& c = view.at(p.x, p.y);
    if (c.kind != SeenCell::Covered || mine[view.index(p.x, p.y)]) continue;
    const std::vector<CellPos> around = shapeNeighbours(view, p.x, p.y);
    int n = 0;
    for (const CellPos& q : around) n += mine[view.index(q.x, q.y)];
    c.kind = SeenCell::Open;
    c.number = static_cast<std::uint8_t>(n);
    if (n == 0) todo.insert(todo.end(), around.begin(), around.end());
  }
}

// Every layout of mines under the covered cells that agrees with the view, tried one by one: the
// answer by definition, for boards of a few covered cells.
std::vector<std::string> answerByEveryLayout(const BoardView& view) {
  std::vector<CellPos> unknown;
  for (int x = 1; x <= view.columns; ++x) {
    for (int y = 1; y <= view.rows; ++y) {
      const SeenCell::Kind k = view.at(x, y).kind;
      if (k == SeenCell::Covered || k == SeenCell::Flagged) unknown.push_back(CellPos{x, y});
    }
  }
  EXPECT_LE(unknown.size(), 22u) << "too many covered cells to try every layout";
  std::vector<char> can_mine(unknown.size(), 0), can_safe(unknown.size(), 0);
  std::vector<char> mine(view.cells.size(), 0);
  std::vector<std::vector<CellPos>> near(view.cells.size());
  for (int x = 1; x <= view.columns; ++x) {
    for (int y = 1; y <= view.rows; ++y) {
      if (view.at(x, y).kind == SeenCell::Open) near[view.index(x, y)] = shapeNeighbours(view, x, y);
    }
  }
  for (unsigned long bits = 0; bits < (1ul << unknown.size()); ++bits) {
    if (__builtin_popcountl(bits) != view.total_mines) continue;
    for (std::size_t i = 0; i < unknown.size(); ++i)
      mine[view.index(unknown[i].x, unknown[i].y)] = (bits >> i) & 1;
    bool fits = true;
    for (int x = 1; x <= view.columns && fits; ++x) {
      for (int y = 1; y <= view.rows && fits; ++y) {
        const SeenCell& c = view.at(x, y);
        if (c.kind != SeenCell::Open) continue;
        int n = 0;
        for (const CellPos& q : near[view.index(x, y)]) n += mine[view.index(q.x, q.y)];
        fits = n == c.number;
      }
    }
    for (int pass = 0; pass < 2 && fits; ++pass) {
      const bool column = pass == 0;
      for (int i = 1; i <= (column ? view.columns : view.rows) && fits; ++i) {
        int mines = 0, flags = 0;
        for (int j = 1; j <= (column ? view.rows : view.columns); ++j) {
          const int x = column ? i : j, y = column ? j : i;
          mines += mine[view.index(x, y)];
          flags += view.at(x, y).kind == SeenCell::Flagged;
        }
        if (view.line_counts) {
          fits = mines - flags == (column ? view.column_left : view.row_left)[static_cast<std::size_t>(i)];
        } else if (view.mine_in_every_line) {
          fits = mines > 0;
        }
      }
    }
    if (!fits) continue;
    for (std::size_t i = 0; i < unknown.size(); ++i) {
      ((bits >> i) & 1 ? can_mine : can_safe)[i] = 1;
    }
  }
  SolverResult truth;
  for (std::size_t i = 0; i < unknown.size(); ++i) {
    if (can_safe[i] && !can_mine[i]) truth.safe.push_back(unknown[i]);
    if (can_mine[i] && !can_safe[i]) truth.mines.push_back(unknown[i]);
  }
  return answerText(view, truth);
}

class HandMade : public ::testing::TestWithParam<Position> {};

TEST_P(HandMade, ProvesExactlyTheCellsWorkedOutByHand) {
  const Position& p = GetParam();
  const BoardView view = viewOf(p);
  const SolverResult r = solveBoard(view);
  EXPECT_FALSE(r.cut_short);
  EXPECT_EQ(answerText(view, r), p.rows)
      << "solver:" << printed(answerText(view, r)) << "\nby hand:" << printed(p.rows);
  // The hand answers themselves, against every layout.
  EXPECT_EQ(answerByEveryLayout(view), p.rows) << "every layout says:" << printed(answerByEveryLayout(view));
}

const Position kPositions[] = {
    // Two 1s along the wall share the pair above them; the third cell above the second 1 is free.
    {"one_one_at_a_wall", BoardShape::Square, false, {"..s.", "11s."}, 2, {}, {}},
    // The 2 needs one mine more than the 1 can give: the cell only the 2 sees. The total leaves
    // room in the cells no number sees.
    {"one_two", BoardShape::Square, false, {"..m...", "122..."}, 3, {}, {}},
    {"one_two_one", BoardShape::Square, false, {"msm", "121"}, 2, {}, {}},
    {"one_two_two_one", BoardShape::Square, false, {"smms", "1221"}, 2, {}, {}},
    // The pair of the 1s holds the only mine: every other covered cell is free.
    {"total_spent_on_a_pair", BoardShape::Square, false, {"..ss", "11ss"}, 1, {}, {}},
    // After the 1-2, only one split of the last mines keeps the total at 3.
    {"total_decides_the_split", BoardShape::Square, false, {"msm.", "122."}, 3, {}, {}},
    // A 50/50: the numbers and the total allow either cell.
    {"no_certain_cell", BoardShape::Square, false, {"..", "11"}, 1, {}, {}},
    {"nothing_open_nothing_known", BoardShape::Square, false, {"....", "....", "...."}, 3, {}, {}},
    // A flag on a cell the 1-1 proves free: flags are opinions.
    {"wrong_flag_proved_safe", BoardShape::Square, false, {"..S.", "11s."}, 2, {}, {}},
    // The pair of the 1s holds row 1's only mine and column 2 has none, so the mine is at the
    // corner; row 2's one mine is then where the 1s cannot see it.
    {"line_counts_with_numbers", BoardShape::Square, false, {"msss", "11sm"}, 2, {0, 1, 0, 0, 1}, {0, 1, 1}},
    // Two flags in row 1 (one wrong) show -1; column 2 has no mine, so its flag is wrong; row 2
    // is empty. The corners stay a 50/50.
    {"line_counts_and_flags",
     BoardShape::Square,
     false,
     {"fS.", "s2s", ".s."},
     2,
     {0, 0, -1, 1},
     {0, -1, 0, 1}},
    // With a mine in each row, row 1's last cell must hold one, which settles the 2 and the total.
    {"mine_in_every_line", BoardShape::Square, false, {"12m", "..s", "..s"}, 3, {}, {}, true},
    // Even columns raised: column 1 is lowered, so its cells see the raised column one down.
    {"hex_even_columns_raised", BoardShape::Hex, false, {"0s.", "1s.", " m "}, 2, {}, {}},
    // Odd columns raised; the outer columns lack their end cells.
    {"hex_odd_columns_raised", BoardShape::Hex, true, {" 0s. ", "sss..", "1m...", "  .  "}, 2, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Positions, HandMade, ::testing::ValuesIn(kPositions),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Random small positions against every layout ----

// A random board shape with the hexagonal board's missing cells, random mines, a few openings
// and flags, and the line rules drawn at random.
BoardView randomPosition(std::mt19937& rng, std::vector<char>& mine) {
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const bool hex = below(2) == 0;
  const int w = 3 + below(4), h = 3 + below(3);
  BoardView view = BoardView::covered(hex ? BoardShape::Hex : BoardShape::Square, w, h, below(2) == 0);
  std::vector<CellPos> cells;
  for (int x = 1; x <= w; ++x) {
    for (int y = 1; y <= h; ++y) {
      const bool raised = (x & 1) == (view.raised_parity ? 1 : 0);
      const bool off = hex && ((!raised && y == h) ||
                               (view.raised_parity && raised && (x == 1 || x == w) && (y == 1 || y == h)));
      if (off) {
        view.at(x, y).kind = SeenCell::Off;
      } else {
        cells.push_back(CellPos{x, y});
      }
    }
  }
  mine.assign(view.cells.size(), 0);
  const int mines = 2 + below(static_cast<int>(cells.size()) / 3);
  std::shuffle(cells.begin(), cells.end(), rng);
  for (int i = 0; i < mines; ++i)
    mine[view.index(cells[static_cast<std::size_t>(i)].x, cells[static_cast<std::size_t>(i)].y)] = 1;
  view.total_mines = mines;
  for (int k = 1 + below(3); k > 0; --k) {
    openByShape(view, mine,
                cells[static_cast<std::size_t>(mines + below(static_cast<int>(cells.size()) - mines))]);
  }
  for (const CellPos& p : cells) {
    if (view.at(p.x, p.y).kind == SeenCell::Covered && below(8) == 0)
      view.at(p.x, p.y).kind = SeenCell::Flagged;
  }
  if (!hex) {
    view.line_counts = below(2) == 0;
    view.mine_in_every_line = below(3) == 0;
    for (int x = 1; x <= w; ++x) {
      for (int y = 1; y <= h; ++y) {
        const int left = mine[view.index(x, y)] - (view.at(x, y).kind == SeenCell::Flagged);
        view.column_left[static_cast<std::size_t>(x)] += left;
        view.row_left[static_cast<std::size_t>(y)] += left;
      }
    }
  }
  return view;
}

TEST(Solver, ProvesWhatEveryLayoutAgreesOnAndNothingElse) {
  std::mt19937 rng(20261217);
  int compared = 0, proved = 0;
  for (int round = 0; round < 600; ++round) {
    std::vector<char> mine;
    const BoardView view = randomPosition(rng, mine);
    int covered = 0;
    for (const SeenCell& c : view.cells)
      covered += c.kind == SeenCell::Covered || c.kind == SeenCell::Flagged;
    if (covered > 18) continue;
    // "A mine in each line" only where the layout has one, as a real deal would.
    bool every_line_holds = true;
    for (int x = 1; x <= view.columns; ++x) {
      int n = 0;
      for (int y = 1; y <= view.rows; ++y) n += mine[view.index(x, y)];
      every_line_holds = every_line_holds && n > 0;
    }
    for (int y = 1; y <= view.rows; ++y) {
      int n = 0;
      for (int x = 1; x <= view.columns; ++x) n += mine[view.index(x, y)];
      every_line_holds = every_line_holds && n > 0;
    }
    BoardView v = view;
    v.mine_in_every_line = v.mine_in_every_line && every_line_holds;
    const SolverResult r = solveBoard(v);
    ASSERT_FALSE(r.cut_short) << "round " << round;
    const std::vector<std::string> truth = answerByEveryLayout(v);
    ASSERT_EQ(answerText(v, r), truth)
        << "round " << round << ", total " << v.total_mines << ", counts " << v.line_counts << ", every line "
        << v.mine_in_every_line
        << (v.shape == BoardShape::Hex ? ", hexagonal parity " + std::to_string(v.raised_parity) : "")
        << "\nsolver:" << printed(answerText(v, r)) << "\nevery layout:" << printed(truth);
    ++compared;
    proved += static_cast<int>(r.safe.size() + r.mines.size());
  }
  // The rounds must have tested something: many positions, many proofs among them.
  EXPECT_GT(compared, 300);
  EXPECT_GT(proved, 500);
}

// With no work allowed the solver may prove less, never something false.
TEST(Solver, ABoundCutsProofsShortButNeverMakesThemWrong) {
  std::mt19937 rng(7);
  int cut = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<char> mine;
    const BoardView view = randomPosition(rng, mine);
    SolverLimits tiny;
    tiny.total_work = 3;
    tiny.work_per_question = 2;
    const SolverResult r = solveBoard(view, tiny);
    cut += r.cut_short;
    for (const CellPos& p : r.safe) ASSERT_FALSE(mine[view.index(p.x, p.y)]) << "round " << round << " " << p;
    for (const CellPos& p : r.mines) ASSERT_TRUE(mine[view.index(p.x, p.y)]) << "round " << round << " " << p;
  }
  EXPECT_GT(cut, 20);
}

}  // namespace
}  // namespace orlvane
