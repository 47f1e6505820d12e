// A temporary folder that is the configuration file's home for a test, and a settings record
// that differs from the defaults in every field.
#pragma once

#include "settings/game_settings.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orlvane::test {

// Creates the folder and points HOME at it (SNAP_USER_DATA and HOMEPATH unset) for its lifetime;
// puts the variables back and removes the folder, read-only subfolders included, afterwards.
class ConfigHome {
 public:
  ConfigHome();
  ~ConfigHome();
  ConfigHome(const ConfigHome&) = delete;
  ConfigHome& operator=(const ConfigHome&) = delete;

  const std::string& dir() const { return dir_; }
  std::string configPath() const { return dir_ + "/orlvane.ini"; }

 private:
  std::string dir_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The whole content of the file at `path` (empty when it cannot be read), and a file written
// with exactly `text`.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

// Every field differs from both the option defaults and the fallbacks, so a field that is
// forgotten somewhere shows up.
GameSettings sentinelSettings();

// Runs `body` as a user whom file permissions bind: as the current user when that is not root,
// otherwise in a forked child that has become "nobody" (root writes into read-only files and
// folders, and CI runs the suite as root). The child reports its failures on the output as any
// test does; the calling test fails when the child failed or could not drop its privileges.
// `body` should make its own temporary folder, since the caller's may be closed to that user.
void runAsUnprivilegedUser(const std::function<void()>& body);

}  // namespace orlvane::test
