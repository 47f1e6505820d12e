// Tests for the best times and statistics: what makes a kind, the table's order, the file's round
// trip, its hostile lines, and the wins that enter the table or do not.
#include "settings/records.h"

#include "settings/options.h"
#include "support/config_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace orlvane {
namespace {

namespace fs = std::filesystem;

using test::readFile;
using test::writeFile;

// Truncates each kept time to whole seconds by integer division, in table order, so 8431 ms and
// 8009 ms both read as 8; the tests compare rank order this way, not exact milliseconds.
std::vector<int> seconds(const KindRecords& k) {
  std::vector<int> out;
  for (const BestTime& t : k.best) out.push_back(static_cast<int>(t.ms / 1000));
  return out;
}

// Every one-field change from the base must give a key that no earlier kind produced, so two
// settings that make different puzzles never share a table.
TEST(RecordsKind, EveryFieldThatChangesThePuzzleMakesAnotherKind) {
  GameKind base;
  base.width = 30;
  base.height = 16;
  base.mines = 99;
  base.empty_rows_option = 0;
  EXPECT_EQ(kindKey(base),
            "square 30x16 mines=99 easy_start=0 no_guess=0 auto_flags=0 distribution=0 lines=0");

  // A plain function pointer is enough because every change below is a lambda that captures
  // nothing.
  struct Case {
    const char* what;
    void (*change)(GameKind&);
  };
  const Case cases[] = {
      {"shape", [](GameKind& k) { k.hex = true; }},
      {"width", [](GameKind& k) { k.width = 16; }},
      {"height", [](GameKind& k) { k.height = 30; }},
      {"mines", [](GameKind& k) { k.mines = 98; }},
      {"easy start", [](GameKind& k) { k.easy_start = true; }},
      {"no guessing", [](GameKind& k) { k.no_guess = true; }},
      {"automatic flags", [](GameKind& k) { k.auto_flags = true; }},
      {"distribution 1", [](GameKind& k) { k.distribution = 1; }},
      {"distribution 2", [](GameKind& k) { k.distribution = 2; }},
      {"completed lines opened", [](GameKind& k) { k.empty_rows_option = 1; }},
      {"completed lines left", [](GameKind& k) { k.empty_rows_option = 2; }},
  };
  // The set starts with the base key, so a change that leaves the key as it was fails the insert,
  // whose second member is false on a duplicate.
  std::set<std::string> keys{kindKey(base)};
  for (const Case& c : cases) {
    GameKind k = base;
    c.change(k);
    EXPECT_TRUE(keys.insert(kindKey(k)).second) << c.what << " shares a key: " << kindKey(k);
  }

  // The hexagonal board reads neither the line rule nor the distribution: its kinds name neither.
  GameKind hex = base;
  // The hexagonal key drops the distribution and line fields; the next check shows that setting
  // them to other values still gives the very same key.
  hex.hex = true;
  hex.width = 19;
  hex.height = 10;
  hex.mines = 33;
  EXPECT_EQ(kindKey(hex), "hexagonal 19x10 mines=33 easy_start=0 no_guess=0 auto_flags=0");
  GameKind hex_other = hex;
  hex_other.empty_rows_option = 1;
  hex_other.distribution = 2;
  EXPECT_EQ(kindKey(hex_other), kindKey(hex));
}

// currentKindKey turns an old hexagonal name whose width C counted column pairs into 2C - 1
// columns (10 to 19, 17 to 33, 7 to 13, 25 to 49) and drops the two rules the board never read.
// Names that do not match that exact old form (width 0, easy_start=3, a missing or reordered
// field, a square board, free text) come back unchanged.
TEST(RecordsKind, OlderNamesOfTheHexagonalBoardBecomeTodaysAndNoOtherNameChanges) {
  struct Case {
    const char* old_key;
    const char* key;
  };
  const Case cases[] = {
      // Column pairs C were the width: the board showed 2C - 1 columns.
      {"hexagonal 10x10 mines=33 easy_start=1 no_guess=0 auto_flags=0 distribution=0 lines=2",
       "hexagonal 19x10 mines=33 easy_start=1 no_guess=0 auto_flags=0"},
      {"hexagonal 17x20 mines=132 easy_start=0 no_guess=1 auto_flags=1 distribution=0 lines=2",
       "hexagonal 33x20 mines=132 easy_start=0 no_guess=1 auto_flags=1"},
      {"hexagonal 7x10 mines=20 easy_start=1 no_guess=1 auto_flags=0 distribution=0 lines=2",
       "hexagonal 13x10 mines=20 easy_start=1 no_guess=1 auto_flags=0"},
      {"hexagonal 25x40 mines=480 easy_start=0 no_guess=0 auto_flags=0 distribution=0 lines=2",
       "hexagonal 49x40 mines=480 easy_start=0 no_guess=0 auto_flags=0"},
      // A hand-edited rule the board never read names the same board.
      {"hexagonal 10x10 mines=33 easy_start=1 no_guess=0 auto_flags=0 distribution=2 lines=0",
       "hexagonal 19x10 mines=33 easy_start=1 no_guess=0 auto_flags=0"},
      // Today's names, and names that are no older kind, stay as they are.
      {"hexagonal 19x10 mines=33 easy_start=1 no_guess=0 auto_flags=0",
       "hexagonal 19x10 mines=33 easy_start=1 no_guess=0 auto_flags=0"},
      {"square 20x10 mines=44 easy_start=1 no_guess=0 auto_flags=0 distribution=1 lines=0",
       "square 20x10 mines=44 easy_start=1 no_guess=0 auto_flags=0 distribution=1 lines=0"},
      {"hexagonal 0x10 mines=1 easy_start=1 no_guess=0 auto_flags=0 distribution=0 lines=2",
       "hexagonal 0x10 mines=1 easy_start=1 no_guess=0 auto_flags=0 distribution=0 lines=2"},
      {"hexagonal 10x10 mines=33 easy_start=3 no_guess=0 auto_flags=0 distribution=0 lines=2",
       "hexagonal 10x10 mines=33 easy_start=3 no_guess=0 auto_flags=0 distribution=0 lines=2"},
      {"hexagonal 10x10 mines=33 easy_start=1 no_guess=0 auto_flags=0 distribution=0",
       "hexagonal 10x10 mines=33 easy_start=1 no_guess=0 auto_flags=0 distribution=0"},
      {"hexagonal 10x10 mines=33 easy_start=1 no_guess=0 auto_flags=0 lines=2 distribution=0",
       "hexagonal 10x10 mines=33 easy_start=1 no_guess=0 auto_flags=0 lines=2 distribution=0"},
      {"a kind from a later version", "a kind from a later version"},
  };
  // Each case checks the mapping and then the file path: a section under the old name is found and
  // written under the new one.
  for (const Case& c : cases) {
    EXPECT_EQ(currentKindKey(c.old_key), c.key) << c.old_key;
    // A file that names it is read under the new name, and written so.
    const RecordBook book = RecordBook::fromText("[" + std::string(c.old_key) + "]\nplayed = 4\nwon = 1\n");
    ASSERT_NE(book.find(c.key), nullptr) << c.old_key;
    EXPECT_EQ(book.find(c.key)->played, 4u);
    EXPECT_NE(book.toText().find("[" + std::string(c.key) + "]\nplayed = 4\n"), std::string::npos)
        << book.toText();
    // When the name is unchanged the old and new lookups are the same, so absence can only be
    // checked for renamed keys.
    if (std::string(c.old_key) != c.key) {
      EXPECT_EQ(book.find(c.old_key), nullptr) << c.old_key;
    }
  }
}

// All three hexagonal sections map to one kind and are summed: played 9 + 5 + 2 = 16, won 6 + 3 +
// 2 = 11, best_streak takes the largest (5). Twelve times compete for ten places, so the 54 and 55
// second times fall out.
TEST(RecordsFile, SectionsThatNowNameOneBoardAreMergedKeepingEveryRecord) {
  // An old section, today's section of the same board (a newer version played it too), and a
  // hand-edited old one; then a square section that stays apart.
  const std::string text =
      "[hexagonal 10x10 mines=33 easy_start=1 no_guess=0 auto_flags=0 distribution=0 lines=2]\n"
      "played = 9\n"
      "won = 6\n"
      "streak = 4\n"
      "best_streak = 5\n"
      "time = 30 2026-01-05\n"
      "time = 31 2026-01-01\n"
      "time = 50 2026-01-01\n"
      "time = 51 2026-01-01\n"
      "time = 52 2026-01-01\n"
      "time = 53 2026-01-01\n"
      "note = the old section's\n"
      "[hexagonal 19x10 mines=33 easy_start=1 no_guess=0 auto_flags=0]\n"
      "played = 5\n"
      "won = 3\n"
      "streak = 2\n"
      "best_streak = 3\n"
      "time = 29 2026-02-01\n"
      "time = 30 2026-02-01\n"
      "time = 40 2026-02-01\n"
      "time = 54 2026-02-01\n"
      "time = 55 2026-02-01\n"
      "note = today's section's\n"
      "[hexagonal 10x10 mines=33 easy_start=1 no_guess=0 auto_flags=0 distribution=1 lines=0]\n"
      "played = 2\n"
      "won = 2\n"
      "streak = 2\n"
      "best_streak = 2\n"
      "time = 30 2026-01-02\n"
      "[square 10x10 mines=21 easy_start=1 no_guess=0 auto_flags=0 distribution=0 lines=2]\n"
      "played = 1\n";
  RecordsReadReport report;
  const RecordBook book = RecordBook::fromText(text, &report);
  // Merging sections is not a rejection, so the report stays empty.
  EXPECT_EQ(report.rejected, 0u);
  const KindRecords* k = book.find("hexagonal 19x10 mines=33 easy_start=1 no_guess=0 auto_flags=0");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->played, 16u);
  EXPECT_EQ(k->won, 11u);
  EXPECT_EQ(k->best_streak, 5u);
  // The three streaks are 4, 2 and 2; taking the largest would claim a run that only one of the
  // sections made.
  EXPECT_EQ(k->streak, 2u) << "the smaller: never a run of wins the player did not make";
  // The ten best of all twelve, equal times by date.
  EXPECT_EQ(seconds(*k), (std::vector<int>{29, 30, 30, 30, 31, 40, 50, 51, 52, 53}));
  std::vector<std::string> dates;
  // best[0] is the 29 second time, so places 1 to 3 hold the three 30 second times, which must
  // come out ordered by date, earliest first.
  for (std::size_t i = 1; i <= 3; ++i) dates.push_back(k->best[i].date);
  EXPECT_EQ(dates, (std::vector<std::string>{"2026-01-02", "2026-01-05", "2026-02-01"}));
  // Only the two note lines are unknown; the third section has none to add.
  EXPECT_EQ(k->other_lines.size(), 2u);
  const KindRecords* square =
      book.find("square 10x10 mines=21 easy_start=1 no_guess=0 auto_flags=0 distribution=0 lines=2");
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->played, 1u);

  const std::string written = book.toText();
  // No section under an old name is written back: neither the old section's counts nor any old
  // hexagonal header survive.
  EXPECT_EQ(written.find("distribution=0 lines=2]\nplayed = 9"), std::string::npos) << written;
  EXPECT_EQ(written.find("[hexagonal 10x10"), std::string::npos) << written;
  for (const char* kept : {"note = the old section's\n", "note = today's section's\n"}) {
    EXPECT_NE(written.find(kept), std::string::npos) << kept;
  }
  // Reading what was written and writing it again must give the same text, so a merge happens once
  // and not on every save.
  EXPECT_EQ(RecordBook::fromText(written).toText(), written);
}

