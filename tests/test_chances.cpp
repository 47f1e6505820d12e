// The mine chances: against every layout on small boards of both shapes, against a count by
// binomials on the largest boards, against the solver's proofs, the work bound, and the safest
// cell a player is shown.
#include "model/chances.h"
#include "model/mine_count.h"
#include "model/no_guess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace orlvane {
namespace {

bool coveredKind(const SeenCell& c) {
  return c.kind == SeenCell::Covered || c.kind == SeenCell::Flagged;
}

std::string describe(const BoardView& v) {
  std::string s = v.shape == BoardShape::Hex ? "hexagonal" : "square";
  s += " " + std::to_string(v.columns) + " x " + std::to_string(v.rows) + ", total " +
       std::to_string(v.total_mines) + (v.line_counts ? ", counts" : "") +
       (v.mine_in_every_line ? ", a mine in every line" : "");
  for (int y = 1; y <= v.rows; ++y) {
    s += "\n  |";
    for (int x = 1; x <= v.columns; ++x) {
      const SeenCell& c = v.at(x, y);
      s += c.kind == SeenCell::Off       ? ' '
           : c.kind == SeenCell::Open    ? static_cast<char>('0' + c.number)
           : c.kind == SeenCell::Flagged ? 'f'
                                         : '.';
    }
    s += "|";
  }
  return s;
}

// Whether every open number of the view counts exactly the mines `mine` puts around it.
bool numbersFit(const BoardView& v, const std::vector<char>& mine) {
  CellPos around[8];
  for (int x = 1; x <= v.columns; ++x) {
    for (int y = 1; y <= v.rows; ++y) {
      if (v.at(x, y).kind != SeenCell::Open) continue;
      int n = 0;
      for (int k = v.neighbours(x, y, around); k-- > 0;) n += mine[v.index(around[k].x, around[k].y)];
      if (n != v.at(x, y).number) return false;
    }
  }
  return true;
}

// The chances by definition: every layout of the covered cells tried one by one, the ones that
// agree with everything the view shows counted.
std::vector<double> chancesByEveryLayout(const BoardView& v, std::uint64_t& layouts) {
  std::vector<std::size_t> covered;
  for (std::size_t i = 0; i < v.cells.size(); ++i) {
    if (coveredKind(v.cells[i])) covered.push_back(i);
  }
  EXPECT_LE(covered.size(), 20u);
  std::vector<char> mine(v.cells.size(), 0);
  std::vector<std::uint64_t> with_mine(covered.size(), 0);
  layouts = 0;
  for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << covered.size()); ++bits) {
    if (__builtin_popcountll(bits) != v.total_mines) continue;
    for (std::size_t i = 0; i < covered.size(); ++i) mine[covered[i]] = (bits >> i) & 1;
    bool fits = numbersFit(v, mine);
    for (int pass = 0; pass < 2 && fits && v.shape == BoardShape::Square; ++pass) {
      const bool column = pass == 0;
      for (int i = 1; i <= (column ? v.columns : v.rows) && fits; ++i) {
        int mines = 0, flags = 0;
        for (int j = 1; j <= (column ? v.rows : v.columns); ++j) {
          const std::size_t at = column ? v.index(i, j) : v.index(j, i);
          mines += mine[at];
          flags += v.cells[at].kind == SeenCell::Flagged;
        }
        if (v.line_counts) {
          fits = mines - flags == (column ? v.column_left : v.row_left)[static_cast<std::size_t>(i)];
        } else if (v.mine_in_every_line) {
          fits = mines > 0;
        }
      }
    }
    if (!fits) continue;
    ++layouts;
    for (std::size_t i = 0; i < covered.size(); ++i) with_mine[i] += (bits >> i) & 1;
  }
  std::vector<double> chance(v.cells.size(), std::nan(""));
  for (std::size_t i = 0; i < covered.size(); ++i) {
    chance[covered[i]] =
        layouts ? static_cast<double>(with_mine[i]) / static_cast<double>(layouts) : std::nan("");
  }
  return chance;
}

