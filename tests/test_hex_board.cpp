// Tests of the hexagonal board: shape, mine counts, neighbours, hit testing, first click, chords,
// auto flags and the drawing of cells and of the board's outline.
#include "field/hex_field.h"
#include "model/mine_count.h"

#include "app/game_app.h"
#include "support/reference_images.h"
#include "support/sdl_env.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orlvane {
namespace {

using CellSet = std::set<CellPos>;

// A hexagonal board of w by h cells in the settings, in the window the game builds for it, whose
// mines a test lays by hand through the base class's own mine helper.
class Board : public HexGameField {
 public:
  Board(int w, int h, Uint32 event_type = 0, SDL_Renderer* renderer = nullptr, bool highlight = false)
      : HexGameField(logicalSize(true, w, h).x, logicalSize(true, w, h).y, event_type, renderer, highlight) {}

  // A running game (the first click is behind it) with mines exactly at `mines`, all covered.
  void lay(std::initializer_list<CellPos> mines) {
    std::fill(cells.begin(), cells.end(), Cell{});
    for (const CellPos& p : mines) {
      EXPECT_TRUE(isInside(p.x, p.y)) << p;
      setMine(p.x, p.y, true);
    }
    mines_left = static_cast<int>(mines.size());
    safe_cells_left = cellsOnBoard() - mines_left;
    game_over = false;
    won = false;
    clock_running = true;
    pending_cells.clear();
  }

  // Uncovers a safe cell without any rule running, to set up a position.
  void uncover(int x, int y) {
    ASSERT_FALSE(cell(x, y).has_mine) << CellPos{x, y};
    cell(x, y).state = Open;
    --safe_cells_left;
  }

  void flag(int x, int y) {
    cell(x, y).state = Flagged;
    --mines_left;
  }

  std::vector<CellPos> onBoard() const {
    std::vector<CellPos> all;
    for (int x = 1; x <= columnsOnBoard(); ++x) {
      for (int y = 1; y <= rows; ++y) {
        if (isInside(x, y)) {
          all.push_back(CellPos{x, y});
        }
      }
    }
    return all;
  }

  CellSet around(int x, int y) const {
    CellSet out;
    for (const CellPos& p : grid().neighbours(x, y)) {
      if (isInside(p.x, p.y)) {
        out.insert(p);
      }
    }
    return out;
  }

  CellSet where(bool (*test)(const Cell&)) const {
    CellSet out;
    for (const CellPos& p : onBoard()) {
      if (test(cell(p.x, p.y))) {
        out.insert(p);
      }
    }
    return out;
  }

  int minesInArray() const {
    return static_cast<int>(
        std::count_if(cells.begin(), cells.end(), [](const Cell& c) { return c.has_mine; }));
  }

  // Every number matches the mines around it, and the counters match the cells.
  void expectConsistent() const {
    int mines = 0;
    int safe_covered = 0;
    for (const CellPos& p : onBoard()) {
      const Cell& c = cell(p.x, p.y);
      int around_mines = 0;
      for (const CellPos& q : around(p.x, p.y)) {
        around_mines += cell(q.x, q.y).has_mine ? 1 : 0;
      }
      EXPECT_EQ(c.adjacent_mines, around_mines) << "number at " << p;
      mines += c.has_mine ? 1 : 0;
      safe_covered += (!c.has_mine && c.state != Open) ? 1 : 0;
    }
    EXPECT_EQ(minesInArray(), mines) << "a mine lies off the board";
    EXPECT_EQ(safe_cells_left, safe_covered);
  }
};

bool sameCells(const std::vector<Cell>& a, const std::vector<Cell>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Cell& p, const Cell& q) {
    return p.state == q.state && p.has_mine == q.has_mine && p.adjacent_mines == q.adjacent_mines &&
           p.pressed == q.pressed;
  });
}

bool isMine(const Cell& c) {
  return c.has_mine;
}
bool isOpen(const Cell& c) {
  return c.state == Open;
}
bool isPressed(const Cell& c) {
  return c.pressed;
}
bool isFlagged(const Cell& c) {
  return c.state == Flagged;
}

// Rules tests: events on, and the clock that seeds placements restored afterwards.
class HexRules : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    if (event_type == 0) {
      event_type = SDL_RegisterEvents(1);
    }
    test::drainAppEvents(event_type);
  }
  void TearDown() override {
    GenericField::seed_source = saved_seed_source;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  static Uint32 event_type;
  std::function<std::uint32_t()> saved_seed_source = GenericField::seed_source;
};

Uint32 HexRules::event_type = 0;

TEST(HexShape, SettingsGiveColumnsRowsAndCells) {
  // The window is the game's own (logicalSize); the board it builds must fill it exactly.
  struct Case {
    int w, h;
    int window_w, window_h;
    int board_columns, pairs;
    bool raised_parity;
    int cells;
  };
  const Case cases[] = {
      {12, 10, 239, 253, 13, 7, true, 120},   {13, 10, 239, 253, 13, 7, true, 120},
      {20, 10, 367, 253, 21, 11, false, 199}, {21, 10, 367, 253, 21, 11, false, 199},
      {17, 10, 303, 253, 17, 9, false, 161},  {15, 12, 271, 289, 15, 8, false, 172},
      {13, 12, 239, 289, 13, 7, true, 146},   {48, 40, 815, 793, 49, 25, true, 1932},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "settings " << c.w << "x" << c.h);
    const SDL_Point window = logicalSize(true, c.w, c.h);
    EXPECT_EQ(window.x, c.window_w);
    EXPECT_EQ(window.y, c.window_h);
    const Board board(c.w, c.h);
    EXPECT_EQ(board.columnsOnBoard(), c.board_columns);
    EXPECT_EQ(board.columns, c.pairs);
    EXPECT_EQ(board.rows, c.h);
    EXPECT_EQ(board.raised_parity, c.raised_parity);
    EXPECT_EQ(board.cellsOnBoard(), c.cells);
    EXPECT_EQ(board.origin_x, 0);
    EXPECT_EQ(board.origin_y, 2);
    int inside = 0;
    for (int x = -1; x <= board.columnsOnBoard() + 2; ++x) {
      for (int y = -1; y <= board.rows + 2; ++y) {
        inside += board.isInside(x, y) ? 1 : 0;
      }
    }
    EXPECT_EQ(inside, c.cells);
    EXPECT_EQ(board.cell_count, 2 * board.columnPairs() * board.rows);  // more records than cells
  }
}

