// The option table, reading and writing "orlvane.ini", and the range checks on its values.
#include "settings/options.h"

#include <boost/program_options/parsers.hpp>
#include <boost/program_options/value_semantic.hpp>
#include <boost/program_options/variables_map.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace po = boost::program_options;

namespace orlvane {

namespace {

constexpr const char* kFileName = "orlvane.ini";

// Inclusive ranges shared by the checks and by the clamping that follows them.
constexpr int kLevelMin = 0, kLevelMax = 2;
constexpr int kWidthMin = 12, kWidthMax = 48;
constexpr int kHeightMin = 10, kHeightMax = 40;
constexpr int kSoundMin = 0, kSoundMax = 128;
constexpr int kOptionMin = 0, kOptionMax = 2;  // empty_rows_option and distribution
constexpr int kDensityMin = 750, kDensityMax = 1500;

std::string withRange(const char* text, int lo, int hi) {
  char range[32];
  std::snprintf(range, sizeof range, "(%d-%d)", lo, hi);
  return std::string(text) + range;
}

void report(const char* message, int value) {
  std::cout << message << value << "\n";
}

// Unsigned arithmetic folds "below lo" into "above hi", so negative values are caught as well.
std::function<void(const int&)> rangeCheck(const char* message, int lo, int hi) {
  return [=](const int& value) {
    if (static_cast<std::uint32_t>(value) - static_cast<std::uint32_t>(lo) >
        static_cast<std::uint32_t>(hi - lo)) {
      report(message, value);
    }
  };
}

// 64 bits so that the magnitude of INT_MIN does not overflow.
std::int64_t magnitude(int value) {
  return std::llabs(static_cast<long long>(value));
}

void densityCheck(const int& value) {
  std::int64_t m = magnitude(value);
  if (m < kDensityMin || m > kDensityMax) report("Invalid density: ", value);
}

// The board code relies on these ranges, so a reported value is pulled to the nearest bound
// instead of being trusted. Density keeps its sign: the sign is the custom level's on/off switch.
void clampToRanges(GameSettings& s) {
  s.level = std::clamp(s.level, kLevelMin, kLevelMax);
  s.width = std::clamp(s.width, kWidthMin, kWidthMax);
  s.height = std::clamp(s.height, kHeightMin, kHeightMax);
  s.sound = std::clamp(s.sound, kSoundMin, kSoundMax);
  s.empty_rows_option = std::clamp(s.empty_rows_option, kOptionMin, kOptionMax);
  s.distribution = std::clamp(s.distribution, kOptionMin, kOptionMax);
  if (s.density != 0) {
    auto m =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(magnitude(s.density), kDensityMin, kDensityMax));
    s.density = s.density < 0 ? -m : m;
  }
}

po::variables_map storeFile(std::istream& in, const po::options_description& table) {
  po::variables_map vm;
  po::store(po::parse_config_file(in, table, /*allow_unregistered=*/false), vm);
  return vm;
}

template <typename T>
void copyIfPresent(const po::variables_map& vm, const char* key, T& field) {
  if (vm.count(key)) field = vm[key].as<T>();
}

void copyIfPresent(const po::variables_map& vm, const char* key, std::int32_t& field) {
  if (vm.count(key)) field = vm[key].as<int>();
}

// Empty on success, otherwise the reason.
std::string replaceFile(const std::string& from, const std::string& to) {
#ifdef _WIN32
  // std::rename will not overwrite an existing file on Windows.
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return {};
  return "system error " + std::to_string(GetLastError());
#else
  if (std::rename(from.c_str(), to.c_str()) == 0) return {};
  return std::strerror(errno);
#endif
}

}  // namespace

po::options_description buildOptionTable() {
  po::options_description table("Options");
  // clang-format off
  table.add_options()
      ("help,h", "produce help message")
      ("hex", po::value<bool>()->default_value(false), "Hexagons (default no)")
      ("level", po::value<int>()->default_value(0)
           ->notifier(rangeCheck("Invalid level: ", kLevelMin, kLevelMax)),
       withRange("Level ", kLevelMin, kLevelMax).c_str())
      ("auto", po::value<bool>()->default_value(true), "Auto marks")
      ("easy_start", po::value<bool>()->default_value(true), "Easy start")
      ("density", po::value<int>()->default_value(-1000)->notifier(densityCheck),
       "Custom density")
      ("empty_rows_option", po::value<int>()->default_value(0)
           ->notifier(rangeCheck("Invalid empty option: ", kOptionMin, kOptionMax)),
       "Empty rows")
      ("distribution", po::value<int>()->default_value(0)
           ->notifier(rangeCheck("Invalid distr. option: ", kOptionMin, kOptionMax)),
       "Distr. option")
      ("qmarks", po::value<bool>()->default_value(true), "Show q-marks")
      ("batch", po::value<bool>()->default_value(true), "Batch mode")
      ("width", po::value<int>()->default_value(20)
           ->notifier(rangeCheck("Invalid width: ", kWidthMin, kWidthMax)),
       withRange("Width ", kWidthMin, kWidthMax).c_str())
      ("height", po::value<int>()->default_value(10)
           ->notifier(rangeCheck("Invalid height: ", kHeightMin, kHeightMax)),
       withRange("Height ", kHeightMin, kHeightMax).c_str())
      ("blue", po::value<bool>()->default_value(true), "Highlight cells")
      ("sound", po::value<int>()->default_value(64)
           ->notifier(rangeCheck("Invalid sound volume: ", kSoundMin, kSoundMax)),
       withRange("Sound volume ", kSoundMin, kSoundMax).c_str())
      ("scale", po::value<bool>()->default_value(true), "Scale screen 2x");
  // clang-format on
  return table;
}