// A board of the shape with `mines` laid at random, as a game deals it.
BoardView freshBoard(const BoardGrid& grid, int mines, std::mt19937& rng, std::vector<char>& mine) {
  BoardView v = BoardView::covered(grid);
  std::vector<std::size_t> cells;
  for (std::size_t i = 0; i < v.cells.size(); ++i) {
    if (v.cells[i].kind != SeenCell::Off) cells.push_back(i);
  }
  std::shuffle(cells.begin(), cells.end(), rng);
  mine.assign(v.cells.size(), 0);
  for (int i = 0; i < mines; ++i) mine[cells[static_cast<std::size_t>(i)]] = 1;
  v.total_mines = mines;
  return v;
}

// Opens `at` as a click does, when it holds no mine.
void click(BoardView& v, const std::vector<char>& mine, CellPos at) {
  if (!v.isInside(at.x, at.y) || mine[v.index(at.x, at.y)] || v.at(at.x, at.y).kind == SeenCell::Open) return;
  int covered_safe = 0;
  std::vector<CellPos> opened;
  openAsClick(v, mine, at, covered_safe, opened);
}

// The counts beside the lines as the square board shows them: mines less flags.
void showLineCounts(BoardView& v, const std::vector<char>& mine) {
  v.line_counts = true;
  std::fill(v.column_left.begin(), v.column_left.end(), 0);
  std::fill(v.row_left.begin(), v.row_left.end(), 0);
  for (int x = 1; x <= v.columns; ++x) {
    for (int y = 1; y <= v.rows; ++y) {
      const int left = mine[v.index(x, y)] - (v.at(x, y).kind == SeenCell::Flagged);
      v.column_left[static_cast<std::size_t>(x)] += left;
      v.row_left[static_cast<std::size_t>(y)] += left;
    }
  }
}

bool everyLineHasAMine(const BoardView& v, const std::vector<char>& mine) {
  for (int pass = 0; pass < 2; ++pass) {
    const bool column = pass == 0;
    for (int i = 1; i <= (column ? v.columns : v.rows); ++i) {
      int n = 0;
      for (int j = 1; j <= (column ? v.rows : v.columns); ++j)
        n += mine[column ? v.index(i, j) : v.index(j, i)];
      if (n == 0) return false;
    }
  }
  return true;
}

// A small position from real play: random mines, a few clicks, a few flags (some of them wrong;
// question marks are covered cells to the view), and on the square board the line rules drawn at
// random.
BoardView randomSmallPosition(std::mt19937& rng, std::vector<char>& mine) {
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const bool hex = below(2) == 0;
  const BoardGrid grid =
      hex ? BoardGrid::hex(2 + below(2), 3 + below(3)) : BoardGrid::square(3 + below(4), 3 + below(3));
  // "A mine in each row and column" is dealt only on the square board, with enough mines for it.
  const bool every_line = !hex && below(3) == 0;
  BoardView v;
  do {
    const int longer = std::max(grid.columns, grid.rows);
    v = freshBoard(grid, every_line ? longer + below(3) : 1 + below(grid.cellsOnBoard() / 3), rng, mine);
  } while (every_line && !everyLineHasAMine(v, mine));
  v.mine_in_every_line = every_line;
  for (int k = 1 + below(3); k > 0; --k) click(v, mine, CellPos{1 + below(v.columns), 1 + below(v.rows)});
  for (SeenCell& c : v.cells) {
    if (c.kind == SeenCell::Covered && below(8) == 0) c.kind = SeenCell::Flagged;
  }
  if (!hex && below(2) == 0) showLineCounts(v, mine);
  return v;
}

void expectChancesEqual(const BoardView& v, const MineChances& got, const std::vector<double>& truth,
                        const std::string& where) {
  ASSERT_TRUE(got.computed) << where;
  double sum = 0;
  for (std::size_t i = 0; i < v.cells.size(); ++i) {
    if (!coveredKind(v.cells[i])) {
      EXPECT_TRUE(std::isnan(got.chance[i])) << where << ", cell " << i;
      continue;
    }
    sum += got.chance[i];
    if (truth[i] == 0 || truth[i] == 1) {
      EXPECT_EQ(got.chance[i], truth[i]) << where << ", cell " << i << ": certain, so exactly";
    } else {
      EXPECT_NEAR(got.chance[i], truth[i], 1e-9) << where << ", cell " << i;
    }
  }
  EXPECT_NEAR(sum, v.total_mines, 1e-9) << where << ": the chances add up to the mines left";
}

