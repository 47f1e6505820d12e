// The rules of play on small square boards drawn as text, on the game's field alone.
#include "model/generic_field.h"
#include "model/mine_count.h"
#include "support/board_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace orlvane::test {
namespace {

constexpr int kNoDensity = -1000;

// Every event the fields' rules send, in order, until a test takes them.
std::vector<int>& sent() {
  static std::vector<int> events;
  return events;
}

std::unique_ptr<GenericField> wired(std::unique_ptr<GenericField> field) {
  field->notify = [](AppEvent code) { sent().push_back(code); };
  return field;
}

class FieldRules : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_seed_ = GenericField::seed_source;
    setSeed(20240611);
    sent().clear();
  }
  void TearDown() override { GenericField::seed_source = saved_seed_; }

  static void setSeed(std::uint32_t seed) {
    GenericField::seed_source = [seed] { return seed; };
  }

  // A game in progress on the drawn board: the first-click rules are behind it and no option
  // opens lines, unless a test says otherwise.
  std::unique_ptr<GenericField> running(const BoardText& text) {
    auto field = wired(makeGame(text));
    field->clock_running = true;
    field->empty_rows_option = 2;
    return field;
  }

  // The events the rules sent since the last call.
  static std::vector<int> events() {
    std::vector<int> taken;
    taken.swap(sent());
    return taken;
  }

  // A right press on the cell, as the gesture layer hands it over.
  static void rightClick(GenericField& field, int x, int y) { field.toggleMark(x, y); }

  // Sunken cells as '#', the rest as '.'.
  static BoardText pressedText(const GenericField& field) {
    BoardText text(static_cast<std::size_t>(field.rows),
                   std::string(static_cast<std::size_t>(field.columns), '.'));
    for (int x = 1; x <= field.columns; ++x) {
      for (int y = 1; y <= field.rows; ++y) {
        if (field.cell(x, y).pressed) {
          text[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)] = '#';
        }
      }
    }
    return text;
  }

  static int mineTotal(const GenericField& field) {
    int mines = 0;
    for (const Cell& c : field.cells) {
      mines += c.has_mine ? 1 : 0;
    }
    return mines;
  }

 private:
  std::function<std::uint32_t()> saved_seed_;
};

bool sameCells(const std::vector<Cell>& a, const std::vector<Cell>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].state != b[i].state || a[i].has_mine != b[i].has_mine ||
        a[i].adjacent_mines != b[i].adjacent_mines || a[i].pressed != b[i].pressed) {
      return false;
    }
  }
  return true;
}

// A board of the given size straight from the constructor, as the application builds it.
std::unique_ptr<GenericField> emptyBoard(int columns, int rows) {
  return wired(std::make_unique<GenericField>(BoardGrid::square(columns, rows)));
}

void newGame(GenericField& field, int level, int density, int distribution, bool easy_start = false,
             int empty_rows_option = 2, bool auto_flags = false, bool qmarks = false) {
  field.startNewGame(level, density, qmarks, auto_flags, easy_start, empty_rows_option, distribution, true);
}

bool everyLineHasAMine(const GenericField& field) {
  for (int x = 1; x <= field.columns; ++x) {
    bool found = false;
    for (int y = 1; y <= field.rows; ++y) {
      found = found || field.cell(x, y).has_mine;
    }
    if (!found) return false;
  }
  for (int y = 1; y <= field.rows; ++y) {
    bool found = false;
    for (int x = 1; x <= field.columns; ++x) {
      found = found || field.cell(x, y).has_mine;
    }
    if (!found) return false;
  }
  return true;
}

// The board the loss review would show: the snapshot.
BoardText backupText(GenericField& field) {
  field.swapSnapshot();
  const BoardText text = boardText(field);
  field.swapSnapshot();
  return text;
}

std::set<CellPos> mineSet(const GenericField& field) {
  std::set<CellPos> mines;
  for (int x = 1; x <= field.columns; ++x) {
    for (int y = 1; y <= field.rows; ++y) {
      if (field.cell(x, y).has_mine) mines.insert(CellPos{x, y});
    }
  }
  return mines;
}

// The first (column, row) the standard generator gives from where it stands that `accept`
// takes: the column is drawn first, then the row, as every mine move of the square board draws.
CellPos nextDraw(int columns, int rows, const std::function<bool(const CellPos&)>& accept) {
  for (;;) {
    const int x = std::rand() % columns + 1;
    const int y = std::rand() % rows + 1;
    if (accept(CellPos{x, y})) return CellPos{x, y};
  }
}

