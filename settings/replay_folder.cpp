// The replays folder: names, durable writing, reading within bounds, and pruning that never takes a
// game whose record stands.
#include "settings/replay_folder.h"

#include "settings/config_file.h"
#include "settings/local_time.h"
#include "settings/options.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

namespace orlvane {

namespace fs = std::filesystem;

// Places the replays folder in the same directory as the settings file; if the settings path
// cannot be made, the bare folder name is returned, which resolves against the working directory.
std::string replaysFolderPath() {
  std::string config;
  try {
    config = configFilePath();
  } catch (const std::exception&) {
    return kReplaysFolderName;  // as the records do when the settings' path cannot be made
  }
  const std::string name = kConfigFileName;
  // configFilePath always ends in the settings file's name; the folder takes its place.
  return config.substr(0, config.size() - name.size()) + kReplaysFolderName;
}

std::string replayFileName(const GameKind& kind, std::time_t ended) {
  const std::tm local = localTime(ended);
  char stamp[32];
  // A full stamp is exactly 19 characters (4+1+2+1+2+1+2+1+2+1+2). Any other count, including 0
  // when strftime fails, is replaced by the epoch stamp. For example, a hexagonal 20x10 board with
  // 44 mines gives "<stamp>_hexagonal-20x10-44.replay".
  if (std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local) != 19) {
    std::snprintf(stamp, sizeof stamp, "1970-01-01_00-00-00");
  }
  return std::string(stamp) + "_" + (kind.hex ? "hexagonal-" : "square-") + std::to_string(kind.width) + "x" +
         std::to_string(kind.height) + "-" + std::to_string(kind.mines) + kReplayExtension;
}

bool isReplayFileName(const std::string& name) {
  const std::string extension = kReplayExtension;
  // The name must have at least one character before the extension. Together with the character
  // set below, this rules out '/', '\\' and a leading '.', so the name can never point outside the
  // folder.
  if (name.size() <= extension.size() || name.size() > 128 || name.front() == '.' ||
      name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
    return false;
  }
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '_' || c == '.';
  });
}

bool saveReplayFile(const std::string& folder, const std::string& name, const std::string& text,
                    std::string& saved, std::string& reason) {
  if (!isReplayFileName(name)) {
    reason = "not a replay's name";
    return false;
  }
  std::error_code ec;
  const fs::path dir = fs::u8path(folder);
  fs::create_directories(dir, ec);
  if (ec) {
    reason = ec.message();
    return false;
  }
  const std::string extension = kReplayExtension;
  const std::string stem = name.substr(0, name.size() - extension.size());
  // Two games ended in one second (a win, then a quick loss) keep a file each.
  for (int n = 1; n <= 99; ++n) {
    const std::string candidate = n == 1 ? name : stem + "-" + std::to_string(n) + extension;
    if (fs::exists(dir / fs::u8path(candidate), ec)) continue;
    if (!writeSettingsFile((dir / fs::u8path(candidate)).u8string(), text, reason)) return false;
    saved = candidate;
    return true;
  }
  reason = "too many replays under one name";
  return false;
}

bool readReplayFile(const std::string& path, std::string& text, std::string& reason) {
  switch (readConfigFile(path, text, reason)) {
    case FileState::Read:
      return true;
    case FileState::Missing:
      reason = "no such file";
      return false;
    case FileState::TooLarge:
      reason = "larger than a replay can be";
      return false;
    case FileState::Unreadable:
      // readConfigFile has already filled in the reason here.
      return false;
  }
  // Reached only for a FileState value that the switch does not list.
  return false;
}

std::set<std::string> linkedReplays(const RecordBook& book) {
  std::set<std::string> names;
  book.forEachBestTime([&](const BestTime& t) {
    if (!t.replay.empty()) names.insert(t.replay);
  });
  return names;
}

std::size_t pruneReplays(const std::string& folder, const std::set<std::string>& keep) {
  std::error_code ec;
  std::vector<std::string> names;
  // Listing stops at the first directory error, so an unreadable folder yields no names and
  // nothing is deleted.
  for (fs::directory_iterator it(fs::u8path(folder), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec)) continue;
    const std::string name = it->path().filename().u8string();
    if (isReplayFileName(name)) names.push_back(name);
  }
  // Newest first: the names begin with the time the game ended.
  std::sort(names.begin(), names.end(), std::greater<>());
  std::size_t removed = 0;
  for (std::size_t i = kReplaysKept; i < names.size(); ++i) {
    if (keep.count(names[i]) != 0) continue;
    std::error_code remove_ec;
    // A removal that fails is skipped and not counted.
    if (fs::remove(fs::u8path(folder) / fs::u8path(names[i]), remove_ec)) ++removed;
  }
  return removed;
}

}  // namespace orlvane
