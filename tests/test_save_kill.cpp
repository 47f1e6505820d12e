// Killing the game in the middle of saving its settings leaves the old file or the new one, whole.
#include "settings/options.h"
#include "support/config_home.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orlvane {
namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream os;
  os << in.rdbuf();
  return os.str();
}

bool sameSettings(const GameSettings& a, const GameSettings& b) {
  return a.hex == b.hex && a.auto_flags == b.auto_flags && a.qmarks == b.qmarks && a.batch == b.batch &&
         a.blue == b.blue && a.scale == b.scale && a.easy_start == b.easy_start && a.level == b.level &&
         a.width == b.width && a.height == b.height && a.sound == b.sound && a.density == b.density &&
         a.empty_rows_option == b.empty_rows_option && a.distribution == b.distribution;
}

class SaveKillTest : public testing::Test {
 protected:
  test::ConfigHome home_;
};

TEST_F(SaveKillTest, AKilledSaveLeavesTheOldOrTheNewFile) {
  const GameSettings first;  // every field differs between the two records
  const GameSettings second = test::sentinelSettings();

  const std::string path = home_.configPath();
  ASSERT_TRUE(saveSettings(second));
  const std::string second_text = readFile(path);
  ASSERT_TRUE(saveSettings(first));
  const std::string first_text = readFile(path);
  ASSERT_NE(first_text, second_text);

  constexpr int kKills = 1000;
  std::mt19937 rng(20261216);
  // Up to a few saves' time: the child starts, then alternates the two records as fast as it can.
  std::uniform_int_distribution<int> delay_us(0, 3000);
  int first_seen = 0;
  int second_seen = 0;
  int mid_save = 0;  // kills that left a temporary file behind: the save was under way
  for (int kill_number = 0; kill_number < kKills; ++kill_number) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      for (;;) {
        saveSettings(second);
        saveSettings(first);
      }
      _exit(0);  // never reached
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saving child ended by itself";

    const std::string text = readFile(path);
    ASSERT_TRUE(text == first_text || text == second_text) << "after kill " << kill_number << ":\n" << text;
    GameSettings read;
    ASSERT_TRUE(readConfigText(text, path, read));
    ASSERT_TRUE(sameSettings(read, text == first_text ? first : second));
    (text == first_text ? first_seen : second_seen) += 1;

    // A killed save cannot clean up after itself; its temporary file is all it leaves.
    for (const auto& entry : fs::directory_iterator(home_.dir())) {
      if (entry.path() != path) {
        ++mid_save;
        fs::remove(entry.path());
      }
    }
  }
  std::printf("%d kills: old or new file every time (%d first, %d second); %d kills during a save\n", kKills,
              first_seen, second_seen, mid_save);
  // Both records were seen on disk, so the kills landed at different points of the loop.
  EXPECT_GT(first_seen, 0);
  EXPECT_GT(second_seen, 0);
}

}  // namespace
}  // namespace orlvane