TEST(MineCount, WorkedValuesPerLevelAndDensity) {
  struct Case {
    int cells, level, density, mines;
  };
  const Case cases[] = {
      {200, 0, kNoDensity, 44},   {200, 1, kNoDensity, 48},  {200, 2, kNoDensity, 54},
      {200, 0, 750, 30},          {200, 2, 1000, 40},        {200, 1, 1500, 60},
      {81, 0, kNoDensity, 18},    {480, 2, kNoDensity, 129}, {120, 0, 750, 18},
      {120, 2, kNoDensity, 32},   {200, 0, 0, 44},  // 0 is "no custom density"
      {1920, 2, kNoDensity, 516},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mineCount(c.cells, c.level, c.density), c.mines)
        << c.cells << " cells, level " << c.level << ", density " << c.density;
  }
}

TEST_F(FieldRules, UniformPlacementKeepsCountsAndRepeatsForOneSeed) {
  struct Case {
    int columns, rows, level, density;
  };
  const Case cases[] = {
      {12, 10, 0, kNoDensity}, {30, 16, 1, kNoDensity}, {48, 40, 2, kNoDensity}, {20, 10, 0, 1500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << " level " << c.level);
    auto field = emptyBoard(c.columns, c.rows);
    const int mines = mineCount(c.columns * c.rows, c.level, c.density);
    newGame(*field, c.level, c.density, 0);
    EXPECT_EQ(mineTotal(*field), mines);
    EXPECT_EQ(field->mines_left, mines);
    EXPECT_EQ(checkConsistency(*field), "");
    const BoardText first = boardText(*field);
    newGame(*field, c.level, c.density, 0);
    EXPECT_EQ(boardText(*field), first) << "same seed, same layout";
    setSeed(20240612);
    newGame(*field, c.level, c.density, 0);
    EXPECT_NE(boardText(*field), first) << "another seed gives another layout";
    setSeed(20240611);
  }
}

// Players deal again at once to get away from a bad start: games started within one second, as
// fast as the loop allows, must each get a layout of their own, on both boards and distributions.
TEST_F(FieldRules, TenNewGamesInOneSecondGiveTenLayouts) {
  GenericField::seed_source = &GenericField::entropySeed;
  struct Case {
    const char* name;
    std::function<std::unique_ptr<GenericField>()> make;
    int distribution;
  };
  const Case cases[] = {
      {"square, uniform", [] { return emptyBoard(12, 10); }, 0},
      {"square, a mine in each line", [] { return emptyBoard(12, 10); }, 1},
      {"hexagonal",
       // The window of the 12 x 10 settings.
       [] { return wired(std::make_unique<GenericField>(BoardGrid::forWindow(true, 239, 253))); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<GenericField> field = c.make();
    std::set<std::vector<bool>> layouts;
    for (int game = 0; game < 10; ++game) {
      field->startNewGame(0, kNoDensity, false, false, false, 2, c.distribution, false);
      std::vector<bool> mines;
      for (const Cell& cell : field->cells) mines.push_back(cell.has_mine);
      layouts.insert(mines);
    }
    EXPECT_EQ(layouts.size(), 10u);
  }
}

TEST_F(FieldRules, PerLinePlacementPutsAMineInEveryRowAndColumn) {
  struct Case {
    int columns, rows, level, density;
  };
  // Both orientations, a square board, and a sparse one where a uniform layout would leave lines empty.
  const Case cases[] = {{30, 16, 2, kNoDensity},
                        {20, 20, 0, kNoDensity},
                        {12, 20, 1, kNoDensity},
                        {12, 10, 0, kNoDensity},
                        {48, 10, 0, 750}};
  for (const Case& c : cases) {
    auto field = emptyBoard(c.columns, c.rows);
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << " seed " << seed);
      setSeed(seed);
      newGame(*field, c.level, c.density, 1);
      EXPECT_TRUE(everyLineHasAMine(*field)) << PrintedBoard{boardText(*field)};
      EXPECT_EQ(mineTotal(*field), mineCount(c.columns * c.rows, c.level, c.density));
      EXPECT_EQ(checkConsistency(*field), "");
    }
  }
  setSeed(7);
  auto field = emptyBoard(30, 16);
  newGame(*field, 2, kNoDensity, 1);
  EXPECT_EQ(mineTotal(*field), 129);
}