TEST(HexShape, EvenWidthGivesTheBoardOfTheNextOddWidth) {
  for (int w = 12; w <= 48; w += 2) {
    const Board even(w, 10);
    const Board odd(w + 1, 10);
    EXPECT_EQ(even.columnsOnBoard(), w + 1) << w;
    EXPECT_EQ(even.cellsOnBoard(), odd.cellsOnBoard()) << w;
    EXPECT_EQ(even.raised_parity, odd.raised_parity) << w;
  }
}

// First and last row of column x; the rows between must all be on the board.
std::pair<int, int> columnSpan(const Board& board, int x) {
  std::vector<int> ys;
  for (int y = -1; y <= board.rows + 2; ++y) {
    if (board.isInside(x, y)) {
      ys.push_back(y);
    }
  }
  if (ys.empty()) {
    return {0, 0};
  }
  EXPECT_EQ(ys.back() - ys.front() + 1, static_cast<int>(ys.size())) << "gap in column " << x;
  return {ys.front(), ys.back()};
}

TEST(HexShape, ColumnsSpanTheirRows) {
  const Board odd_raised(12, 10);  // 13 columns, odd ones raised, outer ones shortened
  for (int x = 1; x <= 13; ++x) {
    const std::pair<int, int> expected = (x == 1 || x == 13) ? std::pair{2, 9}
                                         : x % 2 == 1        ? std::pair{1, 10}
                                                             : std::pair{1, 9};
    EXPECT_EQ(columnSpan(odd_raised, x), expected) << "12x10 column " << x;
  }
  const Board even_raised(20, 10);  // 21 columns, even ones raised
  for (int x = 1; x <= 21; ++x) {
    const std::pair<int, int> expected = x % 2 == 0 ? std::pair{1, 10} : std::pair{1, 9};
    EXPECT_EQ(columnSpan(even_raised, x), expected) << "20x10 column " << x;
  }
  EXPECT_EQ(columnSpan(even_raised, 0), std::pair(0, 0));
  EXPECT_EQ(columnSpan(even_raised, 22), std::pair(0, 0));
}

TEST(HexMineCount, LevelsAndDensity) {
  struct Case {
    int cells, level, density, mines;
  };
  const Case cases[] = {
      {199, 0, -1000, 33}, {199, 1, -1000, 40}, {199, 2, -1000, 50},  // 33.17, 39.8, 49.75
      {120, 0, 0, 20},     {120, 1, 0, 24},     {120, 2, 0, 30},
      {1932, 2, -1, 483},  {3, 0, 0, 1},        {6, 2, 0, 2},  // halves round away from zero
      {120, 0, 750, 18},   {199, 2, 1500, 60},                 // a custom density as on the square board
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hexMineCount(c.cells, c.level, c.density), c.mines)
        << c.cells << " cells, level " << c.level << ", density " << c.density;
  }
}

TEST_F(HexRules, PlacementLaysTheLevelsCountOnTheBoard) {
  GenericField::seed_source = [] { return 4242u; };
  struct Case {
    int w, h, level, mines;
  };
  const Case cases[] = {{20, 10, 0, 33}, {20, 10, 1, 40}, {20, 10, 2, 50}, {12, 10, 0, 20}, {48, 40, 2, 483}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " level " << c.level);
    Board board(c.w, c.h, event_type);
    board.startNewGame(c.level, -1000, false, false, false, 0, 0, false);
    EXPECT_EQ(static_cast<int>(board.where(isMine).size()), c.mines);
    EXPECT_EQ(board.mines_left, c.mines);
    EXPECT_EQ(board.safe_cells_left, board.cellsOnBoard() - c.mines);
    board.expectConsistent();
  }
}

TEST_F(HexRules, SquareBoardOptionsChangeNothing) {
  GenericField::seed_source = [] { return 77u; };
  Board reference(20, 10, event_type);
  reference.startNewGame(1, -1000, false, false, true, 2, 0, false);
  reference.openCell(10, 5);
  for (int distribution : {0, 1, 2}) {
    for (int empty_rows : {0, 1}) {
      Board board(20, 10, event_type);
      board.startNewGame(1, -1000, false, false, true, empty_rows, distribution, false);
      board.openCell(10, 5);
      EXPECT_EQ(board.where(isMine), reference.where(isMine)) << distribution << " " << empty_rows;
      EXPECT_EQ(board.where(isOpen), reference.where(isOpen)) << distribution << " " << empty_rows;
    }
  }
}

TEST(HexNeighbours, SixAroundRaisedAndLoweredColumns) {
  struct Case {
    int w, h;
    CellPos centre;
    CellSet expected;
  };
  const Case cases[] = {
      // 20x10: even columns raised.
      {20, 10, {4, 5}, {{4, 4}, {4, 6}, {3, 4}, {5, 4}, {3, 5}, {5, 5}}},
      {20, 10, {5, 5}, {{5, 4}, {5, 6}, {4, 5}, {6, 5}, {4, 6}, {6, 6}}},
      // 12x10: odd columns raised; the corners and bottoms lose what is off the board.
      {12, 10, {3, 5}, {{3, 4}, {3, 6}, {2, 4}, {4, 4}, {2, 5}, {4, 5}}},
      {12, 10, {2, 5}, {{2, 4}, {2, 6}, {1, 5}, {3, 5}, {1, 6}, {3, 6}}},
      {12, 10, {1, 2}, {{1, 3}, {2, 1}, {2, 2}}},
      {12, 10, {13, 9}, {{13, 8}, {12, 8}, {12, 9}}},
      {12, 10, {2, 9}, {{2, 8}, {1, 9}, {3, 9}, {3, 10}}},
  };
  for (const Case& c : cases) {
    Board board(c.w, c.h);
    board.lay({c.centre});
    EXPECT_EQ(board.where([](const Cell& cell) { return cell.adjacent_mines == 1; }), c.expected)
        << c.w << "x" << c.h << " mine at " << c.centre;
  }
}