TEST(MineChances, EqualTheShareOfEveryLayoutOnSmallBoards) {
  std::mt19937 rng(40317);
  int compared = 0, with_counts = 0, every_line = 0, hex = 0, flags = 0, unseen = 0;
  for (int round = 0; round < 1500 && compared < 500; ++round) {
    std::vector<char> mine;
    const BoardView v = randomSmallPosition(rng, mine);
    int covered = 0, flagged = 0, seen_by_none = 0;
    CellPos around[8];
    for (int x = 1; x <= v.columns; ++x) {
      for (int y = 1; y <= v.rows; ++y) {
        if (!coveredKind(v.at(x, y))) continue;
        ++covered;
        flagged += v.at(x, y).kind == SeenCell::Flagged;
        bool seen = false;
        for (int k = v.neighbours(x, y, around); k-- > 0;)
          seen = seen || v.at(around[k].x, around[k].y).kind == SeenCell::Open;
        seen_by_none += !seen;
      }
    }
    if (covered > 16) continue;
    std::uint64_t layouts = 0;
    const std::vector<double> truth = chancesByEveryLayout(v, layouts);
    ASSERT_GT(layouts, 0u) << describe(v);  // the real layout is one
    expectChancesEqual(v, mineChances(v), truth, "round " + std::to_string(round) + ", " + describe(v));
    if (HasFatalFailure()) return;
    ++compared;
    with_counts += v.line_counts;
    every_line += v.mine_in_every_line && !v.line_counts;
    hex += v.shape == BoardShape::Hex;
    flags += flagged > 0;
    unseen += seen_by_none > 1 && !v.line_counts;
  }
  // Every kind of position was met often enough to matter.
  EXPECT_GE(compared, 500);
  EXPECT_GE(with_counts, 60);
  EXPECT_GE(every_line, 30);
  EXPECT_GE(hex, 150);
  EXPECT_GE(flags, 100);
  EXPECT_GE(unseen, 100);
}

// On the largest boards no layout can be listed: the cells beside the openings are tried one by one
// and each of their layouts weighed by the ways to spread the other mines over the cells no number
// sees, C(unseen, mines left), worked out with logarithms.
TEST(MineChances, WeighTheUnseenCellsByBinomialsOnTheLargestBoards) {
  std::mt19937 rng(48040);
  for (const bool hex : {false, true}) {
    const BoardGrid grid = hex ? BoardGrid::hex(25, 40) : BoardGrid::square(48, 40);
    const int cells = grid.cellsOnBoard();
    const int mines = hex ? hexMineCount(cells, 2, -1000) : mineCount(cells, 2, -1000);
    int boards = 0;
    for (int tries = 0; tries < 500 && boards < 4; ++tries) {
      std::vector<char> mine;
      BoardView v = freshBoard(grid, mines, rng, mine);
      // Clicks near two corners, so that two groups weigh against each other through the total.
      click(v, mine, CellPos{2, 2 + static_cast<int>(rng() % 3)});
      click(v, mine, CellPos{v.columns - 1, v.rows - 2 - static_cast<int>(rng() % 3)});
      std::vector<std::size_t> edge, unseen;
      CellPos around[8];
      for (int x = 1; x <= v.columns; ++x) {
        for (int y = 1; y <= v.rows; ++y) {
          if (!coveredKind(v.at(x, y))) continue;
          bool seen = false;
          for (int k = v.neighbours(x, y, around); k-- > 0;)
            seen = seen || v.at(around[k].x, around[k].y).kind == SeenCell::Open;
          (seen ? edge : unseen).push_back(v.index(x, y));
        }
      }
      if (edge.size() < 8 || edge.size() > 18) continue;
      ++boards;
      // Each layout of the edge: its weight's logarithm and its mines.
      std::vector<double> log_weight;
      std::vector<std::uint32_t> layout;
      const double u = static_cast<double>(unseen.size());
      for (std::uint32_t bits = 0; bits < (1u << edge.size()); ++bits) {
        for (std::size_t i = 0; i < edge.size(); ++i) mine[edge[i]] = (bits >> i) & 1;
        bool fits = numbersFit(v, mine);
        const double r = v.total_mines - __builtin_popcount(bits);
        if (!fits || r < 0 || r > u) continue;
        log_weight.push_back(std::lgamma(u + 1) - std::lgamma(r + 1) - std::lgamma(u - r + 1));
        layout.push_back(bits);
      }
      const double top = *std::max_element(log_weight.begin(), log_weight.end());
      double all = 0, pool_mines = 0;
      std::vector<double> with_mine(edge.size(), 0);
      for (std::size_t k = 0; k < layout.size(); ++k) {
        const double w = std::exp(log_weight[k] - top);
        all += w;
        pool_mines += w * (v.total_mines - __builtin_popcount(layout[k])) / u;
        for (std::size_t i = 0; i < edge.size(); ++i) with_mine[i] += (layout[k] >> i) & 1 ? w : 0;
      }
      std::vector<double> truth(v.cells.size(), std::nan(""));
      for (std::size_t i = 0; i < edge.size(); ++i) truth[edge[i]] = with_mine[i] / all;
      for (std::size_t i : unseen) truth[i] = pool_mines / all;
      expectChancesEqual(v, mineChances(v), truth, describe(v).substr(0, 60));
    }
    EXPECT_EQ(boards, 4) << (hex ? "hexagonal" : "square");
  }
}

