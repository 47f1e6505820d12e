// A temporary configuration home for tests, and a settings record unlike the defaults.
#include "support/config_home.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace orlvane::test {

namespace {

namespace fs = std::filesystem;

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
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
  }
  dir_ = pattern;
  for (const char* name : {"SNAP_USER_DATA", "HOME", "HOMEPATH"}) {
    const char* value = std::getenv(name);
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    unsetenv(name);
  }
  setenv("HOME", dir_.c_str(), 1);
}

ConfigHome::~ConfigHome() {
  for (const auto& [name, value] : saved_) setEnv(name, value);
  std::error_code ec;
  chmod(dir_.c_str(), 0755);
  for (const auto& entry : fs::recursive_directory_iterator(dir_, ec)) {
    // Not followed: a test may leave a loop of links behind.
    if (entry.symlink_status(ec).type() == fs::file_type::directory) chmod(entry.path().c_str(), 0755);
  }
  fs::remove_all(dir_, ec);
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
  return s;
}

}  // namespace orlvane::test
