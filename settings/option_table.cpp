// The keys of "orlvane.ini", each spelled once: its field, default, range, summary and place in
// the written file drive the option table, the record read from a file and the text written back.
#include "settings/option_table.h"

#include "settings/options.h"

#include <boost/program_options/value_semantic.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <variant>

namespace po = boost::program_options;

namespace orlvane {

namespace {

using Field = std::variant<bool GameSettings::*, std::int32_t GameSettings::*>;

// One key. `fallback` is the record's value where the map holds no such key (a run without a
// file to look for); `lo`..`hi` is the range reported by `invalid` and enforced after reading,
// and a density key checks and clamps its magnitude, keeping the sign that switches it on and off.
// The summary lists the keys in this table's order; the file is written in `written` order.
struct Key {
  const char* name;
  Field field;
  int fallback;
  int default_value;
  const char* summary;
  int written;
  int lo = 0;
  int hi = 0;
  const char* invalid = nullptr;  // range report's prefix; none for the booleans
  bool summary_shows_range = false;
  bool magnitude_only = false;
  bool steps_only = false;  // one of kZoomValues or 0, not every value between lo and hi
};

// The zoom key's values: the window's steps in percent, and 0 for the step the display suggests.
constexpr std::array<int, 6> kZoomValues{0, 100, 150, 200, 300, 400};

// clang-format off
const std::array<Key, 17> kKeys{{
    {"hex", &GameSettings::hex, false, false, "Hexagons (default no)", 0},
    {"level", &GameSettings::level, 0, 0, "Level ", 1, 0, 2, "Invalid level: ", true},
    {"auto", &GameSettings::auto_flags, true, true, "Auto marks", 5},
    {"easy_start", &GameSettings::easy_start, true, true, "Easy start", 10},
    {"density", &GameSettings::density, -1000, -1000, "Custom density", 11, 750, 1500, "Invalid density: ", false, true},
    {"empty_rows_option", &GameSettings::empty_rows_option, 0, 0, "Empty rows", 12, 0, 2, "Invalid empty option: "},
    {"distribution", &GameSettings::distribution, 0, 0, "Distr. option", 13, 0, 2, "Invalid distr. option: "},
    {"qmarks", &GameSettings::qmarks, true, true, "Show q-marks", 6},
    {"batch", &GameSettings::batch, true, true, "Batch mode", 7},
    {"width", &GameSettings::width, 12, 20, "Width ", 2, 12, 48, "Invalid width: ", true},
    {"height", &GameSettings::height, 10, 10, "Height ", 3, 10, 40, "Invalid height: ", true},
    {"blue", &GameSettings::blue, true, true, "Highlight cells", 8},
    {"sound", &GameSettings::sound, 64, 64, "Sound volume ", 9, 0, 128, "Invalid sound volume: ", true},
    {"scale", &GameSettings::scale, true, true, "Scale screen 2x", 4},
    {"no_guess", &GameSettings::no_guess, false, false, "No guessing", 14},
    {"zoom", &GameSettings::zoom, 0, 0, "Zoom step % (100 150 200 300 400; 0 as the display suggests)", 15, 0, 400, "Invalid zoom: ", false, false, true},
    {"pause_on_focus_loss", &GameSettings::pause_on_focus_loss, true, true, "Pause when the window loses focus", 16},
}};
// clang-format on

// 64 bits so that the magnitude of INT_MIN does not overflow.
std::int64_t magnitude(int value) {
  return std::llabs(static_cast<long long>(value));
}

// Whether `value` lies outside the key's range. Unsigned arithmetic folds "below lo" into "above
// hi", so negative values are caught as well.
bool outOfRange(const Key& key, int value) {
  if (key.steps_only) return std::find(kZoomValues.begin(), kZoomValues.end(), value) == kZoomValues.end();
  if (key.magnitude_only) return magnitude(value) < key.lo || magnitude(value) > key.hi;
  return static_cast<std::uint32_t>(value) - static_cast<std::uint32_t>(key.lo) >
         static_cast<std::uint32_t>(key.hi - key.lo);
}

// The board code relies on these ranges, so a reported value is pulled to the nearest bound
// instead of being trusted. A density of 0 stays 0.
std::int32_t clampToRange(const Key& key, std::int32_t value) {
  // A step the game does not know is left to the display, as a file without the key is.
  if (key.steps_only) return outOfRange(key, value) ? 0 : value;
  if (!key.magnitude_only) return std::clamp(value, key.lo, key.hi);
  if (value == 0) return 0;
  const auto m = static_cast<std::int32_t>(std::clamp<std::int64_t>(magnitude(value), key.lo, key.hi));
  return value < 0 ? -m : m;
}

std::string summaryOf(const Key& key) {
  if (!key.summary_shows_range) return key.summary;
  char range[32];
  std::snprintf(range, sizeof range, "(%d-%d)", key.lo, key.hi);
  return std::string(key.summary) + range;
}

}  // namespace

po::options_description buildOptionTable() {
  po::options_description table("Options");
  table.add_options()("help,h", "produce help message");
  for (const Key& key : kKeys) {
    const std::string summary = summaryOf(key);
    if (std::holds_alternative<bool GameSettings::*>(key.field)) {
      table.add_options()(key.name, po::value<bool>()->default_value(key.default_value != 0),
                          summary.c_str());
      continue;
    }
    const Key* const k = &key;
    table.add_options()(key.name,
                        po::value<int>()->default_value(key.default_value)->notifier([k](const int& value) {
                          if (outOfRange(*k, value)) std::cout << k->invalid << value << "\n";
                        }),
                        summary.c_str());
  }
  return table;
}

bool settingsFromMap(po::variables_map& vm, const po::options_description& table, GameSettings& settings) {
  po::notify(vm);

  if (vm.count("help")) {
    std::cout << table << "\n";
    return false;
  }

  GameSettings s;
  for (const Key& key : kKeys) {
    const bool present = vm.count(key.name) != 0;
    if (const auto* flag = std::get_if<bool GameSettings::*>(&key.field)) {
      s.*(*flag) = present ? vm[key.name].as<bool>() : key.fallback != 0;
    } else {
      const auto number = std::get<std::int32_t GameSettings::*>(key.field);
      s.*number = clampToRange(key, present ? vm[key.name].as<int>() : key.fallback);
    }
  }
  settings = s;
  return true;
}

std::string settingsText(const GameSettings& settings) {
  std::array<const Key*, kKeys.size()> order{};
  for (const Key& key : kKeys) order[static_cast<std::size_t>(key.written)] = &key;
  std::string text;
  for (const Key* key : order) {
    const int value =
        std::visit([&settings](auto field) { return static_cast<int>(settings.*field); }, key->field);
    text += std::string(key->name) + " = " + std::to_string(value) + "\n";
  }
  return text;
}

}  // namespace orlvane