// Positions along games on mid-sized boards, too large to list: where the solver proves a cell, the
// chance says the same, exactly.
TEST(MineChances, AgreeWithEverySolverProof) {
  std::mt19937 rng(1612);
  // The line rules tie every covered cell to every other: a bound far above the game's lets the
  // count through on most of these boards.
  ChanceLimits generous;
  generous.work = generous.work_with_line_counts = 5000000;
  int proofs = 0, positions = 0, skipped = 0;
  for (int game = 0; game < 12; ++game) {
    const int kind = game % 4;  // square, square with counts, square with a mine in each line, hexagonal
    const BoardGrid grid = kind == 3 ? BoardGrid::hex(6, 9) : BoardGrid::square(12, 9);
    std::vector<char> mine;
    BoardView v;
    do {
      v = freshBoard(grid, grid.cellsOnBoard() / (kind == 2 ? 4 : 5), rng, mine);
    } while (kind == 2 && !everyLineHasAMine(v, mine));
    v.mine_in_every_line = kind == 2;
    if (kind == 1) showLineCounts(v, mine);
    for (int move = 0; move < 40; ++move) {
      std::vector<CellPos> safe;
      for (int x = 1; x <= v.columns; ++x) {
        for (int y = 1; y <= v.rows; ++y) {
          if (v.isInside(x, y) && v.at(x, y).kind != SeenCell::Open && !mine[v.index(x, y)])
            safe.push_back({x, y});
        }
      }
      if (safe.empty()) break;
      const SolverResult proved = solveBoard(v);
      const MineChances c = mineChances(v, generous);
      if (!c.computed) {
        ASSERT_FALSE(c.contradiction) << describe(v);
        ++skipped;
        click(v, mine, proved.safe.empty() ? safe[rng() % safe.size()] : proved.safe.front());
        if (kind == 1) showLineCounts(v, mine);
        continue;
      }
      ++positions;
      for (const CellPos& p : proved.safe) EXPECT_EQ(c.chance[v.index(p.x, p.y)], 0.0) << p << describe(v);
      for (const CellPos& p : proved.mines) EXPECT_EQ(c.chance[v.index(p.x, p.y)], 1.0) << p << describe(v);
      proofs += static_cast<int>(proved.safe.size() + proved.mines.size());
      // The real mines are never called impossible, the real safe cells never certain mines.
      for (std::size_t i = 0; i < v.cells.size(); ++i) {
        if (coveredKind(v.cells[i])) {
          EXPECT_NE(c.chance[i], mine[i] ? 0.0 : 1.0) << i << describe(v);
        }
      }
      click(v, mine, proved.safe.empty() ? safe[rng() % safe.size()] : proved.safe.front());
      if (kind == 1) showLineCounts(v, mine);
    }
  }
  EXPECT_GT(positions, 300);
  EXPECT_LT(skipped, positions / 4);
  EXPECT_GT(proofs, 1000);
}

