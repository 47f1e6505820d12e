// A temporary folder that is the configuration file's home for a test, and a settings record
// that differs from the defaults in every field.
#pragma once

#include "settings/game_settings.h"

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

// Every field differs from both the option defaults and the fallbacks, so a field that is
// forgotten somewhere shows up.
GameSettings sentinelSettings();

}  // namespace orlvane::test