TEST_F(FieldRules, DistributionTwoChoosesEitherLayoutOverNewGames) {
  // At 15 % on 48 x 10 a uniform layout practically always leaves a column empty, so full
  // coverage tells the per-line layout apart.
  auto field = emptyBoard(48, 10);
  int per_line = 0;
  int uniform = 0;
  int uniform_full_with_distribution_0 = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    setSeed(seed);
    newGame(*field, 0, 750, 2);
    (everyLineHasAMine(*field) ? per_line : uniform) += 1;
    newGame(*field, 0, 750, 0);
    uniform_full_with_distribution_0 += everyLineHasAMine(*field) ? 1 : 0;
  }
  EXPECT_GT(per_line, 5);
  EXPECT_GT(uniform, 5);
  EXPECT_EQ(uniform_full_with_distribution_0, 0);
}

TEST_F(FieldRules, DistributionTwoTakesThePerLineLayoutOnAnEvenDraw) {
  // The clock seeds the choosing draw and both layouts, so in any one second the choice must give
  // exactly the layout that distribution 1 (even draw) or 0 (odd draw) gives in that second.
  auto field = emptyBoard(16, 12);
  int even_draws = 0;
  int odd_draws = 0;
  for (std::uint32_t second = 1; second <= 12; ++second) {
    SCOPED_TRACE(testing::Message() << "second " << second);
    setSeed(second);
    std::srand(second);
    const bool even = std::rand() % 2 == 0;
    (even ? even_draws : odd_draws) += 1;
    newGame(*field, 1, kNoDensity, even ? 1 : 0);
    const BoardText chosen = boardText(*field);
    newGame(*field, 1, kNoDensity, even ? 0 : 1);
    ASSERT_NE(boardText(*field), chosen) << "both layouts coincide; the case shows nothing";
    std::srand(second + 1000);  // whatever the generator held before, the clock decides
    newGame(*field, 1, kNoDensity, 2);
    EXPECT_EQ(boardText(*field), chosen)
        << (even ? "even draw: per-line layout expected" : "odd draw: uniform layout expected");
  }
  EXPECT_GT(even_draws, 0);
  EXPECT_GT(odd_draws, 0);
}

TEST_F(FieldRules, FirstClickNeverLosesAndEasyStartOpensAnArea) {
  struct Case {
    const char* name;
    bool easy_start;
    bool on_mine;  // click the first mine of the layout, else the given cell
    int x, y;
  };
  const Case cases[] = {
      {"on a mine", false, true, 0, 0},          {"on a mine, easy start", true, true, 0, 0},
      {"corner, easy start", true, false, 1, 1}, {"far corner, easy start", true, false, 12, 10},
      {"middle, easy start", true, false, 6, 5},
  };
  auto field = emptyBoard(12, 10);
  for (const Case& c : cases) {
    for (std::uint32_t seed = 1; seed <= 25; ++seed) {
      SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
      setSeed(seed);
      newGame(*field, 2, kNoDensity, 0, c.easy_start);
      CellPos click{c.x, c.y};
      if (c.on_mine) {
        for (int i = 0; i < field->cell_count && click.x == 0; ++i) {
          if (field->cells[static_cast<std::size_t>(i)].has_mine)
            click = CellPos{i / field->rows + 1, i % field->rows + 1};
        }
      }
      const BoardText before = boardText(*field);
      const int mines = mineTotal(*field);
      field->openCell(click.x, click.y);

      const Cell& clicked = field->cell(click.x, click.y);
      EXPECT_EQ(clicked.state, Open);
      EXPECT_FALSE(clicked.has_mine);
      EXPECT_FALSE(field->game_over);
      EXPECT_TRUE(field->clock_running);
      EXPECT_EQ(mineTotal(*field), mines);
      EXPECT_EQ(checkConsistency(*field), "");
      // The moves happen before the snapshot, so the loss review shows them too.
      for (int i = 0; i < field->cell_count; ++i) {
        EXPECT_EQ(field->backup_cells[static_cast<std::size_t>(i)].has_mine,
                  field->cells[static_cast<std::size_t>(i)].has_mine);
      }
      int opened = 0;
      for (int x = 1; x <= field->columns; ++x) {
        for (int y = 1; y <= field->rows; ++y) {
          opened += field->cell(x, y).state == Open ? 1 : 0;
          const bool in_block = std::abs(x - click.x) <= 1 && std::abs(y - click.y) <= 1;
          const bool was_mine =
              before[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)] == '*';
          // Only mines inside the cleared cells move; every other mine stays where it was.
          const bool movable = c.easy_start ? in_block : (x == click.x && y == click.y);
          if (was_mine && !movable) {
            EXPECT_TRUE(field->cell(x, y).has_mine) << "mine at " << CellPos{x, y} << " moved";
          }
          if (c.easy_start && in_block) {
            EXPECT_FALSE(field->cell(x, y).has_mine) << CellPos{x, y};
          }
        }
      }
      if (c.easy_start) {
        EXPECT_EQ(clicked.adjacent_mines, 0);
        EXPECT_GE(opened, 4) << PrintedBoard{boardText(*field)};
      }
    }
  }
}

