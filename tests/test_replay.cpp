// Replays on the model alone: scripted games recorded, written, read back and played again frame by
// frame; and the texts a reader must refuse.
#include "model/generic_field.h"
#include "model/replay.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace orlvane {
namespace {

// One parameter row: the rules the game is dealt under, and whether the script flips auto flags,
// question marks and the empty-rows option partway through.
struct RulesCase {
  const char* name;
  ReplayRules rules;
  bool change_rules;  // the settings window changes the rules halfway
};

// gtest calls this to print a parameter in failure messages, so a failing row shows its name
// instead of raw bytes.
void PrintTo(const RulesCase& c, std::ostream* os) {
  *os << c.name;
}

// Every row uses a 12 by 10 board with batch on, so only the listed rules differ between rows;
// density keeps its default.
ReplayRules rulesOf(bool hex, int level, bool qmarks, bool auto_flags, bool easy_start, int rows_option,
                    int distribution, bool no_guess) {
  ReplayRules r;
  r.hex = hex;
  r.width = 12;
  r.height = 10;
  r.level = level;
  r.qmarks = qmarks;
  r.auto_flags = auto_flags;
  r.easy_start = easy_start;
  r.empty_rows_option = rows_option;
  r.distribution = distribution;
  r.no_guess = no_guess;
  r.batch = true;
  return r;
}

class ReplayRoundTrip : public ::testing::TestWithParam<RulesCase> {};

// Forty seeds each drive a random script of at most 60 moves; each replay kept is written, read
// back and played again, and its frames must equal those seen while recording.
TEST_P(ReplayRoundTrip, ScriptedGamesPlayBackFrameByFrame) {
  int kept = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    // The recording's own frames: the board after every move that changed it, in order.
    const RulesCase& c = GetParam();
    const ReplayRules& r = c.rules;
    GenericField field(replayGrid(r));
    // Pins the deal to the seed so each run of a row plays the same game; entropySeed is put back
    // once the recording is finished.
    GenericField::seed_source = [seed] { return seed; };
    field.no_guess = r.no_guess;
    field.startNewGame(r.level, r.density, r.qmarks, r.auto_flags, r.easy_start, r.empty_rows_option,
                       r.distribution, r.batch);
    ReplayRecorder recorder;
    recorder.begin(field, r);
    std::vector<std::uint64_t> recorded_frames;  // the board after each move that changed it
    std::mt19937 rng(seed);
    const BoardGrid& grid = field.grid();
    std::uint32_t time = 0;
    const int moves = 60;
    // Stops at game_over so no move is recorded after the end.
    for (int i = 0; i < moves && !field.game_over; ++i) {
      // With 60 moves the switch comes at move 20; the empty-rows option cycles 0, 1, 2, 0.
      if (c.change_rules && i == moves / 3) {
        field.auto_flags = !field.auto_flags;
        field.qmarks = !field.qmarks;
        field.empty_rows_option = (field.empty_rows_option + 1) % 3;
      }
      CellPos p{};
      // Draws from the columns by rows box and retries until isInside accepts, since that box may
      // hold positions that are not cells of the grid.
      do {
        p = CellPos{static_cast<int>(rng() % grid.columns) + 1, static_cast<int>(rng() % grid.rows) + 1};
      } while (!grid.isInside(p.x, p.y));
      // Each move comes 100 to 999 ms after the last, so times rise strictly, as the reader
      // requires.
      time += 100 + rng() % 900;
      // Three draws in ten mark, two chord and five open.
      const unsigned kind = rng() % 10;
      ReplayAction action = ReplayAction::Open;
      const std::uint64_t before = boardDigest(field);
      if (kind < 3) {
        action = ReplayAction::Mark;
        field.toggleMark(p.x, p.y);
      } else if (kind < 5) {
        action = ReplayAction::Chord;
        field.setChordHighlight(p.x, p.y);
        field.takeSnapshot();
        field.releaseChord();
      } else {
        field.openCell(p.x, p.y);
      }
      recorder.record(field, action, p, CellPos{p.x * 16 + 4, p.y * 16 + 60}, time);
      const std::uint64_t after = boardDigest(field);
      // Only moves that changed the digest make a frame, as the recorder keeps only such moves.
      if (after != before) {
        recorded_frames.push_back(after);
      }
    }
    // A game neither won nor over when the script runs out is recorded as cut short.
    const ReplayOutcome outcome =
        field.won ? ReplayOutcome::Won : (field.game_over ? ReplayOutcome::Lost : ReplayOutcome::CutShort);
    // The end time lies 50 ms past the last move, after every event time.
    const Replay replay = recorder.finish(outcome, time + 50);
    GenericField::seed_source = &GenericField::entropySeed;
    if (replay.mines.empty()) {
      continue;  // no opening click in this script: nothing to keep
    }
    // kept counts replays actually checked; more than 30 of the 40 seeds must reach an opening
    // click, so the test cannot pass with almost nothing tested.
    ++kept;

    // Written and read back, it is the same replay.
    Replay read;
    std::string error;
    // The text is printed on failure so the line the reader refused can be seen.
    ASSERT_TRUE(replayFromText(replayToText(replay), read, error)) << error << "\n" << replayToText(replay);
    EXPECT_EQ(read.rules, replay.rules);
    EXPECT_EQ(read.mines, replay.mines);
    EXPECT_EQ(read.events, replay.events);
    EXPECT_EQ(read.outcome, replay.outcome);
    EXPECT_EQ(read.end_ms, replay.end_ms);
    EXPECT_EQ(read.final_board, replay.final_board);

    // Played again, every frame shows the board the game showed after the same move.
    std::vector<std::uint64_t> played;
    {
      // Built as the game builds a field for these rules: the no-guess deal must stay off.
      GenericField again(replayGrid(read.rules));
      // No seed is pinned for this field: the board it reaches must follow from the replay itself.
      again.no_guess = read.rules.no_guess;
      again.easy_start = read.rules.easy_start;
      startReplay(again, read);
      std::uint64_t last = boardDigest(again);
      for (const ReplayEvent& e : read.events) {
        applyReplayEvent(again, e);
        const std::uint64_t now = boardDigest(again);
        // Rules events change settings, not the board, so they make no frame and need not change
        // the digest; every other event must.
        if (e.action != ReplayAction::Rules) {
          EXPECT_NE(now, last) << "seed " << seed << ": a recorded move that changed nothing";
          played.push_back(now);
        }
        last = now;
      }
    }
    EXPECT_EQ(played, recorded_frames) << "seed " << seed;
    // Beyond matching frames, the replay's events must lead to its recorded end; the reader test
    // shows this failing once a move is removed.
    EXPECT_TRUE(verifyReplay(read, error)) << "seed " << seed << ": " << error;
  }
  EXPECT_GT(kept, 30);
}

