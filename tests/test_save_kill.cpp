// Killing the game in the middle of saving its settings leaves the old settings or the new ones,
// on both ways of saving: through a temporary file, and in place where the folder takes no new file.
#include "settings/options.h"
#include "support/config_home.h"

#include <gtest/gtest.h>

#include <fcntl.h>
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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace orlvane {

// Where the saving child is, in memory the test process shares with it: inside a save or not, how
// many of the save's file calls it has begun, and where the test asked it to stop. A stop holds the
// child still at a chosen call of a chosen save until the test kills it, so that every step of a
// save is killed at, however the machine's load shifts the timing of random kills.
struct SaveProgress {
  std::atomic<int> in_save;
  std::atomic<int> calls;  // write, sync, cut and rename calls the current save has begun
  std::atomic<int> saves_done;
  std::atomic<int> stop_save;   // 0: never stop; n: stop in the save begun after n saves were done
  std::atomic<int> stop_call;   // stop before this call of that save, or after it when it makes fewer
  std::atomic<int> stopped_at;  // 0 until the child stops; then the call it stopped before
  bool slow_syncs;              // each sync lasts two milliseconds; otherwise writes are the slow step
};
SaveProgress* save_progress = nullptr;

namespace {

[[noreturn]] void holdStill(SaveProgress& p, int call) {
  p.stopped_at = call;
  for (;;) pause();
}

// Counts a file call of the saving child and stops before it where the test asked.
void fileCall() {
  SaveProgress* const p = save_progress;
  if (p == nullptr) return;
  const int call = p->calls.fetch_add(1) + 1;
  if (p->stop_save != 0 && p->saves_done == p->stop_save && call == p->stop_call) holdStill(*p, call);
}

}  // namespace
}  // namespace orlvane