TEST_F(FieldRules, FirstClickMovesMinesWithTheClockSeededDraws) {
  // relocateMine reseeds the standard generator with the clock and draws column, then row;
  // clearStartArea goes on drawing from wherever the generator stands, without reseeding.
  const BoardText board{"*...........", ".........*..", "............", "....*.*.....", ".....*......",
                        ".....*......", "............", "..*.........", "........*...", "...........*"};
  struct Case {
    const char* name;
    CellPos click;
    bool easy_start;
  };
  const Case cases[] = {
      {"a mine, no easy start", {6, 5}, false},
      {"a mine, easy start: relocation first, then its three mined neighbours", {6, 5}, true},
      {"a safe cell, easy start: three mined neighbours, no relocation", {6, 4}, true},
  };
  constexpr std::uint32_t kSecond = 1717171717;
  constexpr unsigned kEarlierSeed = 4242;  // where the generator stands before the click
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << PrintedBoard{board});
    auto field = wired(makeGame(board));
    field->easy_start = c.easy_start;
    field->empty_rows_option = 2;
    setSeed(kSecond);

    std::set<CellPos> expected = mineSet(*field);
    std::srand(kEarlierSeed);
    if (expected.erase(c.click) == 1) {
      std::srand(kSecond);
      expected.insert(
          nextDraw(12, 10, [&](const CellPos& p) { return p != c.click && expected.count(p) == 0; }));
    }
    if (c.easy_start) {
      const CellPos around[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
      for (const CellPos& d : around) {
        if (expected.erase(CellPos{c.click.x + d.x, c.click.y + d.y}) == 1) {
          expected.insert(nextDraw(12, 10, [&](const CellPos& p) {
            return (std::abs(p.x - c.click.x) >= 2 || std::abs(p.y - c.click.y) >= 2) &&
                   expected.count(p) == 0;
          }));
        }
      }
    }

    std::srand(kEarlierSeed);
    field->openCell(c.click.x, c.click.y);
    EXPECT_EQ(mineSet(*field), expected) << PrintedBoard{boardText(*field)};
    EXPECT_EQ(checkConsistency(*field), "");
  }
}

TEST_F(FieldRules, MineMovesKeepTheNumbersRight) {
  // Placing a mine twice, removing one that is not there or relocating from a mine-free cell must
  // neither count a mine twice nor add one.
  auto field = running({"*..", "...", "..."});
  field->setMine(1, 1, true);
  field->setMine(3, 3, false);
  field->relocateMine(2, 2);
  EXPECT_EQ(boardText(*field), (BoardText{"*..", "...", "..."}));
  EXPECT_EQ(checkConsistency(*field), "");
}

// A flag protects its cell, whatever it covers and whenever it is clicked: a click that answered
// for a flag on a mine would show where the mine is, and before the first opening click it would
// also start the clock and so cost that click its safety.
TEST_F(FieldRules, ClickOnAFlagChangesNothingBeforeOrAfterTheFirstClick) {
  auto field = wired(makeGame({"*..*", "....", "...."}));
  field->empty_rows_option = 2;  // the wrong flag would complete a line and open the mine there
  rightClick(*field, 1, 1);      // a flag on a mine
  rightClick(*field, 2, 3);      // a flag on a safe cell
  events();
  const BoardText flagged{"F..*", "....", ".x.."};
  ASSERT_EQ(boardText(*field), flagged);
  const auto clickBothFlags = [&] {
    field->openCell(1, 1);
    field->openCell(2, 3);
  };

  clickBothFlags();
  EXPECT_FALSE(field->clock_running);
  EXPECT_EQ(boardText(*field), flagged);
  EXPECT_EQ(backupText(*field), (BoardText{"F..*", "....", "...."})) << "the clicks were no move";
  EXPECT_EQ(events(), std::vector<int>{});

  // The first opening click, on a mine, is still safe: the mine moves away.
  field->openCell(4, 1);
  ASSERT_TRUE(field->clock_running);
  ASSERT_FALSE(field->game_over);
  EXPECT_EQ(field->cell(4, 1).state, Open);
  EXPECT_EQ(mineTotal(*field), 2);
  events();

  const BoardText played = boardText(*field);
  const BoardText before_first_click = backupText(*field);
  clickBothFlags();
  EXPECT_EQ(boardText(*field), played);
  EXPECT_EQ(backupText(*field), before_first_click);
  EXPECT_EQ(field->cell(1, 1).state, Flagged);
  EXPECT_EQ(field->cell(2, 3).state, Flagged);
  EXPECT_TRUE(field->clock_running);
  EXPECT_FALSE(field->game_over);
  EXPECT_EQ(events(), std::vector<int>{});
}

