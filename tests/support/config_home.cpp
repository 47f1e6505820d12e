// A temporary configuration home for tests, and a settings record unlike the defaults.
#include "support/config_home.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orlvane::test {

namespace {

namespace fs = std::filesystem;

// Restores one saved variable: an empty optional means it was unset before, so it is removed
// rather than set to an empty string.
void setEnv(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

}  // namespace

ConfigHome::ConfigHome() {
  std::string pattern = testing::TempDir() + "orlvane_home_XXXXXX";
  // mkdtemp replaces the trailing six X's in place, so on success the pattern becomes the folder's
  // path; on failure the test is failed but construction goes on.
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
  }
  dir_ = pattern;
  // Every variable is saved and unset before HOME is set, so the destructor can put each one back
  // exactly as it was.
  for (const char* name : {"SNAP_USER_DATA", "HOME", "HOMEPATH"}) {
    const char* value = std::getenv(name);
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    unsetenv(name);
  }
  setenv("HOME", dir_.c_str(), 1);
}

ConfigHome::~ConfigHome() {
  // The variables are put back before the folder is removed.
  for (const auto& [name, value] : saved_) setEnv(name, value);
  std::error_code ec;
  // Folders a test made read-only are opened again, the top one first so the walk can enter it;
  // otherwise remove_all could not delete what they hold.
  chmod(dir_.c_str(), 0755);
  for (const auto& entry : fs::recursive_directory_iterator(dir_, ec)) {
    // Not followed: a test may leave a loop of links behind.
    if (entry.symlink_status(ec).type() == fs::file_type::directory) chmod(entry.path().c_str(), 0755);
  }
  // The error_code overloads keep failures from throwing out of a destructor; they are ignored.
  fs::remove_all(dir_, ec);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const std::string& path, const std::string& text) {
  // The temporary stream is flushed and closed at the end of this statement.
  std::ofstream(path, std::ios::binary) << text;
}

GameSettings sentinelSettings() {
  GameSettings s;
  s.hex = true;
  s.auto_flags = s.qmarks = s.batch = s.blue = s.scale = s.easy_start = false;
  s.level = 1;
  s.width = 33;
  s.height = 22;
  s.sound = 5;
  s.density = 800;
  s.empty_rows_option = 1;
  s.distribution = 1;
  s.no_guess = true;
  s.zoom = 300;
  return s;
}

void runAsUnprivilegedUser(const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  // Buffered output is flushed before forking so the child does not print the parent's pending
  // output a second time.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_NE(child, -1) << std::strerror(errno);
  if (child == 0) {
    const passwd* nobody = getpwnam("nobody");
    // Fallback ids are used when there is no "nobody" entry.
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    // Groups are dropped before the user id, since a process that is no longer root cannot change
    // them; the last check proves root was left.
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || geteuid() == 0) {
      std::fprintf(stderr, "cannot become the user nobody: %s\n", std::strerror(errno));
      std::fflush(nullptr);
      // _exit skips the exit handlers the child inherited from the parent; status 2 marks a failed
      // drop, 1 a failed body.
      _exit(2);
    }
    // Temporary folders and captured output go where every user may write.
    setenv("TEST_TMPDIR", "/tmp/", 1);
    body();
    std::fflush(nullptr);
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  // The parent waits for the child and fails unless it exited with status 0.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the part run as the user nobody failed (wait status " << status << ")";
}

}  // namespace orlvane::test