TEST(MineChances, PastTheBoundSayNothing) {
  std::mt19937 rng(99);
  std::vector<char> mine;
  BoardView v = freshBoard(BoardGrid::square(30, 16), 99, rng, mine);
  for (int k = 0; k < 12; ++k)
    click(v, mine, CellPos{1 + static_cast<int>(rng() % 30), 1 + static_cast<int>(rng() % 16)});
  ASSERT_TRUE(mineChances(v).computed);
  ChanceLimits tiny;
  tiny.work = tiny.work_with_line_counts = 50;
  const MineChances c = mineChances(v, tiny);
  EXPECT_FALSE(c.computed);
  EXPECT_FALSE(c.contradiction);
  EXPECT_GT(c.work, tiny.work);
  for (double x : c.chance) EXPECT_TRUE(std::isnan(x));
  EXPECT_EQ(safestCell(v, c), CellPos{});
}

// A board drawn as text: digits open, '.' covered, 'f' flagged, ' ' not a cell.
BoardView boardOf(BoardShape shape, bool raised_parity, const std::vector<std::string>& rows, int total) {
  BoardView v = BoardView::covered(shape, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()),
                                   raised_parity);
  for (int y = 1; y <= v.rows; ++y) {
    for (int x = 1; x <= v.columns; ++x) {
      const char ch = rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)];
      SeenCell& c = v.at(x, y);
      if (ch == ' ') c.kind = SeenCell::Off;
      if (ch == 'f') c.kind = SeenCell::Flagged;
      if (ch >= '0' && ch <= '8') {
        c.kind = SeenCell::Open;
        c.number = static_cast<std::uint8_t>(ch - '0');
      }
    }
  }
  v.total_mines = total;
  return v;
}

TEST(MineChances, AViewNoLayoutFitsIsAContradiction) {
  struct Case {
    std::vector<std::string> rows;
    int total;
  };
  const Case cases[] = {
      {{"1.", "00"}, 0},    // the 1 needs a mine the total does not have
      {{"2.", ".."}, 5},    // more mines than covered cells
      {{"1..", "..."}, 1},  // fine: the control
  };
  for (const Case& k : cases) {
    const BoardView v = boardOf(BoardShape::Square, false, k.rows, k.total);
    const MineChances c = mineChances(v);
    const bool control = &k == &cases[2];
    EXPECT_EQ(c.computed, control) << describe(v);
    EXPECT_EQ(c.contradiction, !control) << describe(v);
  }
}

TEST(SafestCell, LowestChanceThenNearestTheOpenAreaThenTheMiddle) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int total;
    CellPos expected;
  };
  const Case cases[] = {
      // The 1's only covered neighbour is the mine: the other two are safe, the nearer one wins.
      {"certain_and_nearer", {"1..."}, 1, {3, 1}},
      // Nothing open, every cell alike: the middle.
      {"fresh_board_middle", {".....", ".....", "....."}, 3, {3, 2}},
      // The 1's three covered neighbours hold one mine (1/3 each), the other 11 cells 7 (7/11): the
      // 1's cells are safer, all one step away, and of those the one nearest the middle.
      {"lower_chance_beside_the_number", {"1....", ".....", "....."}, 8, {2, 2}},
      // The cells away from the 1 hold a mine in 17 (1/17): of them, the ones two steps from the
      // 1 come first, and of those the one nearest the middle, not the middle itself.
      {"nearer_the_open_area_before_the_middle", {"1......", ".......", "......."}, 2, {3, 2}},
      // The flag is certainly wrong (chance 0), but flags are the player's: of the two cells beside
      // the 1 (1/2 each) the one nearer the middle.
      {"flag_left_alone", {"f.1."}, 1, {2, 1}},
      // Every cell alike, the middle one flagged: the first of its four neighbours in row order.
      {"flag_in_the_middle_left_alone", {"...", ".f.", "..."}, 2, {2, 1}},
  };
  for (const Case& k : cases) {
    const BoardView v = boardOf(BoardShape::Square, false, k.rows, k.total);
    const MineChances c = mineChances(v);
    ASSERT_TRUE(c.computed) << k.name;
    EXPECT_EQ(safestCell(v, c), k.expected) << k.name << describe(v);
  }
}

TEST(SafestCell, PercentOnlyCertainCellsShowZeroOrAHundred) {
  const std::pair<double, int> cases[] = {{0.0, 0},    {1.0, 100},  {0.001, 1}, {0.999, 99},       {0.5, 50},
                                          {0.126, 13}, {0.994, 99}, {0.004, 1}, {std::nan(""), -1}};
  for (const auto& [chance, percent] : cases) EXPECT_EQ(displayPercent(chance), percent) << chance;
}

}  // namespace
}  // namespace orlvane