struct OpeningCase {
  const char* name;
  BoardText board;
  CellPos click;
  BoardText expected;
  std::vector<int> events;
  bool auto_flags = false;
  int empty_rows_option = 2;
  bool started = true;
};

TEST_F(FieldRules, OpeningCells) {
  const OpeningCase cases[] = {
      {"flood stops at flags, wrong ones too, and opens question marks",
       {".....", ".x...", "...?.", "....*"},
       {1, 1},
       {"00000", "0x000", "00011", "0001*"},
       {}},
      {"flood stops at numbers", {"...*.", "...*.", "...*."}, {1, 1}, {"002*.", "003*.", "002*."}, {}},
      {"a number opens alone", {"...*.", "...*.", "...*."}, {3, 2}, {"...*.", "..3*.", "...*."}, {}},
      {"open and flagged cells ignore clicks", {"2*.", "xF."}, {1, 2}, {"2*.", "xF."}, {}},
      {"auto flag: a 1 with one covered neighbour",
       {"*.0.", "110.", "...."},
       {2, 1},
       {"F10.", "110.", "...."},
       {MinesLeftChanged},
       true},
      {"auto flags off", {"*.0.", "110.", "...."}, {2, 1}, {"*10.", "110.", "...."}, {}},
      {"auto flag: a 3 in a corner",
       {".*..", "**..", "....", "...."},
       {1, 1},
       {"3F..", "FF..", "....", "...."},
       {MinesLeftChanged},
       true},
      {"auto flag reports even when all were flagged",
       {".F..", "FF..", "....", "...."},
       {1, 1},
       {"3F..", "FF..", "....", "...."},
       {MinesLeftChanged},
       true},
      {"last safe cell wins and flags every mine",
       {"*1", "1."},
       {2, 2},
       {"F1", "11"},
       {PlaySuccessSound, MinesLeftChanged}},
      {"opening a mine while the clock runs", {"*1", "1."}, {1, 1}, {"B1", "1."}, {PlayConfirmSound}},
      // Completed lines.
      {"option 0: a mine-free row opens with the first click",
       {"*..*", "....", ".**."},
       {2, 1},
       {"*1.*", "2332", ".**."},
       {},
       false,
       0,
       false},
      {"option 1: a mine-free row opens right after the first click",
       {"*..*", "....", ".**."},
       {2, 1},
       {"*1.*", "2332", ".**."},
       {},
       false,
       1,
       false},
      {"option 2: lines are left alone",
       {"*..*", "....", ".**."},
       {2, 1},
       {"*1.*", "....", ".**."},
       {},
       false,
       2,
       false},
      {"option 0: a line completed by this move's auto flag waits for the next click",
       {"F.*.", "3432", "**.*"},
       {4, 1},
       {"F.F1", "3432", "**.*"},
       {MinesLeftChanged},
       true,
       0},
      {"option 1: a line completed by an auto flag opens at once",
       {"F.*.", "3432", "**.*"},
       {4, 1},
       {"F2F1", "3432", "FF2F"},
       {MinesLeftChanged, MinesLeftChanged, MinesLeftChanged, PlaySuccessSound, MinesLeftChanged},
       true,
       1},
      {"option 0: a wrong flag completes a line, the click still opens its cell",
       {"x.*.", "*..*", "**.."},
       {3, 3},
       {"x2B.", "*..*", "**2."},
       {PlayConfirmSound},
       false,
       0},
      {"option 0: the clicked mine waits until the rest of its line is open",
       {"x.*.", "*..*", "**.."},
       {3, 1},
       {"x2B2", "*..*", "**.."},
       {PlayConfirmSound},
       false,
       0},
      {"option 0: a clicked mine auto-flagged by its lines' cells still opens, and its flag leaves the count",
       {"x*.", "..."},
       {2, 1},
       {"xB1", "111"},
       {MinesLeftChanged, MinesLeftChanged, MinesLeftChanged, PlayConfirmSound},
       true,
       0},
      {"option 0: a clicked mine whose lines take the last safe cells first is not opened on the won board",
       {".*.", "...", "..."},
       {2, 1},
       {"1F1", "111", "000"},
       {PlaySuccessSound, MinesLeftChanged},
       false,
       0},
      {"option 0: a flood whose lines take the last safe cells wins once",
       {"...*.", "...*."},
       {1, 1},
       {"002F2", "002F2"},
       {PlaySuccessSound, MinesLeftChanged},
       false,
       0},
      {"option 1: auto flags of one pass complete the lines of the next",
       {"*.*..", "*F*.*", ".*.*."},
       {1, 3},
       {"F5F31", "FFF.*", "3F4*."},
       {MinesLeftChanged, MinesLeftChanged},
       true,
       1},
  };
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << PrintedBoard{c.board});
    auto field = running(c.board);
    field->clock_running = c.started;
    field->auto_flags = c.auto_flags;
    field->empty_rows_option = c.empty_rows_option;
    field->openCell(c.click.x, c.click.y);
    EXPECT_EQ(boardText(*field), c.expected);
    EXPECT_EQ(events(), c.events);
    EXPECT_EQ(checkConsistency(*field), "");
  }
}

