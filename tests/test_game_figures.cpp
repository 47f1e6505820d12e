// The figures of a finished game on the model alone: which presses count as clicks, the 3BV solved
// at a loss, and how the line after a game reads.
#include "model/game_figures.h"
#include "model/generic_field.h"
#include "support/board_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orlvane::test {
namespace {

// A press counts when it changed the board or the flags, and only then.
TEST(GameFigures, APressCountsAsAClickOnlyWhenItChangedSomething) {
  // Two openings split by a wall of mines; a corner mine beside the left one.
  const BoardText board = {"*..*....", "...*....", "...*....", "...*...."};
  const auto open = [](int x, int y) { return [x, y](GenericField& f) { f.openCell(x, y); }; };
  const auto mark = [](int x, int y) { return [x, y](GenericField& f) { f.toggleMark(x, y); }; };
  const auto chord = [](int x, int y) {
    return [x, y](GenericField& f) {
      f.setChordHighlight(x, y);
      f.releaseChord();
    };
  };
  using Press = std::function<void(GenericField&)>;
  struct Case {
    const char* what;
    std::vector<Press> presses;
    int clicks;
  };
  // (1, 4) opens the left area's zeros and border, leaving (2, 1) and (3, 1) covered; (1, 2) shows 1.
  const Case cases[] = {
      {"an opening click", {open(6, 2)}, 1},
      {"a click on an open cell", {open(6, 2), open(7, 3)}, 1},
      {"a flag put on, taken off and put on again", {mark(1, 1), mark(1, 1), mark(1, 1)}, 3},
      {"a right click on an open cell", {open(6, 2), mark(6, 2)}, 1},
      {"a click on a flag", {mark(1, 1), open(1, 1)}, 1},
      {"a chord that opens, then the same chord with nothing left",
       {open(1, 4), mark(1, 1), chord(1, 2), chord(1, 2)},
       3},
      {"a chord on a covered cell", {chord(8, 4)}, 0},
      {"a chord with too few flags", {open(1, 4), chord(3, 2)}, 1},
      {"a chord that loses on a wrong flag", {open(1, 4), mark(2, 1), chord(1, 2)}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto field = makeGame(board);
    field->clock_running = true;
    field->empty_rows_option = 2;
    for (const Press& press : c.presses) press(*field);
    EXPECT_EQ(field->clicks, c.clicks) << PrintedBoard{boardText(*field)};
  }
}

// The line after a game: its time cut to the hundredth, 3BV per second and efficiency of the 3BV
// solved (all of it on a win), with a first-hundredth win counted as one hundredth.
TEST(GameFigures, TheLineAfterAGame) {
  struct Case {
    GameFigures figures;
    const char* line;
  };
  const Case cases[] = {
      {{8431, {31, 31}, 40, true},
       "8.43 s \xC2\xB7 3BV 31 \xC2\xB7 3.68 3BV/s \xC2\xB7 40 clicks \xC2\xB7 78 %"},
      {{8439, {31, 31}, 40, true},
       "8.43 s \xC2\xB7 3BV 31 \xC2\xB7 3.68 3BV/s \xC2\xB7 40 clicks \xC2\xB7 78 %"},
      {{20000, {31, 17}, 20, false},
       "20.00 s \xC2\xB7 3BV 17/31 \xC2\xB7 0.85 3BV/s \xC2\xB7 20 clicks \xC2\xB7 85 %"},
      {{0, {1, 1}, 1, true}, "0.00 s \xC2\xB7 3BV 1 \xC2\xB7 100.00 3BV/s \xC2\xB7 1 clicks \xC2\xB7 100 %"},
      {{123456789, {5, 0}, 3, false},
       "123456.78 s \xC2\xB7 3BV 0/5 \xC2\xB7 0.00 3BV/s \xC2\xB7 3 clicks \xC2\xB7 0 %"},
  };
  for (const Case& c : cases) EXPECT_EQ(figuresLine(c.figures), c.line);
  EXPECT_EQ(efficiencyPercent(1, 8), 13);  // 12.5 goes up
  EXPECT_EQ(efficiencyPercent(5, 0), 0);
  EXPECT_EQ(hundredths(-5), "0.00");
}

// The 3BV of a finished game: all of it on a win; at a loss, the openings reached and the lone
// numbers opened.
TEST(GameFigures, AFinishedGamesThreeBV) {
  const BoardText board = {"*..*....", "...*....", "...*....", "...*...."};
  auto won = makeGame(board);
  won->clock_running = true;
  won->empty_rows_option = 2;
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 4}, {2, 1}, {3, 1}, {6, 2}})
    won->openCell(x, y);
  ASSERT_TRUE(won->won) << PrintedBoard{boardText(*won)};
  // Two openings and the lone numbers (2, 1) and (3, 1): they touch no zero cell.
  const GameFigures w = figuresOf(*won);
  EXPECT_EQ(w.three_bv.total, 4);
  EXPECT_EQ(w.three_bv.solved, 4);
  EXPECT_EQ(w.clicks, 4);
  EXPECT_TRUE(w.won);

  auto lost = makeGame(board);
  lost->clock_running = true;
  lost->empty_rows_option = 2;
  lost->openCell(1, 4);
  lost->openCell(3, 1);
  lost->openCell(4, 4);
  ASSERT_TRUE(lost->game_over);
  const GameFigures l = figuresOf(*lost);
  EXPECT_EQ(l.three_bv.total, 4);
  EXPECT_EQ(l.three_bv.solved, 2);
  EXPECT_EQ(l.clicks, 3);
  EXPECT_FALSE(l.won);
}

}  // namespace
}  // namespace orlvane::test