// The last argument names each test after its row's name, so those names must stay unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReplayRoundTrip,
    ::testing::Values(RulesCase{"SquarePlain", rulesOf(false, 1, false, false, false, 2, 0, false), false},
                      RulesCase{"SquareEasyAutoLines", rulesOf(false, 2, true, true, true, 1, 1, false),
                                false},
                      RulesCase{"SquareSafeMarks", rulesOf(false, 1, true, false, true, 0, 2, false), true},
                      RulesCase{"SquareNoGuess", rulesOf(false, 1, false, true, false, 0, 0, true), false},
                      RulesCase{"HexEasy", rulesOf(true, 1, true, true, true, 2, 0, false), true},
                      RulesCase{"HexNoGuess", rulesOf(true, 0, false, false, false, 2, 0, true), false}),
    [](const ::testing::TestParamInfo<RulesCase>& info) { return std::string(info.param.name); });

// A short won game on a small board, for the reader's cases.
Replay wonGame() {
  // Level 0 with easy start and auto flags; seed 7 fixes the deal, so the text the reader cases
  // cut and edit is the same on every run.
  const ReplayRules r = rulesOf(false, 0, false, true, true, 2, 0, false);
  GenericField field(replayGrid(r));
  GenericField::seed_source = [] { return 7u; };
  field.startNewGame(r.level, r.density, r.qmarks, r.auto_flags, r.easy_start, r.empty_rows_option,
                     r.distribution, r.batch);
  ReplayRecorder recorder;
  recorder.begin(field, r);
  // Opens every safe cell in column order.
  std::uint32_t time = 0;
  // The first click, at time 0, deals the board.
  field.openCell(6, 5);
  recorder.record(field, ReplayAction::Open, CellPos{6, 5}, CellPos{100, 140}, time);
  // Then every closed safe cell is opened column by column; cells a cascade already opened are
  // skipped, so each record is a move that changed the board.
  for (int x = 1; x <= field.columnsOnBoard() && !field.game_over; ++x) {
    for (int y = 1; y <= field.rows && !field.game_over; ++y) {
      if (field.cell(x, y).has_mine || field.cell(x, y).state == Open) continue;
      // 250 ms apart, so times rise strictly after the first open at 0.
      time += 250;
      field.openCell(x, y);
      recorder.record(field, ReplayAction::Open, CellPos{x, y}, CellPos{x * 16, y * 16 + 55}, time);
    }
  }
  GenericField::seed_source = &GenericField::entropySeed;
  EXPECT_TRUE(field.won);
  return recorder.finish(ReplayOutcome::Won, time);
}