TEST_F(FieldRules, CompletedLineCellsListColumnsThenRowsWithRepeats) {
  // Column 1: its mine flagged; column 3 and row 3: no mines. Row 1 has an unflagged mine.
  auto field = running({"F*.", ".*.", "..."});
  EXPECT_EQ(field->completedLineCells(),
            (std::vector<CellPos>{{1, 2}, {1, 3}, {3, 1}, {3, 2}, {3, 3}, {1, 3}, {2, 3}, {3, 3}}));
  // Question marks are opened with the line but do not keep it completed on their own.
  auto marks = running({"F?", "*2"});
  EXPECT_EQ(marks->completedLineCells(), std::vector<CellPos>{});
  auto mixed = running({"F?.", "*3*"});
  EXPECT_EQ(mixed->completedLineCells(), (std::vector<CellPos>{{2, 1}, {3, 1}}));
}

TEST_F(FieldRules, AutoFlagTestsWaitInPendingUntilResolved) {
  auto field = running({"0.*.", "01..", "00.."});
  field->auto_flags = true;
  field->openCell(2, 1);  // a 1 with two covered neighbours: not yet
  EXPECT_EQ(boardText(*field), (BoardText{"01*.", "01..", "00.."}));
  EXPECT_EQ(field->pending_cells, (std::set<CellPos>{{2, 1}}));
  EXPECT_EQ(events(), std::vector<int>{});
  field->openCell(3, 2);  // leaves the 1 at (2, 1) a single covered neighbour
  EXPECT_EQ(boardText(*field), (BoardText{"01F.", "011.", "00.."}));
  EXPECT_EQ(field->pending_cells, (std::set<CellPos>{{3, 2}}));
  EXPECT_EQ(events(), std::vector<int>{MinesLeftChanged});
  EXPECT_EQ(field->mines_left, 0);
}

TEST_F(FieldRules, AWrongFlagBlocksTheWinUntilRemoved) {
  auto field = running({".....", ".x...", "...?.", "....*"});
  field->openCell(1, 1);
  EXPECT_FALSE(field->won);
  EXPECT_EQ(field->safe_cells_left, 1);
  rightClick(*field, 2, 2);
  EXPECT_EQ(events(), std::vector<int>{MinesLeftChanged});
  field->openCell(2, 2);
  EXPECT_TRUE(field->won);
  EXPECT_TRUE(field->game_over);
  EXPECT_FALSE(field->clock_running);
  EXPECT_EQ(field->mines_left, 0);
  EXPECT_EQ(boardText(*field), (BoardText{"00000", "00000", "00011", "0001F"}));
  EXPECT_EQ(events(), (std::vector<int>{PlaySuccessSound, MinesLeftChanged}));
}

