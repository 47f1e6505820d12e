// Killing the game in the middle of saving its settings leaves the old settings or the new ones,
// on both ways of saving: through a temporary file, and in place where the folder takes no new file.
#include "settings/options.h"
#include "support/config_home.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace orlvane {

// Where the saving child was when it was killed, in memory the test process shares with it: inside
// a save or not, and how many syncs that save had begun. A save has written its new text (to the
// temporary file, or over the file itself) by its first sync, so a kill after that landed mid-save.
struct SaveProgress {
  std::atomic<int> in_save;
  std::atomic<int> syncs;
  std::atomic<int> saves_done;
  std::atomic<int> writes;
  bool slow_syncs;  // each sync lasts two milliseconds; otherwise syncs are skipped and writes are slow
};
SaveProgress* save_progress = nullptr;

}  // namespace orlvane

// Takes the place of the C library's fsync for the code linked into this test, counting the calls.
// In the saving child each sync also lasts at least two milliseconds, as on a disk: on a file system
// in memory a sync costs nothing, and the moments between writing the new text and finishing the
// save would be too short for random kills to find.
// With syncs skipped instead, each write waits two milliseconds before it starts, so that kills find
// the moment between opening the file and writing the new text, where a save that cut the file
// first would leave it empty.
extern "C" int fsync(int fd) {
  if (orlvane::save_progress != nullptr) {
    orlvane::save_progress->syncs.fetch_add(1);
    if (!orlvane::save_progress->slow_syncs) return 0;
    usleep(2000);
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}

// Takes the place of the C library's pwrite in the same way.
extern "C" ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
  if (orlvane::save_progress != nullptr) {
    orlvane::save_progress->writes.fetch_add(1);
    if (!orlvane::save_progress->slow_syncs) usleep(2000);
  }
  return static_cast<ssize_t>(syscall(SYS_pwrite64, fd, buffer, size, offset));
}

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

struct KillCounts {
  int first_seen = 0;
  int second_seen = 0;
  int in_save = 0;   // kills inside a call of saveSettings
  int mid_save = 0;  // kills in the slowed step of a save: its first sync, or its first write
};

// Kills a child that saves the two records in turn, `kills` times at random moments, and checks
// after each kill that the file reads as one of them, with no complaint.
void killSavesAtRandom(const std::string& dir, int kills, bool slow_syncs, KillCounts& counts) {
  const std::string path = dir + "/orlvane.ini";
  // Every field differs between the two records, and the first is not the defaults either, which
  // is what an emptied file would read as.
  const GameSettings first = [] {
    GameSettings s;
    s.level = 2;
    s.width = 40;
    s.height = 30;
    s.sound = 100;
    s.density = -900;
    s.empty_rows_option = 2;
    s.distribution = 2;
    return s;
  }();
  const GameSettings second = test::sentinelSettings();
  ASSERT_TRUE(saveSettings(first));

  void* shared =
      mmap(nullptr, sizeof(SaveProgress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  SaveProgress* const progress = new (shared) SaveProgress{};
  progress->slow_syncs = slow_syncs;

  // A kill at any moment of a pair of saves, whatever a save costs on this disk (a sync may take
  // milliseconds or a good part of a second under load): the delay runs up to one and a half times
  // what a pair took here, and the child starts a new pair at once.
  const auto start = std::chrono::steady_clock::now();
  for (int pair = 0; pair < 3; ++pair) {
    ASSERT_TRUE(saveSettings(second));
    ASSERT_TRUE(saveSettings(first));
  }
  const auto pair_us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
          .count() /
      3;
  std::mt19937 rng(20261216);
  std::uniform_int_distribution<long long> delay_us(0, pair_us * 3 / 2);
  for (int kill_number = 0; kill_number < kills; ++kill_number) {
    progress->in_save = 0;
    progress->syncs = 0;
    progress->saves_done = 0;
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      save_progress = progress;
      for (;;) {
        for (const GameSettings* s : {&second, &first}) {
          progress->syncs = 0;
          progress->writes = 0;
          progress->in_save = 1;
          saveSettings(*s);
          progress->in_save = 0;
          progress->saves_done.fetch_add(1);
        }
      }
    }
    // The delay counts from the end of the child's first save, so that starting a process, which
    // may take longer than a save, does not eat it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (progress->saves_done == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saving child ended by itself";
    if (progress->in_save == 1) ++counts.in_save;
    if (progress->in_save == 1 && (slow_syncs ? progress->syncs > 0 : progress->writes > 0))
      ++counts.mid_save;

    const std::string text = readFile(path);
    GameSettings read;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(readConfigText(text, path, read));
    const std::string complaints =
        testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
    ASSERT_EQ(complaints, "") << "after kill " << kill_number << ":\n" << text;
    const bool is_first = sameSettings(read, first);
    ASSERT_TRUE(is_first || sameSettings(read, second)) << "after kill " << kill_number << ":\n" << text;
    (is_first ? counts.first_seen : counts.second_seen) += 1;

    // A killed save cannot clean up after itself; its temporary file is all it leaves.
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path() != path) fs::remove(entry.path());
    }
  }
  munmap(shared, sizeof(SaveProgress));
}

// Enough kills must land in the slowed step of a save for the test to show anything: at least this
// share of them, which both ways of saving clear with room to spare.
constexpr double kMidSaveShare = 0.25;

void expectKillsSpread(const char* way, bool slow_syncs, int kills, const KillCounts& counts) {
  std::printf(
      "%s, %s: %d kills, the old or the new settings every time (%d first, %d second); %d kills (%.0f%%) "
      "inside a save, %d (%.0f%%) in its slowed step\n",
      way, slow_syncs ? "slow syncs" : "slow writes", kills, counts.first_seen, counts.second_seen,
      counts.in_save, 100.0 * counts.in_save / kills, counts.mid_save, 100.0 * counts.mid_save / kills);
  // Both records were seen on disk, so the kills landed at different points of the loop.
  EXPECT_GT(counts.first_seen, 0);
  EXPECT_GT(counts.second_seen, 0);
  EXPECT_GE(counts.mid_save, kMidSaveShare * kills);
}

void killBothWays(const std::string& dir, const char* way) {
  for (const bool slow_syncs : {true, false}) {
    constexpr int kKills = 200;
    KillCounts counts;
    killSavesAtRandom(dir, kKills, slow_syncs, counts);
    expectKillsSpread(way, slow_syncs, kKills, counts);
  }
}

TEST(SaveKillTest, AKilledSaveThroughATemporaryFileLeavesTheOldOrTheNewSettings) {
  test::ConfigHome home;
  killBothWays(home.dir(), "temporary file");
}

// The folder takes no new file, so every save rewrites the file over itself. Permissions must
// bind for that, so this runs as an unprivileged user.
TEST(SaveKillTest, AKilledSaveInPlaceLeavesTheOldOrTheNewSettings) {
  test::runAsUnprivilegedUser([] {
    test::ConfigHome home;
    ASSERT_TRUE(saveSettings(GameSettings{}));
    ASSERT_EQ(chmod(home.dir().c_str(), 0555), 0);
    ASSERT_FALSE(std::ofstream(home.dir() + "/probe")) << "this user can still make files in the folder";
    killBothWays(home.dir(), "in place");
  });
}

}  // namespace
}  // namespace orlvane