std::string configFilePath() {
#ifdef _WIN32
  constexpr const char* kSeparator = "\\";
#else
  // A backslash is an ordinary character in a POSIX file name: joined with one, HOME=/home/me
  // would name a file "me\orlvane.ini" in /home instead of the file inside the home folder.
  constexpr const char* kSeparator = "/";
#endif
  for (const char* name : {"SNAP_USER_DATA", "HOME", "HOMEPATH"}) {
    // An empty value still counts: it names the root, not "fall through to the next one".
    if (const char* dir = std::getenv(name)) return std::string(dir) + kSeparator + kFileName;
  }
  return kFileName;
}

bool parseOptions(GameSettings& settings, int argc, char** /*argv*/) {
  const po::options_description table = buildOptionTable();
  const std::string path = configFilePath();

  po::variables_map vm;
  if (argc > 0) {
    std::ifstream file(path);  // missing or unreadable reads as empty
    try {
      vm = storeFile(file, table);
    } catch (const std::exception& e) {
      // A broken file must not keep the game from starting; half of it is not trusted either.
      std::cerr << "Ignoring configuration file " << path << ": " << e.what() << "\n";
      std::istringstream empty;
      vm = storeFile(empty, table);
    }
  }
  po::notify(vm);

  if (vm.count("help")) {
    std::cout << table << "\n";
    return false;
  }

  GameSettings s;
  s.hex = false;
  s.auto_flags = s.qmarks = s.batch = s.blue = s.scale = s.easy_start = true;
  s.level = 0;
  s.width = 12;
  s.height = 10;
  s.sound = 64;
  s.density = -1000;
  s.empty_rows_option = 0;
  s.distribution = 0;

  copyIfPresent(vm, "hex", s.hex);
  copyIfPresent(vm, "level", s.level);
  copyIfPresent(vm, "auto", s.auto_flags);
  copyIfPresent(vm, "easy_start", s.easy_start);
  copyIfPresent(vm, "empty_rows_option", s.empty_rows_option);
  copyIfPresent(vm, "distribution", s.distribution);
  copyIfPresent(vm, "density", s.density);
  copyIfPresent(vm, "qmarks", s.qmarks);
  copyIfPresent(vm, "width", s.width);
  copyIfPresent(vm, "height", s.height);
  copyIfPresent(vm, "sound", s.sound);
  copyIfPresent(vm, "blue", s.blue);
  copyIfPresent(vm, "batch", s.batch);
  copyIfPresent(vm, "scale", s.scale);

  clampToRanges(s);
  settings = s;
  return true;
}

bool saveSettings(const GameSettings& settings) {
  const std::string path = configFilePath();
  // Written beside the target and renamed over it, so a failure at any point leaves the old
  // file as it was rather than truncated.
  const std::string temp = path + ".tmp";

  std::FILE* out = std::fopen(temp.c_str(), "w");
  if (!out) {
    std::fprintf(stderr, "Failed to open file %s: %s\n", temp.c_str(), std::strerror(errno));
    return false;
  }

  const struct {
    const char* key;
    int value;
  } lines[] = {
      {"hex", settings.hex},
      {"level", settings.level},
      {"width", settings.width},
      {"height", settings.height},
      {"scale", settings.scale},
      {"auto", settings.auto_flags},
      {"qmarks", settings.qmarks},
      {"batch", settings.batch},
      {"blue", settings.blue},
      {"sound", settings.sound},
      {"easy_start", settings.easy_start},
      {"density", settings.density},
      {"empty_rows_option", settings.empty_rows_option},
      {"distribution", settings.distribution},
  };
  bool ok = true;
  for (const auto& line : lines) {
    ok = ok && std::fprintf(out, "%s = %d\n", line.key, line.value) >= 0;
  }
  // The text must leave stdio's buffer before the sync below, or the sync would find nothing
  // to write and the rename could publish a file whose text was never on disk.
  ok = ok && std::fflush(out) == 0 && !std::ferror(out);
#ifndef _WIN32
  // Without this a crash soon after the rename could leave an empty file under the new name.
  ok = ok && fsync(fileno(out)) == 0;
#endif
  std::string reason = ok ? "" : std::strerror(errno);
  if (std::fclose(out) != 0 && ok) {
    ok = false;
    reason = std::strerror(errno);
  }
  if (ok) {
    reason = replaceFile(temp, path);
    ok = reason.empty();
  }
  if (!ok) {
    std::remove(temp.c_str());
    std::fprintf(stderr, "Failed to write file %s: %s\n", path.c_str(), reason.c_str());
  }
  return ok;
}

}  // namespace orlvane