// placeFor predicts the 1-based place a time would take and recordWin returns the place it took; 0
// means the time stays out. With the full table of 10 to 19 seconds, 18 s on a later date goes
// below the existing 18 and takes place 10, pushing 19 out, while 19 s on a later date ranks below
// the tenth and stays out.
TEST(RecordsTable, TimesRankFastestFirstAndEqualTimesByDate) {
  struct Case {
    const char* what;
    std::vector<BestTime> before;
    BestTime time;
    std::size_t place;  // 0: stays out
  };
  std::vector<BestTime> full;
  for (int i = 0; i < 10; ++i) full.push_back({(10 + i) * 1000, "2026-01-01"});
  const Case cases[] = {
      {"first time of a kind", {}, {50000, "2026-05-05"}, 1},
      {"faster than all", {{20000, "2026-01-01"}, {30000, "2026-01-01"}}, {5000, "2026-05-05"}, 1},
      {"between", {{20000, "2026-01-01"}, {30000, "2026-01-01"}}, {25000, "2026-05-05"}, 2},
      {"equal time, later date: below",
       {{20000, "2026-01-01"}, {30000, "2026-01-01"}},
       {20000, "2026-05-05"},
       2},
      {"equal time, earlier date: above",
       {{20000, "2026-06-01"}, {30000, "2026-01-01"}},
       {20000, "2026-05-05"},
       1},
      {"equal time and date: below the one already there", {{20000, "2026-05-05"}}, {20000, "2026-05-05"}, 2},
      {"full table, faster than the tenth", full, {18000, "2026-05-05"}, 10},
      {"full table, equal to the tenth on a later day", full, {19000, "2026-05-05"}, 0},
      {"full table, slower than all", full, {100000, "2026-05-05"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordBook book;
    // Timed wins are the only way the table is filled here, so each case starts from what
    // recordWin itself builds.
    for (const BestTime& t : c.before) book.recordWin("k", t, true);
    // An empty record stands in for a kind not yet in the book, so placeFor can be asked before
    // the first win.
    const KindRecords none;
    const KindRecords& before = book.find("k") ? *book.find("k") : none;
    const std::vector<int> old_times = seconds(before);
    EXPECT_EQ(before.placeFor(c.time), c.place);
    EXPECT_EQ(book.recordWin("k", c.time, true), c.place);
    const KindRecords& k = *book.find("k");
    // The table grows by one entry per win until it holds kBestTimesKept.
    ASSERT_EQ(k.best.size(), std::min<std::size_t>(c.before.size() + 1, kBestTimesKept));
    // Neighbouring entries are checked pairwise: no entry may rank before the one above it.
    for (std::size_t i = 1; i < k.best.size(); ++i) EXPECT_FALSE(ranksBefore(k.best[i], k.best[i - 1])) << i;
    if (c.place != 0) {
      // The returned place is 1-based, so the entry sits at index place - 1.
      EXPECT_EQ(k.best[c.place - 1].ms, c.time.ms);
      EXPECT_EQ(k.best[c.place - 1].date, c.time.date);
    } else {
      // A time that stays out must leave the table exactly as it was.
      EXPECT_EQ(seconds(k), old_times);
    }
  }
}

// Two timed wins, a loss, a helped win and a timed win: the loss resets the streak, the helped win
// restarts it at 1 and the last win makes it 2.
TEST(RecordsTable, CountsAndStreaksFollowWinsLossesAndHelpedWins) {
  RecordBook book;
  book.recordWin("k", {40000, "2026-01-01"}, true);
  book.recordWin("k", {30000, "2026-01-02"}, true);
  book.recordLoss("k");
  // A helped win counts as played and won, and continues the streak, but its time stays out
  // however fast it was.
  EXPECT_EQ(book.recordWin("k", {1000, "2026-01-03"}, /*timed=*/false), 0u);
  book.recordWin("k", {50000, "2026-01-04"}, true);
  const KindRecords& k = *book.find("k");
  EXPECT_EQ(k.played, 5u);
  EXPECT_EQ(k.won, 4u);
  EXPECT_EQ(k.streak, 2u);
  EXPECT_EQ(k.best_streak, 2u);
  // Only the three timed wins rank: 30, 40 and 50 seconds, the helped 1 s absent.
  EXPECT_EQ(seconds(k), (std::vector<int>{30, 40, 50}));
  EXPECT_EQ(book.find("other"), nullptr);  // the kinds keep apart

  // The third win in a row lifts best_streak to 3; the loss after it zeroes the streak but leaves
  // the best run.
  book.recordWin("k", {60000, "2026-01-05"}, true);
  EXPECT_EQ(book.find("k")->best_streak, 3u);
  book.recordLoss("k");
  EXPECT_EQ(book.find("k")->streak, 0u);
  EXPECT_EQ(book.find("k")->best_streak, 3u);
}

// Lines the reader does not know (a comment, a preamble setting, an average, a whole section of an
// unknown kind and its colour) are kept and written back in place.
TEST(RecordsFile, TextReadsBackTheSameAndKeepsLinesItDoesNotKnow) {
  const std::string text =
      "; written by hand\n"
      "future_option = 7\n"
      "[square 9x9 mines=10 easy_start=0 no_guess=0 auto_flags=0 distribution=0 lines=0]\n"
      "won = 2\n"
      "played = 3\n"
      "time = 45 2026-02-01\n"
      "time = 12 2026-03-01\n"
      "average = 28.5\n"
      "streak = 1\n"
      "best_streak = 2\n"
      "[a kind from a later version]\n"
      "played = 1\n"
      "colour = green\n";
  RecordsReadReport report;
  const RecordBook book = RecordBook::fromText(text, &report);
  EXPECT_EQ(report.rejected, 0u) << (report.first_rejected.empty() ? "" : report.first_rejected[0]);
  const KindRecords* k =
      book.find("square 9x9 mines=10 easy_start=0 no_guess=0 auto_flags=0 distribution=0 lines=0");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->played, 3u);
  EXPECT_EQ(k->won, 2u);
  EXPECT_EQ(k->streak, 1u);
  EXPECT_EQ(k->best_streak, 2u);
  // Times are stored in rank order, not file order: the 12 s line comes second in the file but
  // ranks first, and its date goes with it.
  EXPECT_EQ(seconds(*k), (std::vector<int>{12, 45}));
  EXPECT_EQ(k->best[0].date, "2026-03-01");

  const std::string written = book.toText();
  for (const char* kept :
       {"; written by hand\n", "future_option = 7\n", "average = 28.5\n", "colour = green\n"}) {
    EXPECT_NE(written.find(kept), std::string::npos) << kept;
  }
  // Unknown lines stay in their section, the preamble's above every section.
  EXPECT_LT(written.find("future_option"), written.find('['));
  EXPECT_GT(written.find("colour = green"), written.find("[a kind from a later version]"));
  const std::size_t square = written.find("[square 9x9");
  EXPECT_GT(written.find("average"), square);
  EXPECT_LT(written.find("average"), written.find('[', square + 1));
  // A second round changes nothing.
  EXPECT_EQ(RecordBook::fromText(written).toText(), written);
}

// Times are kept to the millisecond with their 3BV and clicks; times of older files (whole seconds)
// are read, rank with the new ones and are written back as they were; the table ranks to the
// hundredth, as it shows them.
TEST(RecordsFile, PreciseTimesBesideOldWholeSeconds) {
  // A file of whole-second times; the two new wins carry milliseconds, 3BV, clicks and a
  // last-played timestamp.
  const std::string old_file =
      "[k]\nplayed = 3\nwon = 3\nstreak = 3\nbest_streak = 3\ntime = 8 2026-12-01\ntime = 9 2026-12-02\n";
  RecordBook book = RecordBook::fromText(old_file);
  book.recordWin("k", BestTime{8431, "2026-12-18", 31, 40}, true, "2026-12-18T09:30:00");
  book.recordWin("k", BestTime{8009, "2026-12-18", 30, 33}, true, "2026-12-18T09:31:00");
  const std::string written = book.toText();
  // The old 8 s is 8000 ms and ties 8009 ms to the hundredth, so the earlier date ranks first; old
  // lines keep their whole-second form while new ones get three decimals and their figures. Only
  // the later timestamp is written as last_played.
  EXPECT_NE(written.find("last_played = 2026-12-18T09:31:00\n"
                         "time = 8 2026-12-01\n"
                         "time = 8.009 2026-12-18 3bv=30 clicks=33\n"
                         "time = 8.431 2026-12-18 3bv=31 clicks=40\n"
                         "time = 9 2026-12-02\n"),
            std::string::npos)
      << written;
  const RecordBook again = RecordBook::fromText(written);
  // A mixed file must read back and write the same text.
  EXPECT_EQ(again.toText(), written);
  const KindRecords& k = *again.find("k");
  ASSERT_EQ(k.best.size(), 4u);
  EXPECT_EQ(k.best[2].ms, 8431);
  EXPECT_EQ(k.best[2].three_bv, 31);
  EXPECT_EQ(k.best[2].clicks, 40);
  // Old whole-second lines have no 3BV; it reads as 0.
  EXPECT_EQ(k.best[0].three_bv, 0);  // an old time has none

  // 8.009 and 8.000 tie on the hundredth: the earlier date ranks first; 8.011 is a hundredth slower.
  KindRecords table;
  table.enter(BestTime{8011, "2026-01-01", 1, 1});
  table.enter(BestTime{8009, "2026-01-02", 1, 1});
  table.enter(BestTime{8000, "2026-01-03"});
  ASSERT_EQ(table.best.size(), 3u);
  EXPECT_EQ(table.best[0].ms, 8009);
  EXPECT_EQ(table.best[1].ms, 8000);
  EXPECT_EQ(table.best[2].ms, 8011);
}

// The list of kinds: the last played first, kinds of older files (never dated) after them by name,
// and a kind just reset left out.
TEST(RecordsFile, KindsInTheOrderTheyWereLastPlayed) {
  // The book is written and read back before listing, so the order comes from what the file keeps:
  // latest timestamp first whatever order the games were recorded in, then the undated kinds by
  // name ("old a" before "old b" though the file lists b first), and the reset kind not at all.
  RecordBook book = RecordBook::fromText("[old b]\nplayed = 1\n[old a]\nplayed = 2\n");
  book.recordLoss("early", "2026-12-01T10:00:00");
  book.recordWin("late", BestTime{5000, "2026-12-02", 3, 3}, true, "2026-12-02T09:00:00");
  book.recordLoss("middle", "2026-12-01T23:59:59");
  book.recordLoss("gone", "2026-12-03T00:00:00");
  book.reset("gone");
  std::vector<std::string> order;
  for (const auto& [key, records] : RecordBook::fromText(book.toText()).recentKinds()) order.push_back(key);
  EXPECT_EQ(order, (std::vector<std::string>{"late", "middle", "early", "old a", "old b"}));
}

// Section names this version writes are read back as their kind; anything else names none.
TEST(RecordsKind, ANameIsReadBackAsItsKind) {
  GameKind square{false, 30, 16, 99, true, true, false, 1, 0};
  GameKind hex{true, 19, 10, 33, false, false, true, 0, 2};
  for (const GameKind& kind : {square, hex}) {
    // Each written key must parse into a kind whose own key is the same text.
    const std::optional<GameKind> back = kindFromKey(kindKey(kind));
    ASSERT_TRUE(back.has_value()) << kindKey(kind);
    EXPECT_EQ(kindKey(*back), kindKey(kind));
  }
  // Rejected: empty or free text, too few fields, a zero-padded width, easy_start=2 and the old
  // hexagonal form, which only currentKindKey turns into a kind.
  for (const char* other :
       {"", "k", "square 30x16 mines=99", "hexagonal 19x10 mines=33 easy_start=1 no_guess=0",
        "square 030x16 mines=99 easy_start=1 no_guess=0 auto_flags=0 distribution=0 lines=0",
        "square 30x16 mines=99 easy_start=2 no_guess=0 auto_flags=0 distribution=0 lines=0",
        "hexagonal 10x10 mines=33 easy_start=1 no_guess=0 auto_flags=0 distribution=0 lines=2"}) {
    EXPECT_FALSE(kindFromKey(other).has_value()) << other;
  }
}

// Each bad line sits between good ones; it alone is rejected and named with its line number and a
// reason, while the lines around it still count.
TEST(RecordsFile, EachHostileLineCostsItselfAlone) {
  struct Case {
    const char* line;
    const char* reason;  // a part of the report
  };
  const Case bad[] = {
      {"played 3", "no \"=\""},
      {"played = -1", "count"},
      {"played = 1e3", "count"},
      {"played = 99999999999999999999999", "count"},
      {"won = 1000000000000", "count"},
      {"streak = ", "count"},
      {"time = 100000 2026-01-01", "time"},
      {"time = 12", "time"},
      {"time = 12 2026-13-01", "time"},
      {"time = 12 yesterday", "time"},
      {"time = -3 2026-01-01", "time"},
      {"time = 12.5 2026-01-01 3bv=4 clicks=5", "time"},  // thousandths, three digits
      {"time = 12.500 2026-01-01", "time"},               // and with the figures
      {"time = 12.500 2026-01-01 3bv=4", "time"},
      {"time = 12.500 2026-01-01 clicks=5 3bv=4", "time"},
      {"time = 12.500 2026-01-01 3bv=4 clicks=x", "time"},
      {"time = 99999.1000 2026-01-01 3bv=4 clicks=5", "time"},
      {"last_played = 2026-01-01 10:00:00", "last_played"},
      {"last_played = 2026-01-01T24:00:00", "last_played"},
      {"= 4", "no name"},
      {"played = 9", "twice"},  // after the good "played = 2" below
  };
  const std::string section = "[k]\nplayed = 2\n";
  for (const Case& c : bad) {
    SCOPED_TRACE(c.line);
    const std::string text = section + c.line + "\nwon = 1\ntime = 30 2026-01-01\n";
    RecordsReadReport report;
    const RecordBook book = RecordBook::fromText(text, &report);
    ASSERT_EQ(report.rejected, 1u);
    // rfind with position 0 tests that the reason starts with the line number.
    EXPECT_EQ(report.first_rejected[0].rfind("line 3: ", 0), 0u) << report.first_rejected[0];
    EXPECT_NE(report.first_rejected[0].find(c.reason), std::string::npos) << report.first_rejected[0];
    const KindRecords* k = book.find("k");
    ASSERT_NE(k, nullptr);
    // The last case repeats played; the first value, 2, stands and the second is the one rejected.
    EXPECT_EQ(k->played, 2u);
    EXPECT_EQ(k->won, 1u);
    EXPECT_EQ(seconds(*k), std::vector<int>{30});
    // A rejected line is dropped from the text written back.
    EXPECT_EQ(book.toText().find("\n" + std::string(c.line) + "\n"), std::string::npos)
        << "a thrown-away line is not written back";
  }

  // A section name that is no kind takes its lines with it, and only them.
  RecordsReadReport report;
  // A header with an escape byte and a 300-character header are both refused, and each takes its
  // one following line: two headers plus two lines make four rejections, while the good section
  // after them is read.
  const RecordBook book = RecordBook::fromText(
      std::string("[bad\x1b name]\nplayed = 5\n[") + std::string(300, 'x') + "]\nwon = 1\n[k]\nplayed = 1\n",
      &report);
  EXPECT_EQ(report.rejected, 4u);
  ASSERT_NE(book.find("k"), nullptr);
  EXPECT_EQ(book.find("k")->played, 1u);
  // The control byte is shown in the report as an escape rather than raw.
  EXPECT_NE(report.first_rejected[0].find("\\x1B"), std::string::npos)
      << "shown escaped: " << report.first_rejected[0];
}

// Times from 30000 s down to 1 s alternate with bad lines, so half of the 60000 time lines are
// rejected, the report lists only its first 20, and the table keeps the ten fastest, 1 to 10
// seconds.
TEST(RecordsFile, AHugeFileStaysBoundedAndListsTwentyLines) {
  // Sixty thousand times for one kind, most of them bad: ten are kept, twenty reasons are listed.
  std::string text = "[k]\n";
  for (int i = 0; i < 30000; ++i) {
    text += "time = " + std::to_string(30000 - i) + " 2026-01-01\n";
    text += "time = x\n";
  }
  RecordsReadReport report;
  const RecordBook book = RecordBook::fromText(text, &report);
  EXPECT_EQ(report.rejected, 30000u);
  EXPECT_EQ(report.first_rejected.size(), 20u);
  EXPECT_EQ(seconds(*book.find("k")), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Counts at their bound do not wrap.
  RecordBook top = RecordBook::fromText("[k]\nplayed = 999999999999\nwon = 999999999999\n");
  top.recordWin("k", {5000, "2026-01-01"}, true);
  EXPECT_EQ(top.find("k")->played, kMaxCount);
  EXPECT_EQ(top.find("k")->won, kMaxCount);
}

// ConfigHome gives each test its own settings directory; the records file is expected beside the
// settings file in it.
class RecordsFileOnDisk : public ::testing::Test {
 protected:
  test::ConfigHome home;
  std::string path = home.dir() + "/" + kRecordsFileName;
};

TEST_F(RecordsFileOnDisk, LivesBesideTheSettingsAndLeavesThemAlone) {
  EXPECT_EQ(recordsFilePath(), path);
  writeFile(home.configPath(), "width = 20\n");
  const std::string key = "k";
  // recordGame returns the place taken: the first win takes place 1, a loss returns 0, and the
  // faster second win takes place 1 again.
  EXPECT_EQ(recordGame(path, key, true, {42000, "2026-12-17"}, true), 1u);
  EXPECT_EQ(recordGame(path, key, false, {}, true), 0u);
  EXPECT_EQ(recordGame(path, key, true, {41000, "2026-12-17"}, true), 1u);
  // Saving records must not touch the settings file.
  EXPECT_EQ(readFile(home.configPath()), "width = 20\n");
  const RecordBook book = loadRecords(path);
  ASSERT_NE(book.find(key), nullptr);
  const KindRecords& k = *book.find(key);
  EXPECT_EQ(k.played, 3u);
  EXPECT_EQ(k.won, 2u);
  EXPECT_EQ(k.streak, 1u);
  EXPECT_EQ(seconds(k), (std::vector<int>{41, 42}));
  EXPECT_NE(readFile(path).find("time = 41 2026-12-17\ntime = 42 2026-12-17\n"), std::string::npos)
      << readFile(path);
  // A copy is only made when the file being replaced could not be read cleanly.
  EXPECT_FALSE(fs::exists(path + ".bak")) << "a clean file is not copied";
}

TEST_F(RecordsFileOnDisk, ADamagedFileIsKeptOnceBeforeItIsReplacedAndReportedOnce) {
  const std::string damaged = "[k]\nplayed = lots\nwon = 1\nplayed = 4\n";
  writeFile(path, damaged);
  testing::internal::CaptureStderr();
  bool was_damaged = false;
  loadRecords(path, &was_damaged);
  EXPECT_TRUE(was_damaged);
  recordGame(path, "k", true, {9000, "2026-12-17"}, true);
  const std::string err = testing::internal::GetCapturedStderr();
  // The damaged text is copied unchanged before the save replaces it, and its bad line is reported
  // once on standard error.
  EXPECT_EQ(readFile(path + ".bak"), damaged);
  EXPECT_NE(err.find("line 2:"), std::string::npos) << err;
  const RecordBook book = loadRecords(path, &was_damaged);
  ASSERT_NE(book.find("k"), nullptr);
  const KindRecords& k = *book.find("k");
  EXPECT_FALSE(was_damaged);
  // The saved file holds the read counts plus the win: played 4 + 1 = 5, won 1 + 1 = 2, and now
  // reads without damage.
  EXPECT_EQ(k.played, 5u);
  EXPECT_EQ(k.won, 2u);

  // The next save finds a clean file: the copy of the damaged one stays as it was.
  recordGame(path, "k", false, {}, true);
  // The later save finds a clean file, so the copy of the damaged one is not overwritten.
  EXPECT_EQ(readFile(path + ".bak"), damaged);
}

}  // namespace
}  // namespace orlvane