// Each case changes one spot of a valid text and expects the reader to refuse it with an error
// containing the given reason.
TEST(ReplayReader, RefusesDamagedCutAndLaterVersions) {
  const std::string good = replayToText(wonGame());
  Replay replay;
  std::string error;
  ASSERT_TRUE(replayFromText(good, replay, error)) << error;
  ASSERT_TRUE(verifyReplay(replay, error)) << error;
  // Each search finds the newline before a line and steps past it, so the offsets point at the
  // start of the mines line, the first open move and the end line.
  const std::size_t mines_at = good.find("\nmines ") + 1;
  const std::size_t first_move = good.find("\no ") + 1;
  const std::size_t end_at = good.find("\nend ") + 1;
  auto replaced = [&](std::size_t at, std::size_t length, const std::string& with) {
    std::string text = good;
    text.replace(at, length, with);
    return text;
  };
  const struct {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      {"later version", replaced(0, good.find('\n'), "orlvane replay 2"), "later version"},
      {"not a replay", "hello\n", "not an Orlvane replay"},
      {"empty", "", "cut short"},
      {"cut before the end", good.substr(0, end_at), "no end line"},
      {"cut in the layout", good.substr(0, mines_at + 20), "no layout"},
      {"a mine too many", replaced(good.find(' ', mines_at + 6) + 1, 1, "f"), "mine"},
      {"a move off the board",
       replaced(first_move, good.find('\n', first_move) - first_move, "o 0 40 40 1 1"), "damaged move"},
      {"an unknown move", replaced(first_move, 1, "z"), "damaged move"},
      {"time running back", replaced(first_move, 3, "o 999999"), "damaged move"},
      {"text after the end", good + "o 1 1 1 1 1\n", "after the end"},
      {"board out of range",
       replaced(good.find("board "), good.find('\n', good.find("board ")) - good.find("board "),
                "board square 99 10"),
       "no board"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared every time so a reason left by an earlier case cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(replayFromText(c.text, replay, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // A replay that reads well but whose moves were changed does not reproduce its end.
  std::string tampered = good;
  // Searching back from just before the end line finds the last move; removing that line whole
  // leaves text the reader still accepts, but its moves no longer reach the recorded board.
  const std::size_t last_move = good.rfind("\no ", end_at - 2) + 1;
  tampered.erase(last_move, good.find('\n', last_move) + 1 - last_move);
  ASSERT_TRUE(replayFromText(tampered, replay, error)) << error;
  EXPECT_FALSE(verifyReplay(replay, error));
  EXPECT_NE(error.find("do not lead"), std::string::npos) << error;
}

// A no-guess deal on seed 11: moves that change nothing must be dropped, and the stored layout
// must be the one the first opening click lays.
TEST(ReplayRecorder, KeepsOnlyMovesThatChangeTheBoardAndTheLayoutOfTheDeal) {
  const ReplayRules r = rulesOf(false, 1, false, false, false, 2, 0, /*no_guess=*/true);
  GenericField field(replayGrid(r));
  GenericField::seed_source = [] { return 11u; };
  field.no_guess = true;
  field.startNewGame(r.level, r.density, r.qmarks, r.auto_flags, r.easy_start, r.empty_rows_option,
                     r.distribution, r.batch);
  ReplayRecorder recorder;
  recorder.begin(field, r);
  field.toggleMark(1, 1);  // a flag before the first click is a move
  recorder.record(field, ReplayAction::Mark, CellPos{1, 1}, CellPos{}, 0);
  field.openCell(1, 1);  // on the flag: nothing
  recorder.record(field, ReplayAction::Open, CellPos{1, 1}, CellPos{}, 0);
  // A flag alone does not start the recording; only the opening click does.
  EXPECT_FALSE(recorder.started());
  // The mines as placed before the first open, column by column, to compare with the stored
  // layout.
  std::vector<char> before;
  for (int x = 1; x <= 12; ++x) {
    for (int y = 1; y <= 10; ++y) before.push_back(field.cell(x, y).has_mine);
  }
  field.openCell(6, 5);  // the no-guess deal lays the mines again
  recorder.record(field, ReplayAction::Open, CellPos{6, 5}, CellPos{}, 0);
  EXPECT_TRUE(recorder.started());
  const Replay replay = recorder.finish(ReplayOutcome::CutShort, 900);
  GenericField::seed_source = &GenericField::entropySeed;
  // The flag and the open at 6,5 are kept; the open on the flag changed nothing and is gone.
  ASSERT_EQ(replay.events.size(), 2u);
  EXPECT_EQ(replay.events[0].action, ReplayAction::Mark);
  EXPECT_EQ(replay.events[1].action, ReplayAction::Open);
  EXPECT_NE(replay.mines, before) << "the layout must be the deal's, not the placeholder's";
  std::string error;
  // The stored layout with its two events must reproduce the recorded end.
  EXPECT_TRUE(verifyReplay(replay, error)) << error;
}

}  // namespace
}  // namespace orlvane