TEST(HexNeighbours, EveryOrderListsTheSameSymmetricNeighbourhood) {
  for (int w : {12, 20}) {
    const Board board(w, 10);
    for (const CellPos& p : board.onBoard()) {
      CellSet listed;
      for (const CellPos& q : board.grid().neighbours(p.x, p.y, Visit::Around)) {
        listed.insert(q);
      }
      EXPECT_EQ(listed.size(), 6u) << p;
      CellSet chord;
      for (const CellPos& q : board.grid().neighbours(p.x, p.y, Visit::Chord)) {
        chord.insert(q);
      }
      EXPECT_EQ(chord, listed) << p;
      for (const CellPos& q : board.around(p.x, p.y)) {
        EXPECT_EQ(board.around(q.x, q.y).count(p), 1u) << p << " and " << q;
      }
    }
  }
}

// The panel-relative point of a window point.
void cellAtWindow(const HexGameField& board, int wx, int wy, int& x, int& y) {
  board.pixelToCell(wx - kBoardPanelCorner.x, wy - kBoardPanelCorner.y, x, y);
}

TEST(HexPixelToCell, CellRectanglesAndHitAreas) {
  // Cell (1, 1) sits at (14, 59) in a raised column and 9 pixels lower in a lowered one.
  const Board even_raised(20, 10);
  EXPECT_EQ(even_raised.closedRect(1, 1).x, 14);
  EXPECT_EQ(even_raised.closedRect(1, 1).y, 68);
  EXPECT_EQ(even_raised.closedRect(2, 1).y, 59);
  EXPECT_EQ(even_raised.closedRect(2, 1).x, 30);
  const Board odd_raised(12, 10);
  EXPECT_EQ(odd_raised.closedRect(1, 2).y, 77);
  EXPECT_EQ(odd_raised.closedRect(3, 1).y, 59);

  // Right of the slanted strip, a cell's hit area is its drawn rectangle shifted 2 pixels down.
  for (const Board* board : {&even_raised, &odd_raised}) {
    for (const CellPos& p : board->onBoard()) {
      const SDL_Rect r = board->closedRect(p.x, p.y);
      for (int wy = r.y + 2; wy <= r.y + 19; ++wy) {
        for (int wx = r.x + 4; wx <= r.x + 15; ++wx) {
          int x = 0;
          int y = 0;
          cellAtWindow(*board, wx, wy, x, y);
          ASSERT_EQ((CellPos{x, y}), p) << "window point " << wx << "," << wy;
        }
      }
    }
  }
}

TEST(HexPixelToCell, SlantedLeftEdgesSplitBetweenNeighbours) {
  enum Owner { Self, UpperLeft, LowerLeft };
  struct Case {
    int k, d;
    Owner owner;
  };
  // k: pixels from the column's left edge; d: rows from the cell's middle (-9 top .. 8 bottom).
  const Case cases[] = {
      {1, -4, UpperLeft}, {3, -4, Self},     {0, -2, UpperLeft}, {0, -1, Self},     {0, 0, Self},
      {0, 1, Self},       {0, 2, LowerLeft}, {0, -9, UpperLeft}, {0, 8, LowerLeft}, {1, 3, Self},
      {1, 4, LowerLeft},  {2, -5, Self},     {2, -6, UpperLeft}, {3, 7, Self},      {3, 8, LowerLeft},
      {3, -8, UpperLeft}, {4, -9, Self},     {4, 8, Self},
  };
  const Board board(20, 10);
  for (const CellPos centre : {CellPos{4, 5}, CellPos{5, 5}}) {
    const bool raised = board.isRaised(centre.x);
    const CellPos upper_left{centre.x - 1, raised ? centre.y - 1 : centre.y};
    const CellPos lower_left{centre.x - 1, raised ? centre.y : centre.y + 1};
    ASSERT_EQ(board.around(centre.x, centre.y).count(upper_left), 1u);
    ASSERT_EQ(board.around(centre.x, centre.y).count(lower_left), 1u);
    for (const Case& c : cases) {
      const int a = 16 * (centre.x - 1) + c.k;
      const int b = c.d + 18 * centre.y - (raised ? 9 : 0);
      int x = 0;
      int y = 0;
      board.pixelToCell(a + board.origin_x + 2, b + board.origin_y + 4, x, y);
      const CellPos expected = c.owner == Self ? centre : (c.owner == UpperLeft ? upper_left : lower_left);
      EXPECT_EQ((CellPos{x, y}), expected) << "cell " << centre << " k=" << c.k << " d=" << c.d;
    }
  }
}

TEST(HexPixelToCell, PointsOffTheBoardGiveOffBoardCells) {
  const Board board(12, 10);
  const SDL_Point points[] = {{0, 120}, {13, 120}, {120, 56}, {120, 250}, {238, 120}, {14, 60}, {24, 70}};
  for (const SDL_Point& pt : points) {
    int x = 0;
    int y = 0;
    cellAtWindow(board, pt.x, pt.y, x, y);
    EXPECT_FALSE(board.isInside(x, y)) << "window point " << pt.x << "," << pt.y << " gave " << CellPos{x, y};
  }
}

TEST_F(HexRules, EasyStartFirstClickOpensAnArea) {
  const CellPos clicks[] = {{1, 2}, {7, 5}, {13, 9}, {2, 9}, {6, 1}, {3, 10}};
  int moved_any = 0;
  for (std::uint32_t seed = 1; seed <= 240; ++seed) {
    GenericField::seed_source = [seed] { return seed; };
    const CellPos click = clicks[seed % std::size(clicks)];
    Board board(12, 10, event_type);
    board.startNewGame(2, seed % 2 == 0 ? 1500 : -1000, false, false, true, 0, 0, false);
    const int mines = board.mines_left;
    CellSet block = board.around(click.x, click.y);
    block.insert(click);
    const CellSet before = board.where(isMine);
    moved_any += std::any_of(block.begin(), block.end(), [&](const CellPos& p) { return before.count(p); });

    board.openCell(click.x, click.y);

    SCOPED_TRACE(testing::Message() << "seed " << seed << " click " << click);
    for (const CellPos& p : block) {
      EXPECT_FALSE(board.cell(p.x, p.y).has_mine) << p;
      EXPECT_EQ(board.cell(p.x, p.y).state, Open) << p;
    }
    EXPECT_EQ(static_cast<int>(board.where(isMine).size()), mines);
    EXPECT_FALSE(board.game_over);
    EXPECT_TRUE(board.clock_running);
    board.expectConsistent();
  }
  EXPECT_GT(moved_any, 100) << "too few seeds put a mine near the click to show anything";
}