TEST_F(FieldRules, MarksCycleWithMinesLeftAndEvents) {
  struct Step {
    char shown;
    int mines_left;
    std::vector<int> events;
  };
  struct Case {
    bool qmarks;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {true,
       {{'x', 0, {MinesLeftChanged}},
        {'?', 1, {MinesLeftChanged}},
        {'.', 1, {}},
        {'x', 0, {MinesLeftChanged}}}},
      {false, {{'x', 0, {MinesLeftChanged}}, {'.', 1, {MinesLeftChanged}}, {'x', 0, {MinesLeftChanged}}}},
  };
  for (const Case& c : cases) {
    auto field = wired(makeGame({"*..", "1.."}));
    field->qmarks = c.qmarks;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "qmarks " << c.qmarks << ", right click " << i + 1);
      const BoardText before = boardText(*field);
      rightClick(*field, 2, 1);
      EXPECT_EQ(boardText(*field)[0][1], c.steps[i].shown);
      EXPECT_EQ(field->mines_left, c.steps[i].mines_left);
      EXPECT_EQ(events(), c.steps[i].events);
      field->swapSnapshot();
      EXPECT_EQ(boardText(*field), before) << "each mark can be looked back on through the snapshot";
      field->swapSnapshot();
    }
    EXPECT_FALSE(field->clock_running) << "marks do not start the game";
    const std::vector<Cell> backup = field->backup_cells;
    rightClick(*field, 1, 2);  // open: nothing, and no snapshot either
    rightClick(*field, 0, 1);  // off the board
    rightClick(*field, 4, 1);
    EXPECT_EQ(boardText(*field)[1], "1..");
    EXPECT_EQ(events(), std::vector<int>{});
    EXPECT_TRUE(sameCells(field->backup_cells, backup));
  }
}

TEST_F(FieldRules, Chords) {
  struct Case {
    const char* name;
    BoardText board;
    BoardText expected;
    std::vector<int> events;
    bool lost;
    bool clock_running = true;
  };
  // Auto flags are on in the losing cases: the misplaced flag must silence them.
  const Case cases[] = {
      {"flags match: the other neighbours open",
       {"*F...", "..2.*", "...F.", "*...."},
       {"*F11.", ".222*", ".11F.", "*...."},
       {},
       false},
      {"too few flags: nothing opens",
       {"*F...", "..2.*", "...*.", "*...."},
       {"*F...", "..2.*", "...*.", "*...."},
       {},
       false},
      {"a misplaced flag loses, the unflagged mine blows up",
       {"*F...", "..2.*", "..x*.", "*...."},
       {"*F11.", ".222*", ".1xB.", "*...."},
       {PlayConfirmSound},
       true},
      {"a loss before the clock ran is silent",
       {"*F...", "..2.*", "..x*.", "*...."},
       {"*F11.", ".222*", ".1xB.", "*...."},
       {},
       true,
       false},
      {"a chord on a covered cell does nothing",
       {"*F...", "..*.*", "...F.", "*...."},
       {"*F...", "..*.*", "...F.", "*...."},
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << PrintedBoard{c.board});
    auto field = running(c.board);
    field->clock_running = c.clock_running;
    field->auto_flags = c.lost;
    field->setChordHighlight(3, 2);
    EXPECT_EQ(pressedText(*field), (BoardText{".###.", ".###.", ".###.", "....."}));
    field->takeSnapshot();
    field->releaseChord();
    EXPECT_EQ(boardText(*field), c.expected);
    EXPECT_EQ(events(), c.events);
    EXPECT_EQ(field->game_over, c.lost);
    EXPECT_FALSE(field->won);
    EXPECT_FALSE(field->clock_running && c.lost);
    EXPECT_EQ(field->highlight_x, -1);
    EXPECT_EQ(field->highlight_y, -1);
    // Whatever happened, no covered cell is left sunken.
    for (int x = 1; x <= field->columns; ++x) {
      for (int y = 1; y <= field->rows; ++y) {
        EXPECT_FALSE(field->cell(x, y).pressed && field->cell(x, y).state != Open) << CellPos{x, y};
      }
    }
    EXPECT_EQ(checkConsistency(*field), "");
  }
}

