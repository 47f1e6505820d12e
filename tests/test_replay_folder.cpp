// The replays folder: where it is, durable files under names that never collide, pruning that keeps
// the last games and every game the best times link to, and the records' links to replays.
#include "settings/records.h"
#include "settings/replay_folder.h"
#include "support/config_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace orlvane {
namespace {

namespace fs = std::filesystem;

const std::string kKey = "square 20x10 mines=44 easy_start=1 no_guess=0 auto_flags=0 distribution=0 lines=0";

std::set<std::string> filesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(ReplayFolder, LivesBesideTheSettingsAndNamesSortByTime) {
  test::ConfigHome home;
  EXPECT_EQ(replaysFolderPath(), home.dir() + "/replays");
  GameKind kind;
  kind.width = 20;
  kind.height = 10;
  kind.mines = 44;
  const std::string earlier = replayFileName(kind, 1766000000);
  const std::string later = replayFileName(kind, 1766000001);
  EXPECT_TRUE(isReplayFileName(earlier)) << earlier;
  EXPECT_LT(earlier, later);
  EXPECT_NE(earlier.find("_square-20x10-44.replay"), std::string::npos) << earlier;
  for (const char* bad : {"../x.replay", ".replay", "a b.replay", "x.ini", "x/y.replay", ".hidden.replay"}) {
    EXPECT_FALSE(isReplayFileName(bad)) << bad;
  }
}

TEST(ReplayFolder, SavesDurablyUnderANameOfItsOwn) {
  test::ConfigHome home;
  const std::string folder = home.dir() + "/replays";
  std::string saved;
  std::string reason;
  ASSERT_TRUE(saveReplayFile(folder, "2026-12-18_01-00-00_square-20x10-44.replay", "one\n", saved, reason))
      << reason;
  EXPECT_EQ(saved, "2026-12-18_01-00-00_square-20x10-44.replay");
  ASSERT_TRUE(saveReplayFile(folder, "2026-12-18_01-00-00_square-20x10-44.replay", "two\n", saved, reason));
  EXPECT_EQ(saved, "2026-12-18_01-00-00_square-20x10-44-2.replay");
  std::string text;
  ASSERT_TRUE(readReplayFile(folder + "/" + saved, text, reason)) << reason;
  EXPECT_EQ(text, "two\n");
  EXPECT_EQ(test::readFile(folder + "/2026-12-18_01-00-00_square-20x10-44.replay"), "one\n");
  EXPECT_FALSE(readReplayFile(folder + "/missing.replay", text, reason));
}

TEST(ReplayFolder, PruningKeepsTheLastHundredAndEveryLinkedGame) {
  test::ConfigHome home;
  const std::string folder = home.dir() + "/replays";
  fs::create_directories(folder);
  auto name = [](int i) {
    char text[64];
    std::snprintf(text, sizeof text, "2026-12-%02d_10-00-%02d_square-20x10-44.replay", 1 + i / 60, i % 60);
    return std::string(text);
  };
  for (int i = 0; i < 110; ++i) test::writeFile(folder + "/" + name(i), "x\n");
  test::writeFile(folder + "/notes.txt", "mine\n");
  // The oldest game holds a best time: it stays while that record stands.
  RecordBook book;
  book.recordWin(kKey, BestTime{30000, "2026-12-01", 0, 0, name(0)}, true);
  EXPECT_EQ(pruneReplays(folder, linkedReplays(book)), 9u);
  const std::set<std::string> left = filesIn(folder);
  EXPECT_EQ(left.size(), 102u);
  EXPECT_EQ(left.count(name(0)), 1u);
  for (int i = 1; i < 10; ++i) EXPECT_EQ(left.count(name(i)), 0u) << name(i);
  for (int i = 10; i < 110; ++i) EXPECT_EQ(left.count(name(i)), 1u) << name(i);
  EXPECT_EQ(left.count("notes.txt"), 1u);
  // Once the record is gone, so is its game.
  EXPECT_EQ(pruneReplays(folder, {}), 1u);
  EXPECT_EQ(filesIn(folder).count(name(0)), 0u);
}

TEST(RecordsReplayLinks, ReadBackLinkedToTheirTimesAndOlderReadersKeepThem) {
  RecordBook book;
  book.recordWin(kKey, BestTime{40000, "2026-12-17", 0, 0, "2026-12-17_10-00-00_square-20x10-44.replay"},
                 true);
  book.recordWin(kKey, BestTime{40000, "2026-12-17", 0, 0, "2026-12-17_11-00-00_square-20x10-44.replay"},
                 true);
  book.recordWin(kKey, BestTime{35000, "2026-12-18", 0, 0, ""}, true);
  const std::string text = book.toText();
  // An older reader takes the lines for ones it does not know: the times around them are intact.
  EXPECT_NE(text.find("time = 40 2026-12-17\n"), std::string::npos) << text;
  EXPECT_NE(text.find("replay = 40 2026-12-17 2026-12-17_10-00-00_square-20x10-44.replay\n"),
            std::string::npos);
  RecordsReadReport report;
  const RecordBook read = RecordBook::fromText(text, &report);
  EXPECT_EQ(report.rejected, 0u);
  const KindRecords* k = read.find(kKey);
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(k->best.size(), 3u);
  EXPECT_EQ(k->best[0].replay, "");
  EXPECT_EQ(k->best[1].replay, "2026-12-17_10-00-00_square-20x10-44.replay");
  EXPECT_EQ(k->best[2].replay, "2026-12-17_11-00-00_square-20x10-44.replay");
  EXPECT_EQ(read.toText(), text);
  EXPECT_EQ(linkedReplays(read).size(), 2u);

  // A link whose time has left the table is dropped; a link that is no replay's name is refused.
  RecordsReadReport bad;
  const RecordBook odd =
      RecordBook::fromText("[" + kKey +
                               "]\ntime = 50 2026-12-01\n"
                               "replay = 51 2026-12-01 2026-12-01_10-00-00_square-20x10-44.replay\n"
                               "replay = 50 2026-12-01 ../../etc/passwd\n",
                           &bad);
  EXPECT_EQ(bad.rejected, 1u);
  EXPECT_TRUE(linkedReplays(odd).empty());
}

}  // namespace
}  // namespace orlvane