TEST_F(HexRules, FirstClickOnAMineMovesItWithoutEasyStart) {
  int hits = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    GenericField::seed_source = [seed] { return seed; };
    Board board(20, 10, event_type);
    board.startNewGame(2, -1000, false, false, false, 0, 0, false);
    if (!board.cell(10, 5).has_mine) {
      continue;
    }
    ++hits;
    board.openCell(10, 5);
    EXPECT_FALSE(board.game_over) << seed;
    EXPECT_EQ(board.cell(10, 5).state, Open) << seed;
    EXPECT_FALSE(board.cell(10, 5).has_mine) << seed;
    EXPECT_EQ(static_cast<int>(board.where(isMine).size()), 50) << seed;
    board.expectConsistent();
  }
  EXPECT_GT(hits, 3);
}

// The first position the standard generator gives from where it stands that `accept` takes:
// a column over the whole width, then a row, on the board or not, as every mine draw goes here.
CellPos nextDraw(const Board& board, const std::function<bool(const CellPos&)>& accept) {
  for (;;) {
    const int x = std::rand() % board.columnsOnBoard() + 1;
    const int y = std::rand() % board.rows + 1;
    if (accept(CellPos{x, y})) return CellPos{x, y};
  }
}

constexpr std::uint32_t kSecond = 1717171717;
constexpr unsigned kEarlierSeed = 4242;  // where the generator stands before a move

TEST_F(HexRules, PlacementDrawsFromTheClockColumnFirst) {
  GenericField::seed_source = [] { return kSecond; };
  Board board(12, 10, event_type);
  std::srand(kEarlierSeed);
  board.startNewGame(0, -1000, false, false, false, 0, 0, false);
  CellSet expected;
  std::srand(kSecond);
  while (expected.size() < 20u) {
    expected.insert(nextDraw(
        board, [&](const CellPos& p) { return board.isInside(p.x, p.y) && expected.count(p) == 0; }));
  }
  EXPECT_EQ(board.where(isMine), expected);
}