TEST_F(FieldRules, ChordsOpenCompletedLinesUnderOptionOne) {
  // Column 5 holds no mine, so it is a completed line; only the opening of completed lines after
  // each cell a chord opens reaches it. Rows all keep an unflagged mine in column 4.
  struct Case {
    const char* name;
    BoardText board;
    CellPos centre;
    int empty_rows_option;
    BoardText expected;
  };
  const Case cases[] = {
      {"option 1, the chord opens numbers",
       {"F..*..", "F2.*.*", "...*.."},
       {2, 2},
       1,
       {"F22*3.", "F23*4*", "112*3."}},
      {"option 1, the chord's only opening is an empty neighbour that floods",
       {"F12*..", "113*.*", "...*.."},
       {1, 2},
       1,
       {"F12*3.", "113*4*", "002*3."}},
      {"option 0: a chord opens no lines, it only marks them safe",
       {"F..*..", "F2.*.*", "...*.."},
       {2, 2},
       0,
       {"F22*..", "F23*.*", "112*.."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << PrintedBoard{c.board});
    auto field = running(c.board);
    field->empty_rows_option = c.empty_rows_option;
    field->setChordHighlight(c.centre.x, c.centre.y);
    field->takeSnapshot();
    field->releaseChord();
    EXPECT_EQ(boardText(*field), c.expected);
    EXPECT_FALSE(field->game_over);
    EXPECT_EQ(events(), std::vector<int>{});
    EXPECT_EQ(checkConsistency(*field), "");
  }
}

TEST_F(FieldRules, SwappingTheSnapshotTwiceRestoresEverything) {
  auto field = running({"*F...", "..2.*", "..x*.", "*...."});
  field->setChordHighlight(3, 2);
  field->takeSnapshot();
  field->releaseChord();
  ASSERT_TRUE(field->game_over);
  const std::vector<Cell> lost = field->cells;
  const std::vector<Cell> before = field->backup_cells;

  field->swapSnapshot();
  EXPECT_TRUE(sameCells(field->cells, before));
  EXPECT_EQ(boardText(*field), (BoardText{"*F...", "..2.*", "..x*.", "*...."}));
  EXPECT_FALSE(field->game_over);
  EXPECT_TRUE(field->backup_game_over);
  EXPECT_FALSE(field->acceptsInput()) << "the pre-loss board is for looking only";
  field->swapSnapshot();
  EXPECT_TRUE(sameCells(field->cells, lost));
  EXPECT_TRUE(sameCells(field->backup_cells, before));
  EXPECT_TRUE(field->game_over);
  EXPECT_FALSE(field->backup_game_over);

  // A new game ends the review.
  field->startNewGame(0, kNoDensity, false, false, false, 2, 0, true);
  EXPECT_FALSE(field->game_over);
  EXPECT_FALSE(field->won);
  EXPECT_FALSE(field->backup_game_over);
  EXPECT_EQ(field->face_state, Normal);
  EXPECT_TRUE(field->acceptsInput());
}

TEST_F(FieldRules, RandomGamesKeepTheCountersTrue) {
  std::mt19937 rng(20240611);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const CellPos sizes[] = {{12, 10}, {16, 12}, {10, 12}, {20, 10}, {12, 12}};
  int wins = 0;
  int losses = 0;
  for (int game = 0; game < 400; ++game) {
    const CellPos size = sizes[game % 5];
    auto field = emptyBoard(size.x, size.y);
    setSeed(static_cast<std::uint32_t>(rng()));
    const int density = pick(0, 3) == 0 ? pick(750, 1500) : kNoDensity;
    field->startNewGame(pick(0, 2), density, pick(0, 1) == 1, pick(0, 1) == 1, pick(0, 1) == 1, pick(0, 2),
                        pick(0, 2), true);
    const int mines = mineTotal(*field);
    SCOPED_TRACE(testing::Message() << "game " << game);
    for (int move = 0; move < 300 && !field->game_over; ++move) {
      const int x = pick(0, field->columns + 1);  // the edges off the board too
      const int y = pick(0, field->rows + 1);
      const int kind = pick(0, 19);
      if (kind < 14) {
        // Mostly a covered safe cell, so that games get won too; otherwise anywhere.
        std::vector<CellPos> safe;
        for (int cx = 1; cx <= field->columns; ++cx) {
          for (int cy = 1; cy <= field->rows; ++cy) {
            const Cell& c = field->cell(cx, cy);
            if (!c.has_mine && c.state != Open && c.state != Flagged) safe.push_back(CellPos{cx, cy});
          }
        }
        const CellPos target =
            kind < 12 && !safe.empty()
                ? safe[static_cast<std::size_t>(pick(0, static_cast<int>(safe.size()) - 1))]
                : CellPos{x, y};
        field->openCell(target.x, target.y);
      } else if (kind < 17) {
        field->toggleMark(x, y);
      } else {
        field->setChordHighlight(x, y);
        field->takeSnapshot();
        field->releaseChord();
      }
      const std::string problems = checkConsistency(*field);
      ASSERT_EQ(problems, "") << "move " << move << PrintedBoard{boardText(*field)};
      ASSERT_EQ(mineTotal(*field), mines);
      if (field->won) {
        for (const Cell& c : field->cells) {
          ASSERT_TRUE(!c.has_mine || c.state == Flagged);
        }
      }
    }
    wins += field->won ? 1 : 0;
    losses += field->game_over && !field->won ? 1 : 0;
    events();
  }
  // The walk must reach both endings, or it would not be testing them.
  EXPECT_GT(wins, 20);
  EXPECT_GT(losses, 20);
}

}  // namespace
}  // namespace orlvane::test