// These take the place of the C library's functions for the code linked into this test. In the
// saving child each sync also lasts at least two milliseconds, as on a disk: on a file system in
// memory a sync costs nothing, and the moments between writing the new text and finishing the save
// would be too short for random kills to find. With syncs skipped instead, each write waits two
// milliseconds before it starts, so that kills find the moment between opening the file and writing
// the new text, where a save that cut the file first would leave it empty.
extern "C" int fsync(int fd) {
  orlvane::fileCall();
  if (orlvane::save_progress != nullptr) {
    if (!orlvane::save_progress->slow_syncs) return 0;
    usleep(2000);
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
  orlvane::fileCall();
  if (orlvane::save_progress != nullptr && !orlvane::save_progress->slow_syncs) usleep(2000);
  return static_cast<ssize_t>(syscall(SYS_pwrite64, fd, buffer, size, offset));
}

extern "C" int ftruncate(int fd, off_t length) {
  orlvane::fileCall();
  return static_cast<int>(syscall(SYS_ftruncate, fd, length));
}

extern "C" int rename(const char* from, const char* to) {
  orlvane::fileCall();
  return static_cast<int>(syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

namespace orlvane {
namespace {

namespace fs = std::filesystem;

using test::readFile;

bool sameSettings(const GameSettings& a, const GameSettings& b) {
  return a.hex == b.hex && a.auto_flags == b.auto_flags && a.qmarks == b.qmarks && a.batch == b.batch &&
         a.blue == b.blue && a.scale == b.scale && a.easy_start == b.easy_start && a.level == b.level &&
         a.width == b.width && a.height == b.height && a.sound == b.sound && a.density == b.density &&
         a.empty_rows_option == b.empty_rows_option && a.distribution == b.distribution &&
         a.no_guess == b.no_guess;
}

struct KillCounts {
  int first_seen = 0;
  int second_seen = 0;
  int in_save = 0;   // random kills inside a call of saveSettings
  int mid_save = 0;  // random kills in the slowed step of a save: its first sync, or its first write
};

// The calls a save makes at most (write, sync, cut, sync; or write, sync, rename, folder sync),
// and one more: a stop there holds the child after the save's last call.
constexpr int kStopPoints = 5;

// One round: a child saves the two records in turn and is killed `random_kills` times at random
// moments, then at every stop point of a save of each record. After each kill the file must read as
// one of the two records, with no complaint.
void killSaves(const std::string& dir, const std::string& round, int random_kills, bool slow_syncs,
               KillCounts& counts) {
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
  ASSERT_TRUE(saveSettings(first)) << round;

  void* shared =
      mmap(nullptr, sizeof(SaveProgress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  SaveProgress* const progress = new (shared) SaveProgress{};
  progress->slow_syncs = slow_syncs;

  // A random kill lands at any moment of a pair of saves, whatever a save costs on this disk: the
  // delay runs up to one and a half times what a pair took here, and the child starts a new pair at
  // once.
  const auto start = std::chrono::steady_clock::now();
  for (int pair = 0; pair < 3; ++pair) {
    ASSERT_TRUE(saveSettings(second)) << round;
    ASSERT_TRUE(saveSettings(first)) << round;
  }
  const auto pair_us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
          .count() /
      3;
  std::mt19937 rng(20261216);
  std::uniform_int_distribution<long long> delay_us(0, pair_us * 3 / 2);
  // The stops: before each call of a save of the second record (the first save after the child's
  // first one) and of the first record (the save after that), after each save too.
  const int stop_kills = 2 * kStopPoints;
  for (int kill_number = 0; kill_number < random_kills + stop_kills; ++kill_number) {
    const int stop = kill_number - random_kills;  // from 0 on, a stop point
    progress->in_save = 0;
    progress->calls = 0;
    progress->saves_done = 0;
    progress->stopped_at = 0;
    progress->stop_save = stop >= 0 ? 1 + stop / kStopPoints : 0;
    progress->stop_call = stop >= 0 ? 1 + stop % kStopPoints : 0;
    std::ostringstream kill_name;
    kill_name << round << ", kill " << kill_number;
    if (stop >= 0) {
      kill_name << " (held before call " << progress->stop_call << " of the save of the "
                << (progress->stop_save == 1 ? "first" : "second") << " record)";
    } else {
      kill_name << " (at random)";
    }
    const pid_t child = fork();
    ASSERT_NE(child, -1) << kill_name.str() << ": " << std::strerror(errno);
    if (child == 0) {
      save_progress = progress;
      for (;;) {
        for (const GameSettings* s : {&second, &first}) {
          progress->calls = 0;
          progress->in_save = 1;
          saveSettings(*s);
          if (progress->stop_save != 0 && progress->saves_done == progress->stop_save) {
            holdStill(*progress, progress->calls + 1);  // the save made fewer calls than the stop
          }
          progress->in_save = 0;
          progress->saves_done.fetch_add(1);
        }
      }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    if (stop >= 0) {
      while (progress->stopped_at == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    } else {
      // The delay counts from the end of the child's first save, so that starting a process, which
      // may take longer than a save, does not eat it.
      while (progress->saves_done == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(20));
      }
      std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    }
    const bool stopped = progress->stopped_at != 0;
    ASSERT_EQ(kill(child, SIGKILL), 0) << kill_name.str();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child) << kill_name.str();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << kill_name.str() << ": the saving child ended by itself (wait status " << status << ")";
    if (stop >= 0) {
      ASSERT_TRUE(stopped) << kill_name.str() << ": the child never reached the stop within 60 s";
    } else {
      if (progress->in_save == 1) ++counts.in_save;
      if (progress->in_save == 1 && progress->calls > (slow_syncs ? 1 : 0)) ++counts.mid_save;
    }

    const std::string text = readFile(path);
    GameSettings read;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const bool readable = readConfigText(text, path, read);
    const std::string complaints =
        testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
    ASSERT_TRUE(readable) << kill_name.str() << ": the file held:\n" << text;
    ASSERT_EQ(complaints, "") << kill_name.str() << ": the file held:\n" << text;
    const bool is_first = sameSettings(read, first);
    ASSERT_TRUE(is_first || sameSettings(read, second))
        << kill_name.str() << ": neither record; the file held:\n"
        << text;
    (is_first ? counts.first_seen : counts.second_seen) += 1;

    // A killed save cannot clean up after itself; its temporary file is all it leaves.
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path() != path) fs::remove(entry.path());
    }
  }
  munmap(shared, sizeof(SaveProgress));
}

void killBothWays(const std::string& dir, const char* way) {
  for (const bool slow_syncs : {true, false}) {
    constexpr int kRandomKills = 200;
    const std::string round = std::string(way) + (slow_syncs ? ", slow syncs" : ", slow writes");
    KillCounts counts;
    killSaves(dir, round, kRandomKills, slow_syncs, counts);
    std::printf(
        "%s: %d random kills and %d held at every step of a save; the old or the new settings every "
        "time (%d first, %d second); %d random kills (%.0f%%) inside a save, %d (%.0f%%) in its "
        "slowed step\n",
        round.c_str(), kRandomKills, 2 * kStopPoints, counts.first_seen, counts.second_seen, counts.in_save,
        100.0 * counts.in_save / kRandomKills, counts.mid_save, 100.0 * counts.mid_save / kRandomKills);
    // A kill held before a save's first call finds the old record, one held after its last call
    // the new one: both must have been seen.
    EXPECT_GT(counts.first_seen, 0) << round;
    EXPECT_GT(counts.second_seen, 0) << round;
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