TEST_F(HexRules, FirstClickMovesMinesWithTheClockSeededDraws) {
  // relocateMine reseeds with the clock; clearStartArea goes on from wherever the generator stands.
  GenericField::seed_source = [] { return kSecond; };
  struct Case {
    const char* name;
    CellPos click;
    bool easy_start;
  };
  const Case cases[] = {
      {"a mine, no easy start", {6, 5}, false},
      {"a mine, easy start: relocation first, then its two mined neighbours", {6, 5}, true},
      {"a safe cell, easy start: three mined neighbours, no relocation", {7, 5}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board board(12, 10, event_type);
    board.lay({{6, 5}, {6, 4}, {7, 6}, {1, 2}, {13, 9}, {3, 8}, {10, 2}, {9, 9}, {11, 5}});
    board.clock_running = false;
    board.easy_start = c.easy_start;

    CellSet expected = board.where(isMine);
    if (expected.erase(c.click) == 1) {
      std::srand(kSecond);
      expected.insert(nextDraw(board, [&](const CellPos& p) {
        return p != c.click && board.isInside(p.x, p.y) && expected.count(p) == 0;
      }));
    } else {
      std::srand(kEarlierSeed);
    }
    if (c.easy_start) {
      CellSet block = board.around(c.click.x, c.click.y);
      block.insert(c.click);
      for (const CellPos& n : board.around(c.click.x, c.click.y)) {
        if (expected.erase(n) == 1) {
          expected.insert(nextDraw(board, [&](const CellPos& p) {
            return block.count(p) == 0 && board.isInside(p.x, p.y) && expected.count(p) == 0;
          }));
        }
      }
    }

    std::srand(kEarlierSeed);
    board.openCell(c.click.x, c.click.y);
    EXPECT_EQ(board.where(isMine), expected);
    board.expectConsistent();
  }
}

TEST_F(HexRules, RelocatingFromAMineFreeCellChangesNothing) {
  Board board(12, 10, event_type);
  board.lay({{6, 4}, {7, 6}});
  const std::vector<Cell> before = board.cells;
  board.relocateMine(6, 5);
  EXPECT_TRUE(sameCells(board.cells, before));
  board.expectConsistent();
}

TEST_F(HexRules, FloodOpensEverySafeCellAndTheWinFlagsEveryMine) {
  Board board(12, 10, event_type);
  // Mines at the ends of the shortened outer columns and on the bottom row.
  board.lay({{1, 2}, {1, 9}, {13, 2}, {13, 9}, {7, 10}, {6, 1}});
  board.cell(5, 5).state = QuestionMarked;  // opened by the flood like a covered cell
  board.openCell(7, 5);
  EXPECT_TRUE(board.won);
  EXPECT_TRUE(board.game_over);
  EXPECT_EQ(board.mines_left, 0);
  EXPECT_EQ(board.safe_cells_left, 0);
  EXPECT_EQ(board.where(isFlagged), board.where(isMine));
  EXPECT_EQ(board.where(isOpen).size(), 114u);
  EXPECT_EQ(test::drainAppEvents(event_type), (std::vector<int>{PlaySuccessSound, MinesLeftChanged}));
}

// 20x10 with an Open 2 at (10, 5) whose upper neighbours (10, 4) and (9, 4) hold the mines, and a
// ring of mines around (20, 5) that keeps the game from being won by a flood.
std::unique_ptr<Board> chordBoard(Uint32 event_type) {
  auto board = std::make_unique<Board>(20, 10, event_type);
  board->lay({{10, 4}, {9, 4}, {20, 4}, {20, 6}, {19, 4}, {21, 4}, {19, 5}, {21, 5}});
  board->openCell(10, 5);
  EXPECT_EQ(board->cell(10, 5).adjacent_mines, 2);
  EXPECT_EQ(board->where(isOpen), (CellSet{{10, 5}}));
  return board;
}

TEST_F(HexRules, ChordHighlightCoversTheCellAndItsNeighbours) {
  std::unique_ptr<Board> chord = chordBoard(event_type);
  Board& board = *chord;
  board.setChordHighlight(10, 5);
  CellSet block = board.around(10, 5);
  block.insert({10, 5});
  EXPECT_EQ(board.where(isPressed), block);

  board.setChordHighlight(11, 5);  // lowered column: its block reaches one row lower
  EXPECT_EQ(board.where(isPressed), (CellSet{{11, 5}, {11, 4}, {11, 6}, {10, 5}, {12, 5}, {10, 6}, {12, 6}}));
  EXPECT_EQ(board.highlight_x, 11);
  EXPECT_EQ(board.highlight_y, 5);

  board.setChordHighlight(1, 9);  // bottom corner of a lowered column: the rest is off the board
  EXPECT_EQ(board.where(isPressed), (CellSet{{1, 9}, {1, 8}, {2, 9}, {2, 10}}));

  board.setChordHighlight(0, 0);
  EXPECT_TRUE(board.where(isPressed).empty());
  EXPECT_EQ(board.highlight_x, 0);
}

TEST_F(HexRules, SatisfiedChordOpensTheOtherNeighbours) {
  std::unique_ptr<Board> chord = chordBoard(event_type);
  Board& board = *chord;
  board.flag(10, 4);
  board.flag(9, 4);
  board.setChordHighlight(10, 5);
  board.releaseChord();
  for (const CellPos& p : {CellPos{10, 6}, CellPos{11, 4}, CellPos{9, 5}, CellPos{11, 5}}) {
    EXPECT_EQ(board.cell(p.x, p.y).state, Open) << p;
  }
  EXPECT_EQ(board.cell(10, 4).state, Flagged);
  EXPECT_EQ(board.cell(9, 4).state, Flagged);
  EXPECT_FALSE(board.game_over);
  // Every neighbour comes up again; the open centre keeps its mark, which only covered cells show.
  EXPECT_TRUE(board.where(isPressed).count({10, 5}) == board.where(isPressed).size());
  EXPECT_EQ(board.highlight_x, -1);
  EXPECT_EQ(board.highlight_y, -1);
  board.expectConsistent();
}

TEST_F(HexRules, UnsatisfiedChordOnlyReleasesTheHighlight) {
  std::unique_ptr<Board> chord = chordBoard(event_type);
  Board& board = *chord;
  board.flag(10, 4);
  const std::vector<Cell> before = board.cells;
  board.setChordHighlight(10, 5);
  board.releaseChord();
  EXPECT_TRUE(board.where(isPressed).empty());
  EXPECT_EQ(board.highlight_x, -1);
  EXPECT_TRUE(sameCells(board.cells, before));
  EXPECT_FALSE(board.game_over);
}

TEST_F(HexRules, ChordWithAWrongFlagLoses) {
  std::unique_ptr<Board> chord = chordBoard(event_type);
  Board& board = *chord;
  board.flag(10, 4);
  board.flag(10, 6);  // no mine here; (9, 4) is left covered
  board.setChordHighlight(10, 5);
  board.releaseChord();
  EXPECT_TRUE(board.game_over);
  EXPECT_FALSE(board.won);
  EXPECT_EQ(board.cell(9, 4).state, Open);
}

TEST_F(HexRules, AutoFlagsMarkTheOnlyCoveredNeighbours) {
  {
    // A 3 at the top of the shortened first column: all three neighbours are mines.
    Board board(12, 10, event_type);
    board.lay({{1, 3}, {2, 1}, {2, 2}});
    board.auto_flags = true;
    board.openCell(1, 2);
    EXPECT_EQ(board.where(isFlagged), (CellSet{{1, 3}, {2, 1}, {2, 2}}));
    EXPECT_EQ(board.mines_left, 0);
    EXPECT_EQ(board.pending_cells.count({1, 2}), 0u);
    EXPECT_EQ(test::drainAppEvents(event_type), (std::vector<int>{MinesLeftChanged}));
  }
  for (bool others_open : {true, false}) {
    // A 1 at (10, 5) whose mine is its upper neighbour: flagged only once it is the last covered one.
    Board board(20, 10, event_type);
    board.lay({{10, 4}, {1, 1}});
    board.auto_flags = true;
    if (others_open) {
      for (const CellPos& p :
           {CellPos{10, 6}, CellPos{9, 4}, CellPos{11, 4}, CellPos{9, 5}, CellPos{11, 5}}) {
        board.uncover(p.x, p.y);
      }
    }
    board.openCell(10, 5);
    EXPECT_EQ(board.cell(10, 4).state, others_open ? Flagged : Closed) << others_open;
    EXPECT_EQ(board.mines_left, others_open ? 1 : 2) << others_open;
    EXPECT_EQ(board.pending_cells.count({10, 5}), others_open ? 0u : 1u) << others_open;
  }
}

// Notes every position it is asked about. Each neighbour visit asks isInside first, so the notes
// show the order in which an operation reached the neighbours.
class RecordingBoard : public Board {
 public:
  using Board::Board;
  bool isInside(int x, int y) const override {
    asked.push_back(CellPos{x, y});
    return Board::isInside(x, y);
  }
  // The positions of `among` in the order they were first asked about.
  std::vector<CellPos> firstAsked(const std::vector<CellPos>& among) const {
    std::vector<CellPos> order;
    for (const CellPos& p : asked) {
      if (std::find(among.begin(), among.end(), p) != among.end() &&
          std::find(order.begin(), order.end(), p) == order.end()) {
        order.push_back(p);
      }
    }
    return order;
  }
  mutable std::vector<CellPos> asked;
};

TEST_F(HexRules, OperationsVisitTheNeighboursInTheirOrder) {
  // Each case ends where its neighbours let it go no further: a flood at open cells, an auto-flag
  // test at its count, a chord at covered cells, the start-area clearing at mine-free cells. The
  // order they were reached in is the one an outcome would depend on.
  using Setup = std::function<void(RecordingBoard&, const CellPos&)>;
  struct Case {
    const char* name;
    Setup setup;
    Setup run;
    bool chord_order;
  };
  const Case cases[] = {
      {"flood",
       [](RecordingBoard& b, const CellPos& c) {
         for (const CellPos& p : b.around(c.x, c.y)) b.uncover(p.x, p.y);
       },
       [](RecordingBoard& b, const CellPos& c) { b.floodOpen(c.x, c.y); }, false},
      {"auto-flag test",
       [](RecordingBoard& b, const CellPos& c) {
         b.lay({{c.x, c.y - 1}});
         b.uncover(c.x, c.y);
       },
       [](RecordingBoard& b, const CellPos& c) { b.tryAutoFlag(c.x, c.y); }, false},
      {"start-area clearing", nullptr,
       [](RecordingBoard& b, const CellPos& c) { b.clearStartArea(c.x, c.y); }, false},
      {"chord",
       [](RecordingBoard& b, const CellPos& c) {
         b.uncover(c.x, c.y);
         b.setChordHighlight(c.x, c.y);
       },
       [](RecordingBoard& b, const CellPos&) { b.releaseChord(); }, true},
      {"highlight moved off the board",
       [](RecordingBoard& b, const CellPos& c) { b.setChordHighlight(c.x, c.y); },
       [](RecordingBoard& b, const CellPos&) { b.setChordHighlight(0, 0); }, true},
  };
  struct Centre {
    CellPos at;
    std::vector<CellPos>
        neighbour_order;  // (x, y - 1), (x, y + 1), (x - 1, y), (x + 1, y), (x - 1, s), (x + 1, s)
    std::vector<CellPos> chord_order;  // above, below, then the left and the right pair, upper first
  };
  // 20x10: the even columns are raised.
  const Centre centres[] = {
      {{10, 5},
       {{10, 4}, {10, 6}, {9, 5}, {11, 5}, {9, 4}, {11, 4}},
       {{10, 4}, {10, 6}, {9, 4}, {9, 5}, {11, 4}, {11, 5}}},
      {{11, 5},
       {{11, 4}, {11, 6}, {10, 5}, {12, 5}, {10, 6}, {12, 6}},
       {{11, 4}, {11, 6}, {10, 5}, {10, 6}, {12, 5}, {12, 6}}},
  };
  for (const Centre& centre : centres) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " around " << centre.at);
      RecordingBoard board(20, 10, event_type);
      board.lay({});
      if (c.setup) c.setup(board, centre.at);
      board.asked.clear();
      c.run(board, centre.at);
      EXPECT_EQ(board.firstAsked(centre.neighbour_order),
                c.chord_order ? centre.chord_order : centre.neighbour_order);
    }
  }
}

