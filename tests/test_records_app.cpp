// The game records what it plays: a win, a loss, a helped win and a game cut short by a new one,
// each once, in the file beside the settings.
#include "settings/records.h"
#include "support/app_fixture.h"
#include "support/config_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace orlvane::test {
namespace {

class RecordsAppTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app.records_path = home.dir() + "/" + kRecordsFileName;
  }

  // The kind the walled board's games are recorded under.
  std::string key() const {
    GameKind kind;
    kind.width = 20;
    kind.height = 10;
    kind.mines = 13;
    kind.empty_rows_option = 2;
    return kindKey(kind);
  }
  KindRecords records() {
    const RecordBook book = loadRecords(app.records_path);
    const KindRecords* k = book.find(key());
    return k ? *k : KindRecords{};
  }
  // Each game begins as the face's click begins it, then gets the walled board.
  void win(int seconds) {
    app.newGame(app.settings);
    useBoard(kWalledBoard);
    click(centre(5, 5));
    field().elapsed_seconds = seconds;  // as the clock's ticks would have set it
    click(centre(15, 5));
    drain();
    ASSERT_TRUE(field().won);
  }
  void lose() {
    app.newGame(app.settings);
    useBoard(kWalledBoard);
    click(centre(5, 5));
    click(centre(10, 5));  // the wall
    drain();
    ASSERT_TRUE(field().game_over);
    ASSERT_FALSE(field().won);
  }

  ConfigHome home;
};

TEST_F(RecordsAppTest, WinsAndLossesAreRecordedOnceEach) {
  win(42);
  EXPECT_EQ(app.last_record_place, 1u);
  lose();
  // Events after the end record nothing more.
  pushAppEvent(app.app_event_type, StateChanged);
  drain();
  win(30);
  const KindRecords k = records();
  EXPECT_EQ(k.played, 3u);
  EXPECT_EQ(k.won, 2u);
  EXPECT_EQ(k.streak, 1u);
  EXPECT_EQ(k.best_streak, 1u);
  ASSERT_EQ(k.best.size(), 2u);
  EXPECT_EQ(k.best[0].seconds, 30);
  EXPECT_EQ(k.best[0].date, todayIsoDate());
  EXPECT_EQ(k.best[1].seconds, 42);
  EXPECT_EQ(app.last_record_place, 1u);
  EXPECT_FALSE(std::filesystem::exists(home.configPath())) << "the settings file is not touched";
}

TEST_F(RecordsAppTest, AHelpedWinCountsButKeepsOutOfTheTable) {
  useBoard(kWalledBoard);
  click(centre(5, 5));
  drain();
  ASSERT_TRUE(field().showHint());
  field().elapsed_seconds = 3;
  click(centre(15, 5));
  drain();
  ASSERT_TRUE(field().won);
  EXPECT_EQ(app.last_record_place, 0u);
  const KindRecords k = records();
  EXPECT_EQ(k.played, 1u);
  EXPECT_EQ(k.won, 1u);
  EXPECT_TRUE(k.best.empty());
}

TEST_F(RecordsAppTest, AWinSlowerThanTheTenBestEntersNothing) {
  for (int i = 0; i < 10; ++i) win(20 + i);
  EXPECT_EQ(app.last_record_place, 10u);
  win(30);
  EXPECT_EQ(app.last_record_place, 0u);
  const KindRecords k = records();
  EXPECT_EQ(k.won, 11u);
  ASSERT_EQ(k.best.size(), 10u);
  EXPECT_EQ(k.best.back().seconds, 29);
}

TEST_F(RecordsAppTest, AStartedGameCutShortCountsAsLostAndAnUnstartedOneNotAtAll) {
  win(50);
  app.newGame(app.settings);  // the won game is not counted twice
  useBoard(kWalledBoard);
  click(centre(5, 5));  // started: the clock runs
  drain();
  app.newGame(app.settings);
  app.newGame(app.settings);  // never started
  KindRecords k = records();
  EXPECT_EQ(k.played, 2u);
  EXPECT_EQ(k.won, 1u);
  EXPECT_EQ(k.streak, 0u);

  // The end of the program cuts a game short as well.
  useBoard(kWalledBoard);
  click(centre(5, 5));
  drain();
  app.cleanup();
  EXPECT_EQ(records().played, 3u);
}

TEST_F(RecordsAppTest, ChangingTheRulesMidGameKeepsTheTimeOutOfTheTable) {
  useBoard(kWalledBoard);
  click(centre(5, 5));
  drain();
  GameSettings next = app.settings;
  next.auto_flags = !next.auto_flags;  // applied to the running game
  app.applySettings(next);
  field().elapsed_seconds = 7;
  click(centre(15, 5));
  drain();
  ASSERT_TRUE(field().won);
  const KindRecords k = records();  // under the kind the game started with
  EXPECT_EQ(k.won, 1u);
  EXPECT_TRUE(k.best.empty());
}

}  // namespace
}  // namespace orlvane::test