TEST_F(HexRules, PositionsOffTheBoardAreIgnored) {
  Board board(12, 10, event_type);
  board.lay({{2, 2}, {5, 5}});
  board.auto_flags = true;
  const std::vector<Cell> before = board.cells;
  // (1, 1), (1, 10) and (2, 10) have records in the array but are not on this board.
  const CellPos off[] = {{0, 0}, {1, 1}, {1, 10}, {2, 10}, {14, 5}, {-3, 4}, {5, 11}, {5, 0}};
  for (const CellPos& p : off) {
    board.openCell(p.x, p.y);
    board.floodOpen(p.x, p.y);
    board.relocateMine(p.x, p.y);
    board.clearStartArea(p.x, p.y);
    board.chordOpenCell(p.x, p.y);
    EXPECT_TRUE(board.tryAutoFlag(p.x, p.y)) << p;
    board.setChordHighlight(p.x, p.y);
    board.releaseChord();
  }
  EXPECT_TRUE(sameCells(board.cells, before));
  EXPECT_EQ(board.safe_cells_left, board.cellsOnBoard() - 2);
}

// ---- Drawing, on the software renderer against the embedded images drawn alone.

using test::Pixels;

class HexDrawing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    unsetenv("ASSET_PREFIX");
    IMG_Init(IMG_INIT_PNG);
  }
  static void TearDownTestSuite() { IMG_Quit(); }

  void clear() { test::clearToBackground(env.renderer()); }

  // The pixels of `r` after drawing the named embedded images there, each stretched over `r`.
  Pixels imagesAlone(std::initializer_list<const char*> names, const SDL_Rect& r) {
    clear();
    for (const char* name : names) {
      test::TexturePtr texture =
          test::decodeAsset(env.renderer(), std::string("images/small_images/") + name);
      SDL_RenderCopy(env.renderer(), texture.get(), nullptr, &r);
    }
    return env.readPixels(&r);
  }

  Pixels cellDrawn(Board& board, int x, int y, const SDL_Rect& r) {
    clear();
    const SDL_Rect clip{0, 0, kWidth, kHeight};
    board.drawCell(env.renderer(), x, y, &clip, false);
    return env.readPixels(&r);
  }

  static constexpr int kWidth = 239;  // the 12x10 board's window
  static constexpr int kHeight = 253;
  test::HeadlessRenderer env{kWidth, kHeight};
};

TEST_F(HexDrawing, LoadsSixDigitsAndTheClosedCellOfTheHighlightOption) {
  Board board(12, 10, 0, env.renderer(), true);
  for (bool scale2x : {false, true}) {
    board.reloadImages(env.renderer(), scale2x);
    for (std::size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(board.digit_images[i] != nullptr, i < 6) << "digit " << i + 1;
    }
    for (const auto* image :
         {&board.opened_image, &board.blast_image, &board.closed_image, &board.bottom_edge_image,
          &board.right_bottom_edge_image, &board.right_top_edge_image, &board.digit_images[5]}) {
      ASSERT_TRUE(*image);
      EXPECT_NE((*image)->texture, nullptr) << (*image)->name;
      EXPECT_EQ((*image)->is_double, scale2x) << (*image)->name;
    }
  }
  EXPECT_EQ(board.closed_image->name, "cell6.png");
  board.loadClosedCellImage(env.renderer(), false);
  EXPECT_EQ(board.closed_image->name, "cell5.png");
}

// One image of a cell's expected picture, placed relative to the cell's closed rectangle.
struct Layer {
  std::string name;
  SDL_Rect at;
};
Layer opened(const std::string& name) {
  return {"images/small_images/" + name, {-1, 0, 22, 19}};
}
Layer covered(const std::string& name) {
  return {"images/small_images/" + name, {0, 0, 20, 18}};
}
Layer mark(const std::string& name) {
  return {"images/small_images/" + name, {6, 4, 8, 10}};
}
Layer digit(int n) {
  return {"images/digits/digit" + std::to_string(n) + ".png", {5, 4, 11, 10}};
}

TEST_F(HexDrawing, EveryCellLookDrawsItsImages) {
  Board board(12, 10, 0, env.renderer(), false);
  struct Look {
    std::string name;
    std::function<void(Board&, Cell&, const CellPos&)> setup;  // on a running game without mines
    std::vector<Layer> layers;
    bool outlined;  // uncovered looks take the border outline; covered ones stand proud of it
  };
  std::vector<Look> looks = {
      {"covered", nullptr, {covered("cell5.png")}, false},
      {"covered, highlighted",
       [this](Board& b, Cell&, const CellPos&) {
         b.loadClosedCellImage(env.renderer(), true);
         b.reloadImages(env.renderer(), false);
       },
       {covered("cell6.png")},
       false},
      {"flag",
       [](Board&, Cell& c, const CellPos&) { c.state = Flagged; },
       {covered("cell5.png"), mark("flag.png")},
       false},
      {"question mark",
       [](Board&, Cell& c, const CellPos&) { c.state = QuestionMarked; },
       {covered("cell5.png"), mark("qmark.png")},
       false},
      {"sunken under the held left button",
       [](Board& b, Cell&, const CellPos& p) {
         b.left_press_pending = true;
         b.pressed_x = p.x;
         b.pressed_y = p.y;
       },
       {opened("cell5_empty.png")},
       true},
      {"flag under the held left button stays up",
       [](Board& b, Cell& c, const CellPos& p) {
         b.left_press_pending = true;
         b.pressed_x = p.x;
         b.pressed_y = p.y;
         c.state = Flagged;
       },
       {covered("cell5.png"), mark("flag.png")},
       false},
      {"sunken in the chord block",
       [](Board& b, Cell& c, const CellPos&) {
         b.chord_press_pending = true;
         c.pressed = true;
       },
       {opened("cell5_empty.png")},
       true},
      {"question mark in the chord block stays up",
       [](Board& b, Cell& c, const CellPos&) {
         b.chord_press_pending = true;
         c.pressed = true;
         c.state = QuestionMarked;
       },
       {covered("cell5.png"), mark("qmark.png")},
       false},
      {"in the chord block without a chord pending",
       [](Board&, Cell& c, const CellPos&) { c.pressed = true; },
       {covered("cell5.png")},
       false},
      {"open, no mines around",
       [](Board&, Cell& c, const CellPos&) { c.state = Open; },
       {opened("cell5_empty.png")},
       true},
      {"mine after a loss",
       [](Board& b, Cell& c, const CellPos&) {
         b.game_over = true;
         c.has_mine = true;
       },
       {opened("cell5_empty.png"), covered("bomb.png")},
       true},
      {"question-marked mine after a loss",
       [](Board& b, Cell& c, const CellPos&) {
         b.game_over = true;
         c.has_mine = true;
         c.state = QuestionMarked;
       },
       {opened("cell5_empty.png"), covered("bomb.png")},
       true},
      {"right flag after a loss",
       [](Board& b, Cell& c, const CellPos&) {
         b.game_over = true;
         c.has_mine = true;
         c.state = Flagged;
       },
       {covered("cell5.png"), mark("flag.png")},
       false},
      {"wrong flag after a loss",
       [](Board& b, Cell& c, const CellPos&) {
         b.game_over = true;
         c.state = Flagged;
       },
       {opened("cell5_empty.png"), covered("error.png")},
       true},
      {"the mine that went off",
       [](Board& b, Cell& c, const CellPos&) {
         b.game_over = true;
         c.has_mine = true;
         c.state = Open;
       },
       {opened("cell5_blast.png"), covered("bomb.png")},
       true},
  };
  for (int n = 1; n <= 6; ++n) {
    looks.push_back({"open " + std::to_string(n),
                     [n](Board&, Cell& c, const CellPos&) {
                       c.state = Open;
                       c.adjacent_mines = n;
                     },
                     {opened("cell5_empty.png"), digit(n)},
                     true});
  }

  // An inner cell of a lowered column, and a raised cell of the last column, which has no
  // neighbours on its right.
  const CellPos inner{6, 5};
  const CellPos last_column{13, 5};
  const std::vector<Layer> right_outline{opened("hex_right_bottom.png"), opened("hex_right_top.png")};
  std::map<std::string, Pixels> inner_pictures;
  for (const Look& look : looks) {
    for (const CellPos& p : {inner, last_column}) {
      SCOPED_TRACE(testing::Message() << look.name << " at " << p);
      board.lay({});
      board.left_press_pending = false;
      board.chord_press_pending = false;
      board.loadClosedCellImage(env.renderer(), false);
      board.reloadImages(env.renderer(), false);
      if (look.setup) look.setup(board, board.cell(p.x, p.y), p);

      const SDL_Rect cell = board.closedRect(p.x, p.y);
      const SDL_Rect area{cell.x - 3, cell.y - 2, 26, 23};  // the open rectangle and a margin
      std::vector<Layer> layers = look.layers;
      if (look.outlined && p == last_column) {
        layers.insert(layers.end(), right_outline.begin(), right_outline.end());
      }
      clear();
      for (const Layer& layer : layers) {
        test::TexturePtr texture = test::decodeAsset(env.renderer(), layer.name);
        const SDL_Rect at{cell.x + layer.at.x, cell.y + layer.at.y, layer.at.w, layer.at.h};
        SDL_RenderCopy(env.renderer(), texture.get(), nullptr, &at);
      }
      const Pixels expected = env.readPixels(&area);
      EXPECT_TRUE(cellDrawn(board, p.x, p.y, area) == expected);
      if (p == inner) inner_pictures[look.name] = expected;
    }
  }
  // The pictures must tell the looks apart, or the comparisons above would prove little.
  for (const Look& a : looks) {
    for (const Look& b : looks) {
      std::vector<std::string> names_a;
      std::vector<std::string> names_b;
      for (const Layer& l : a.layers) names_a.push_back(l.name);
      for (const Layer& l : b.layers) names_b.push_back(l.name);
      if (names_a != names_b) {
        EXPECT_FALSE(inner_pictures[a.name] == inner_pictures[b.name]) << a.name << " and " << b.name;
      }
    }
  }
}

TEST_F(HexDrawing, CellsOffTheBoardDrawNothing) {
  Board board(12, 10, 0, env.renderer(), false);
  board.reloadImages(env.renderer(), false);
  board.lay({});
  // (1, 1) and (2, 10) have records in the array but are not on this board.
  for (const CellPos& p : {CellPos{1, 1}, CellPos{2, 10}, CellPos{0, 5}, CellPos{14, 5}, CellPos{5, 11}}) {
    if (p.x >= 1 && p.x <= board.columnsOnBoard() && p.y >= 1 && p.y <= board.rows) {
      board.cell(p.x, p.y).state = Open;
    }
    const SDL_Rect whole{0, 0, kWidth, kHeight};
    EXPECT_TRUE(cellDrawn(board, p.x, p.y, whole) == imagesAlone({}, whole)) << p;
  }
}

TEST_F(HexDrawing, OutlineOnlyOverUncoveredBorderCells) {
  Board board(12, 10, 0, env.renderer(), false);
  board.reloadImages(env.renderer(), false);
  board.lay({{7, 2}});
  struct Case {
    CellPos cell;                               // uncovered
    std::initializer_list<const char*> images;  // over the open rectangle, in drawing order
  };
  const Case cases[] = {
      {{13, 5}, {"cell5_empty.png", "hex_right_bottom.png", "hex_right_top.png"}},  // last column
      {{13, 9}, {"cell5_empty.png", "hex_bottom.png", "hex_right_bottom.png", "hex_right_top.png"}},
      {{2, 9}, {"cell5_empty.png", "hex_bottom.png"}},  // bottom of a lowered column
      {{11, 10}, {"cell5_empty.png", "hex_bottom.png", "hex_right_bottom.png"}},
      {{12, 9}, {"cell5_empty.png", "hex_bottom.png", "hex_right_bottom.png"}},  // beside the short column
      {{5, 5}, {"cell5_empty.png"}},                                             // inside: no outline
      {{1, 5}, {"cell5_empty.png"}},                                             // the left border has none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.cell);
    board.uncover(c.cell.x, c.cell.y);
    const SDL_Rect r = board.openRect(c.cell.x, c.cell.y);
    const Pixels drawn = cellDrawn(board, c.cell.x, c.cell.y, r);
    EXPECT_TRUE(drawn == imagesAlone(c.images, r));
    if (c.images.size() > 1) {
      EXPECT_FALSE(drawn == imagesAlone({"cell5_empty.png"}, r)) << "the outline left no mark";
    }
  }
  // Covered border cells show the closed cell alone, however much of the border they touch.
  for (const CellPos& p : {CellPos{13, 4}, CellPos{13, 8}, CellPos{3, 10}}) {
    const SDL_Rect open_rect = board.openRect(p.x, p.y);
    const SDL_Rect closed_rect = board.closedRect(p.x, p.y);
    clear();
    test::TexturePtr closed = test::decodeAsset(env.renderer(), "images/small_images/cell5.png");
    SDL_RenderCopy(env.renderer(), closed.get(), nullptr, &closed_rect);
    const Pixels expected = env.readPixels(&open_rect);
    EXPECT_TRUE(cellDrawn(board, p.x, p.y, open_rect) == expected) << "covered cell " << p;
  }
}

TEST_F(HexDrawing, BoardDrawsEveryCellWithAnyClip) {
  Board board(12, 10, 0, env.renderer(), false);
  board.reloadImages(env.renderer(), false);
  board.lay({});
  // The middle pixel of a closed cell lies clear of the neighbours' overlap.
  const SDL_Rect probe{0, 0, 20, 18};
  const Pixels closed = imagesAlone({"cell5.png"}, probe);
  const Uint32 middle = closed[9 * 20 + 10];
  const Uint32 background = imagesAlone({}, probe)[0];
  ASSERT_NE(middle, background);
  const SDL_Rect clips[] = {{0, 0, kWidth, kHeight}, {0, 0, 2 * kWidth, 2 * kHeight}};
  for (const SDL_Rect& clip : clips) {
    clear();
    board.drawBoard(env.renderer(), &clip);
    const Pixels all = env.readPixels();
    for (const CellPos& p : board.onBoard()) {
      const SDL_Rect r = board.closedRect(p.x, p.y);
      EXPECT_EQ(test::pixelAt(all, kWidth, r.x + 10, r.y + 9), middle) << p << " clip w " << clip.w;
    }
    // Off-board records are never drawn: the top of the short first column stays empty.
    const SDL_Rect r = board.closedRect(1, 1);
    EXPECT_EQ(test::pixelAt(all, kWidth, r.x + 10, r.y + 9), background);
  }
}

TEST_F(HexDrawing, PartialClipDrawsEveryCellThatReachesIt) {
  Board board(12, 10, 0, env.renderer(), false);
  board.reloadImages(env.renderer(), false);
  board.lay({{4, 4}, {9, 7}});
  // Open cells overlap their neighbours, so a clip must also bring in the cells around it.
  for (const CellPos& p : board.onBoard()) {
    if (!board.cell(p.x, p.y).has_mine && (p.x + p.y) % 3 != 0) {
      board.uncover(p.x, p.y);
    }
  }
  clear();
  const SDL_Rect whole{0, 0, kWidth, kHeight};
  board.drawBoard(env.renderer(), &whole);
  const Pixels full = env.readPixels();
  for (const CellPos& p : board.onBoard()) {
    const SDL_Rect clip = board.openRect(p.x, p.y);
    clear();
    board.drawBoard(env.renderer(), &clip);
    const Pixels part = env.readPixels();
    for (int y = clip.y; y < clip.y + clip.h; ++y) {
      for (int x = clip.x; x < clip.x + clip.w; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * kWidth + x);
        ASSERT_EQ(part[i], full[i]) << "clip of " << p << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace orlvane
