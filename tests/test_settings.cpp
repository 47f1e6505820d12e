// Tests for the option table, the configuration file's location, reading it and writing it back.
#include "settings/options.h"

#include "support/config_home.h"

#include <gtest/gtest.h>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/variables_map.hpp>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace orlvane {

// What the configuration writer's fsync saw: the synced file's size, and what the target path
// held at that moment. Defined here, this fsync takes the place of the C library's for the code
// linked into this test; it syncs for real unless told to fail.
struct SyncProbe {
  std::string target;  // empty: not watching
  int fail_with = 0;   // an errno to fail with, 0 to sync
  struct Call {
    long long size;
    std::string target_content;
    bool same_file_as_target;
    bool is_directory;
  };
  std::vector<Call> calls;
};
SyncProbe sync_probe;

}  // namespace orlvane

extern "C" int fsync(int fd) {
  orlvane::SyncProbe& probe = orlvane::sync_probe;
  if (!probe.target.empty()) {
    struct stat synced {};
    struct stat target {};
    fstat(fd, &synced);
    const bool target_exists = stat(probe.target.c_str(), &target) == 0;
    std::ifstream in(probe.target, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    probe.calls.push_back({static_cast<long long>(synced.st_size), content.str(),
                           target_exists && target.st_ino == synced.st_ino && target.st_dev == synced.st_dev,
                           S_ISDIR(synced.st_mode)});
    if (probe.fail_with != 0) {
      errno = probe.fail_with;
      return -1;
    }
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace orlvane {
namespace {

namespace fs = std::filesystem;
namespace po = boost::program_options;

std::string describe(const GameSettings& s) {
  std::ostringstream os;
  os << "hex=" << s.hex << " auto=" << s.auto_flags << " qmarks=" << s.qmarks << " batch=" << s.batch
     << " blue=" << s.blue << " scale=" << s.scale << " easy_start=" << s.easy_start << " level=" << s.level
     << " width=" << s.width << " height=" << s.height << " sound=" << s.sound << " density=" << s.density
     << " empty_rows_option=" << s.empty_rows_option << " distribution=" << s.distribution
     << " no_guess=" << s.no_guess << " zoom=" << s.zoom << " pause_on_focus_loss=" << s.pause_on_focus_loss;
  return os.str();
}

// Spelled out rather than taken from GameSettings{} so the option defaults are checked on their own.
GameSettings optionDefaults() {
  GameSettings s;
  s.hex = false;
  s.auto_flags = s.qmarks = s.batch = s.blue = s.scale = s.easy_start = true;
  s.level = 0;
  s.width = 20;
  s.height = 10;
  s.sound = 64;
  s.density = -1000;
  s.empty_rows_option = 0;
  s.distribution = 0;
  s.no_guess = false;
  s.zoom = 0;
  s.pause_on_focus_loss = true;
  return s;
}

const std::vector<std::pair<const char*, bool GameSettings::*>> kBoolFields = {
    {"hex", &GameSettings::hex},
    {"auto", &GameSettings::auto_flags},
    {"qmarks", &GameSettings::qmarks},
    {"batch", &GameSettings::batch},
    {"blue", &GameSettings::blue},
    {"scale", &GameSettings::scale},
    {"easy_start", &GameSettings::easy_start},
    {"no_guess", &GameSettings::no_guess},
    {"pause_on_focus_loss", &GameSettings::pause_on_focus_loss},
};

using test::readFile;
using test::writeFile;

std::vector<std::string> listDir(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class SettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    home_.emplace();
    dir_ = home_->dir();
  }
  void TearDown() override { home_.reset(); }

  static void setEnv(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  std::string configPath() const { return home_->configPath(); }

  struct Run {
    bool ok;
    GameSettings settings;
    std::string out, err;
  };

  // Passes arguments that would change the outcome if they were read.
  static Run parse(int argc = 3) {
    char name[] = "orlvane", help[] = "--help", width[] = "--width=30";
    char* argv[] = {name, help, width, nullptr};
    Run run{false, test::sentinelSettings(), "", ""};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run.ok = parseOptions(run.settings, argc, argv);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
  }

  static bool save(const GameSettings& s, std::string* err = nullptr) {
    testing::internal::CaptureStderr();
    bool ok = saveSettings(s);
    std::string captured = testing::internal::GetCapturedStderr();
    if (err) *err = captured;
    return ok;
  }

  std::optional<test::ConfigHome> home_;
  std::string dir_;
};

TEST_F(SettingsTest, ReadsConfigurationFilesAndBringsValuesIntoRange) {
  using Edit = std::function<void(GameSettings&)>;
  struct Case {
    const char* file;  // nullptr: no file at all
    Edit edit;         // applied to the option defaults
    const char* out;
  };
  const Case cases[] = {
      {nullptr, [](GameSettings&) {}, ""},
      {"", [](GameSettings&) {}, ""},
      {"# mine\nhex = 1\n\nheight = 15 # tall\n",
       [](GameSettings& s) {
         s.hex = true;
         s.height = 15;
       },
       ""},
      // A line that begins with ";" is a comment too, as in Windows' INI files.
      {"; mine\r\n  ;width = 30\r\n;\r\nhex = 1\r\n", [](GameSettings& s) { s.hex = true; }, ""},
      // Each key lands in its own field.
      {"hex = 1\n", [](GameSettings& s) { s.hex = true; }, ""},
      {"auto = 0\n", [](GameSettings& s) { s.auto_flags = false; }, ""},
      {"qmarks = 0\n", [](GameSettings& s) { s.qmarks = false; }, ""},
      {"batch = 0\n", [](GameSettings& s) { s.batch = false; }, ""},
      {"blue = 0\n", [](GameSettings& s) { s.blue = false; }, ""},
      {"scale = off\n", [](GameSettings& s) { s.scale = false; }, ""},
      {"easy_start = false\n", [](GameSettings& s) { s.easy_start = false; }, ""},
      {"no_guess = 1\n", [](GameSettings& s) { s.no_guess = true; }, ""},
      {"no_guess = yes\nhex = 1\n",
       [](GameSettings& s) {
         s.no_guess = true;
         s.hex = true;
       },
       ""},
      {"distribution = 1\nempty_rows_option = 2\ndensity = 1234\nsound = 99\n"
       "height = 27\nwidth = 31\nlevel = 1\n",
       [](GameSettings& s) {
         s.distribution = 1;
         s.empty_rows_option = 2;
         s.density = 1234;
         s.sound = 99;
         s.height = 27;
         s.width = 31;
         s.level = 1;
       },
       ""},
      // Bounds are accepted silently.
      {"level = 2\nwidth = 48\nheight = 40\nsound = 128\ndensity = 1500\n",
       [](GameSettings& s) {
         s.level = 2;
         s.width = 48;
         s.height = 40;
         s.sound = 128;
         s.density = 1500;
       },
       ""},
      {"width = 12\nsound = 0\ndensity = -750\n",
       [](GameSettings& s) {
         s.width = 12;
         s.sound = 0;
         s.density = -750;
       },
       ""},
      {"density = 750\n", [](GameSettings& s) { s.density = 750; }, ""},
      {"density = -1500\n", [](GameSettings& s) { s.density = -1500; }, ""},
      // Out of range: reported, then pulled to the nearest bound.
      {"width = 60\n", [](GameSettings& s) { s.width = 48; }, "Invalid width: 60\n"},
      {"width = 11\n", [](GameSettings& s) { s.width = 12; }, "Invalid width: 11\n"},
      {"height = 9\n", [](GameSettings& s) { s.height = 10; }, "Invalid height: 9\n"},
      {"height = 41\n", [](GameSettings& s) { s.height = 40; }, "Invalid height: 41\n"},
      {"level = -1\n", [](GameSettings& s) { s.level = 0; }, "Invalid level: -1\n"},
      {"level = 3\n", [](GameSettings& s) { s.level = 2; }, "Invalid level: 3\n"},
      {"sound = -1\n", [](GameSettings& s) { s.sound = 0; }, "Invalid sound volume: -1\n"},
      {"sound = 129\n", [](GameSettings& s) { s.sound = 128; }, "Invalid sound volume: 129\n"},
      {"empty_rows_option = 3\n", [](GameSettings& s) { s.empty_rows_option = 2; },
       "Invalid empty option: 3\n"},
      {"distribution = -1\n", [](GameSettings& s) { s.distribution = 0; }, "Invalid distr. option: -1\n"},
      {"density = -600\n", [](GameSettings& s) { s.density = -750; }, "Invalid density: -600\n"},
      {"density = 600\n", [](GameSettings& s) { s.density = 750; }, "Invalid density: 600\n"},
      {"density = 1501\n", [](GameSettings& s) { s.density = 1500; }, "Invalid density: 1501\n"},
      {"density = -2147483648\n", [](GameSettings& s) { s.density = -1500; },
       "Invalid density: -2147483648\n"},
      {"density = 0\n", [](GameSettings& s) { s.density = 0; }, "Invalid density: 0\n"},
      // The zoom key takes the steps alone; another value is left to the display, as no key is.
      {"zoom = 150\n", [](GameSettings& s) { s.zoom = 150; }, ""},
      {"zoom = 400\nscale = 0\n",
       [](GameSettings& s) {
         s.zoom = 400;
         s.scale = false;
       },
       ""},
      {"zoom = 0\n", [](GameSettings&) {}, ""},
      {"zoom = 250\n", [](GameSettings&) {}, "Invalid zoom: 250\n"},
      {"zoom = -200\n", [](GameSettings&) {}, "Invalid zoom: -200\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "(no file)");
    fs::remove(configPath());
    if (c.file) writeFile(configPath(), c.file);
    GameSettings expected = optionDefaults();
    c.edit(expected);

    Run run = parse();
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(describe(run.settings), describe(expected));
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

// A rejected line costs only itself: the lines around it still apply, and it is reported with its
// number. Of a key given twice, the first value holds.
TEST_F(SettingsTest, EveryLineThatParsesAppliesAndEachRejectedLineIsReported) {
  struct Case {
    std::string file;
    std::vector<std::string> reported;  // "line N: reason"
    bool last_line_applies = true;
  };
  const std::string around_start = "height = 15\n";
  const std::string around_end = "qmarks = 0\n";
  const Case cases[] = {
      {"widht = 30\n", {"line 2: unrecognised option 'widht'"}},
      {"width = wide\n", {"line 2: the argument ('wide') for option 'width' is invalid"}},
      {"width = 99999999999\n", {"line 2: the argument ('99999999999') for option 'width' is invalid"}},
      {"hex = maybe\n",
       {"line 2: the argument ('maybe') for option 'hex' is invalid. Valid choices are 'on|off', "
        "'yes|no', '1|0' and 'true|false'"}},
      {"height = 30\n", {"line 2: option 'height' cannot be specified more than once"}},
      {"width 30\n", {"line 2: the options configuration file contains an invalid line 'width 30'"}},
      {"= 30\n", {"line 2: no option name"}},
      {"  =  \n", {"line 2: no option name"}},
      {"\n# note\n=\n", {"line 4: no option name"}},
      // ";" makes a comment only at the start of a line.
      {"width = 30 ; wide\n", {"line 2: the argument ('30 ; wide') for option 'width' is invalid"}},
      // Keys under a section are "section.key", which names no option, up to the end of the file;
      // so does an empty section.
      {"[game]\nwidth = 30\n",
       {"line 3: unrecognised option 'game.width'", "line 4: unrecognised option 'game.qmarks'"},
       false},
      {"[]\nwidth = 30\n",
       {"line 3: unrecognised option '.width'", "line 4: unrecognised option '.qmarks'"},
       false},
      // A byte-order mark that is not at the very start is part of the key, and shown.
      {"\xEF\xBB\xBFwidth = 30\n", {"line 2: unrecognised option '\\uFEFFwidth'"}},
      {"colour = 3\r\nwidth = 3x\r\n",
       {"line 2: unrecognised option 'colour'", "line 3: the argument ('3x') for option 'width' is invalid"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = around_start + c.file + around_end;
    writeFile(configPath(), file);
    GameSettings expected = optionDefaults();
    expected.height = 15;
    expected.qmarks = !c.last_line_applies;

    Run run = parse();
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(describe(run.settings), describe(expected));
    std::string err;
    for (const std::string& line : c.reported) {
      err += "In configuration file " + configPath() + ", ignoring " + line + "\n";
    }
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(readFile(configPath()), file);
  }

  // Past the twenty lines that are listed, values are judged without Boost's messages: a value
  // reads the same there as at the top of the file.
  const std::string twenty_bad_lines = [] {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "bad line\n";
    return text;
  }();
  for (const char* value :
       {"",           "+5",         "-0",          "007",         "0000000000000000000042",
        "2147483647", "2147483648", "-2147483648", "-2147483649", "99999999999",
        "+",          "-",          "1e3",         "0x10",        "4 2",
        "YES",        "On",         "tRuE",        "fAlSe",       "nO",
        "2",          "y",          "01",          "30"}) {
    SCOPED_TRACE(value);
    for (const char* key : {"width", "hex"}) {
      const std::string line = std::string(key) + " = " + value + "\n";
      GameSettings top = test::sentinelSettings();
      GameSettings later = test::sentinelSettings();
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      readConfigText(line, "top", top);
      readConfigText(twenty_bad_lines + line, "later", later);
      testing::internal::GetCapturedStderr();
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(describe(later), describe(top)) << key;
    }
  }

  // A file of nothing but junk lists the first twenty and counts the rest.
  std::string junk;
  for (int i = 0; i < 25000; ++i) junk += "x" + std::to_string(i) + " = 1\n";
  writeFile(configPath(), junk + "width = 30\n");
  Run run = parse();
  EXPECT_EQ(run.settings.width, 30);
  std::istringstream lines(run.err);
  std::vector<std::string> reported;
  for (std::string line; std::getline(lines, line);) reported.push_back(line);
  ASSERT_EQ(reported.size(), 21u) << run.err;
  EXPECT_EQ(reported[19],
            "In configuration file " + configPath() + ", ignoring line 20: unrecognised option 'x19'");
  EXPECT_EQ(reported[20], "In configuration file " + configPath() + ", ignoring 24980 more lines");
}

TEST_F(SettingsTest, HelpPrintsTheSummaryAndLeavesTheRecordAlone) {
  std::ostringstream table;
  table << buildOptionTable();
  const std::string summary = table.str();

  // The seventeen entries in their order, each with its default and description on its line.
  const std::pair<const char*, const char*> entries[] = {
      {"-h [ --help ]", "produce help message"},
      {"--hex arg (=0)", "Hexagons (default no)"},
      {"--level arg (=0)", "Level (0-2)"},
      {"--auto arg (=1)", "Auto marks"},
      {"--easy_start arg (=1)", "Easy start"},
      {"--density arg (=-1000)", "Custom density"},
      {"--empty_rows_option arg (=0)", "Empty rows"},
      {"--distribution arg (=0)", "Distr. option"},
      {"--qmarks arg (=1)", "Show q-marks"},
      {"--batch arg (=1)", "Batch mode"},
      {"--width arg (=20)", "Width (12-48)"},
      {"--height arg (=10)", "Height (10-40)"},
      {"--blue arg (=1)", "Highlight cells"},
      {"--sound arg (=64)", "Sound volume (0-128)"},
      {"--scale arg (=1)", "Scale screen 2x"},
      {"--no_guess arg (=0)", "No guessing"},
      {"--zoom arg (=0)", "Zoom step %"},
      {"--pause_on_focus_loss arg (=1)", "Pause when the window loses focus"},
  };
  EXPECT_EQ(summary.rfind("Options:\n", 0), 0u) << summary;
  std::size_t pos = 0;
  for (const auto& [option, text] : entries) {
    pos = summary.find(option, pos);
    ASSERT_NE(pos, std::string::npos) << option << " missing or out of order in\n" << summary;
    const std::size_t end = summary.find('\n', pos);
    EXPECT_NE(summary.substr(pos, end - pos).find(text), std::string::npos) << option;
  }

  // Any value names help; range reports come first.
  const std::pair<const char*, const char*> files[] = {
      {"help = 1\n", ""},
      {"help = 0\n", ""},
      {"help =\n", ""},
      {"width = 60\nhelp = yes\n", "Invalid width: 60\n"},
  };
  for (const auto& [file, reports] : files) {
    SCOPED_TRACE(file);
    writeFile(configPath(), file);
    Run run = parse();
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(describe(run.settings), describe(test::sentinelSettings()));
    EXPECT_EQ(run.out, reports + summary + "\n");
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(SettingsTest, WithoutArgumentsTheFileIsNotReadAndFallbacksApply) {
  writeFile(configPath(), "help = 1\nwidth = 30\nhex = 1\n");
  GameSettings expected = optionDefaults();
  expected.width = 12;

  Run run = parse(0);
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(describe(run.settings), describe(expected));
  EXPECT_EQ(run.out + run.err, "");
}

TEST_F(SettingsTest, ConfigPathFollowsTheFirstSetVariable) {
  using Var = std::optional<std::string>;
  struct Case {
    Var snap, home, homepath;
    const char* path;
  };
  const Case cases[] = {
      {"/snap/data", "/home/me", "/hp", "/snap/data/orlvane.ini"},
      {std::nullopt, "/home/me", "/hp", "/home/me/orlvane.ini"},
      {std::nullopt, std::nullopt, "/hp", "/hp/orlvane.ini"},
      {"", "/home/me", "/hp", "/orlvane.ini"},  // empty still counts as set
      {std::nullopt, "", "/hp", "/orlvane.ini"},
      {std::nullopt, std::nullopt, "", "/orlvane.ini"},
      {"rel/dir/", std::nullopt, std::nullopt, "rel/dir//orlvane.ini"},  // used unchanged
      {std::nullopt, std::nullopt, std::nullopt, "orlvane.ini"},
  };
  for (const Case& c : cases) {
    setEnv("SNAP_USER_DATA", c.snap);
    setEnv("HOME", c.home);
    setEnv("HOMEPATH", c.homepath);
    EXPECT_EQ(configFilePath(), c.path);
  }
}

TEST_F(SettingsTest, ReadingAndWritingUseTheLocatedFile) {
  GameSettings custom = optionDefaults();
  custom.width = 40;

  const std::string snap = dir_ + "/snap";
  fs::create_directory(snap);
  setEnv("SNAP_USER_DATA", snap);
  ASSERT_TRUE(save(custom));
  EXPECT_EQ(listDir(snap), std::vector<std::string>{"orlvane.ini"});
  EXPECT_FALSE(fs::exists(configPath()));  // HOME is passed over
  EXPECT_EQ(parse().settings.width, 40);

  // With no variable set, the working directory.
  const fs::path cwd = fs::current_path();
  const std::string work = dir_ + "/work";
  fs::create_directory(work);
  fs::current_path(work);
  setEnv("SNAP_USER_DATA", std::nullopt);
  setEnv("HOME", std::nullopt);
  custom.width = 41;
  const bool saved = save(custom);
  const int width = parse().settings.width;
  fs::current_path(cwd);
  EXPECT_TRUE(saved);
  EXPECT_EQ(listDir(work), std::vector<std::string>{"orlvane.ini"});
  EXPECT_EQ(width, 41);
}

TEST_F(SettingsTest, SaveWritesTheSeventeenLinesInOrder) {
  using Lines = std::vector<std::pair<std::string, int>>;
  const Lines defaults = {{"hex", 0},
                          {"level", 0},
                          {"width", 20},
                          {"height", 10},
                          {"scale", 1},
                          {"auto", 1},
                          {"qmarks", 1},
                          {"batch", 1},
                          {"blue", 1},
                          {"sound", 64},
                          {"easy_start", 1},
                          {"density", -1000},
                          {"empty_rows_option", 0},
                          {"distribution", 0},
                          {"no_guess", 0},
                          {"zoom", 0},
                          {"pause_on_focus_loss", 1}};
  auto text = [](const Lines& lines) {
    std::string s;
    for (const auto& [key, value] : lines) s += key + " = " + std::to_string(value) + "\n";
    return s;
  };

  // Whatever was there before is replaced, and no temporary file is left behind.
  writeFile(configPath(), "# old\nhelp = 1\nwidth = 30\n");
  ASSERT_TRUE(save(optionDefaults()));
  EXPECT_EQ(readFile(configPath()), text(defaults));
  EXPECT_EQ(listDir(dir_), std::vector<std::string>{"orlvane.ini"});

  GameSettings ints = optionDefaults();
  ints.level = 2;
  ints.width = 31;
  ints.height = 27;
  ints.sound = 99;
  ints.density = 1234;
  ints.empty_rows_option = 1;
  ints.distribution = 2;
  Lines expected = defaults;
  for (auto& [key, value] : expected) {
    if (key == "level") value = 2;
    if (key == "width") value = 31;
    if (key == "height") value = 27;
    if (key == "sound") value = 99;
    if (key == "density") value = 1234;
    if (key == "empty_rows_option") value = 1;
    if (key == "distribution") value = 2;
  }
  ASSERT_TRUE(save(ints));
  EXPECT_EQ(readFile(configPath()), text(expected));

  // Flipping one boolean changes exactly its own line.
  for (const auto& [name, field] : kBoolFields) {
    SCOPED_TRACE(name);
    GameSettings s = optionDefaults();
    s.*field = !(s.*field);
    Lines flipped = defaults;
    for (auto& [key, value] : flipped) {
      if (key == name) value = !value;
    }
    ASSERT_TRUE(save(s));
    EXPECT_EQ(readFile(configPath()), text(flipped));
  }
}

TEST_F(SettingsTest, SavedSettingsReadBackUnchanged) {
  std::vector<GameSettings> records = {optionDefaults(), test::sentinelSettings()};
  GameSettings low = optionDefaults();
  low.width = 12;
  low.height = 10;
  low.sound = 0;
  low.density = -1500;
  low.empty_rows_option = 2;
  low.distribution = 2;
  low.level = 2;
  records.push_back(low);
  for (const auto& [name, field] : kBoolFields) {
    GameSettings s = optionDefaults();
    s.*field = !(s.*field);
    records.push_back(s);
  }
  for (const GameSettings& s : records) {
    SCOPED_TRACE(describe(s));
    ASSERT_TRUE(save(s));
    Run run = parse();
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(describe(run.settings), describe(s));
    EXPECT_EQ(run.out + run.err, "");
  }
}

TEST_F(SettingsTest, FailedSaveLeavesTheOldFileAlone) {
  const std::string old = "hex = 1\nwidth = 30\n";
  GameSettings s = optionDefaults();

  // The target is a directory: the temporary file is written, the rename fails.
  fs::create_directory(configPath());
  writeFile(configPath() + "/keep", old);
  std::string err;
  EXPECT_FALSE(save(s, &err));
  EXPECT_EQ(err.rfind("Failed to open file " + configPath() + "\n", 0), 0u) << err;
  EXPECT_EQ(listDir(dir_), std::vector<std::string>{"orlvane.ini"});
  EXPECT_EQ(readFile(configPath() + "/keep"), old);

  // The directory does not exist.
  const std::string missing = dir_ + "/missing";
  setEnv("HOME", missing);
  EXPECT_FALSE(save(s, &err));
  EXPECT_EQ(err.rfind("Failed to open file " + missing + "/orlvane.ini\n", 0), 0u) << err;
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(SettingsTest, WriteErrorPartWayLeavesTheOldFileAlone) {
  const std::string old = "hex = 1\nwidth = 30\n";
  writeFile(configPath(), old);

  // A file size limit makes the write fail after some bytes, even for root. Small enough to cut
  // the settings short, large enough for the captured error message.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 120;
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  testing::internal::CaptureStderr();
  const bool ok = saveSettings(optionDefaults());
  setrlimit(RLIMIT_FSIZE, &saved);
  const std::string err = testing::internal::GetCapturedStderr();
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(ok);
  EXPECT_EQ(err.rfind("Failed to open file " + configPath() + "\n", 0), 0u) << err;
  EXPECT_EQ(readFile(configPath()), old);
  EXPECT_EQ(listDir(dir_), std::vector<std::string>{"orlvane.ini"});
}

// The new text is on disk before it replaces the old file, so a crash right after the rename
// cannot leave an empty or partial file under the name; a failed sync keeps the old file.
TEST_F(SettingsTest, SaveSyncsTheWholeNewFileBeforeReplacingTheOldOne) {
  const std::string old = "hex = 1\nwidth = 30\n";
  writeFile(configPath(), old);
  sync_probe = SyncProbe{configPath(), 0, {}};
  const bool ok = save(optionDefaults());
  const SyncProbe seen = sync_probe;
  sync_probe = SyncProbe{};
  ASSERT_TRUE(ok);
  const std::string written = readFile(configPath());
  // The new file, then the folder that holds the renamed file.
  ASSERT_EQ(seen.calls.size(), 2u);
  EXPECT_EQ(seen.calls[0].size, static_cast<long long>(written.size()))
      << "synced before the text was flushed";
  EXPECT_FALSE(seen.calls[0].same_file_as_target) << "synced after the rename";
  EXPECT_EQ(seen.calls[0].target_content, old);
  EXPECT_TRUE(seen.calls[1].is_directory);
  EXPECT_EQ(seen.calls[1].target_content, written) << "the folder was synced before the rename";

  sync_probe = SyncProbe{configPath(), EIO, {}};
  std::string err;
  const bool failed_ok = save(test::sentinelSettings(), &err);
  sync_probe = SyncProbe{};
  EXPECT_FALSE(failed_ok);
  EXPECT_EQ(err.rfind("Failed to open file " + configPath() + "\n", 0), 0u) << err;
  EXPECT_NE(err.find(std::strerror(EIO)), std::string::npos) << err;
  EXPECT_EQ(readFile(configPath()), written);
  EXPECT_EQ(listDir(dir_), std::vector<std::string>{"orlvane.ini"});
}

// Root writes into read-only folders and files alike, so these cases run as a user whom
// permissions bind; each makes its own home, open to that user.
class UnprivilegedSettingsTest : public SettingsTest {
 protected:
  void runUnprivileged(const std::function<void()>& body) {
    test::runAsUnprivilegedUser([&] {
      home_.reset();
      home_.emplace();
      dir_ = home_->dir();
      body();
      home_.reset();  // cleaned up by the user who made it
    });
  }

  // That this user cannot make a file in the folder, as the tests below rely on.
  static void expectPermissionsBind(const std::string& dir) {
    const std::string probe = dir + "/probe";
    const bool made = static_cast<bool>(std::ofstream(probe));
    if (made) fs::remove(probe);
    ASSERT_FALSE(made) << "permissions do not stop this user from writing into " << dir;
  }
};

TEST_F(UnprivilegedSettingsTest, WritableFileInReadOnlyFolderIsRewrittenInPlace) {
  runUnprivileged([&] {
    const std::string old = "hex = 1\nwidth = 30\n";
    writeFile(configPath(), old);
    ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
    expectPermissionsBind(dir_);
    struct stat before {};
    ASSERT_EQ(stat(configPath().c_str(), &before), 0);

    GameSettings s = optionDefaults();
    s.width = 44;
    std::string err;
    EXPECT_TRUE(save(s, &err)) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(parse().settings.width, 44);
    struct stat after {};
    ASSERT_EQ(stat(configPath().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced, not rewritten";
    EXPECT_EQ(listDir(dir_), std::vector<std::string>{"orlvane.ini"});

    // With no file there, nothing can be written.
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    fs::remove(configPath());
    ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
    EXPECT_FALSE(save(s, &err));
    EXPECT_EQ(err.rfind("Failed to open file " + configPath() + "\n", 0), 0u) << err;
    EXPECT_TRUE(listDir(dir_).empty());
  });
}

// In place, the file is never cut before the new text is on disk: at the moment the new text is
// synced the file already reads as the new settings (a longer old file is padded with a comment),
// and only then is it cut to the seventeen lines.
TEST_F(UnprivilegedSettingsTest, InPlaceRewriteNeverCutsTheFileBeforeTheNewTextIsOnDisk) {
  runUnprivileged([&] {
    const GameSettings s = test::sentinelSettings();
    const std::string longer = "# kept by hand\n" + std::string(300, '#') + "\nhex = 0\nwidth = 20\n";
    for (const std::string& old : {longer, std::string("hex = 0\n")}) {
      SCOPED_TRACE(old.size());
      ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
      writeFile(configPath(), old);
      ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
      expectPermissionsBind(dir_);

      sync_probe = SyncProbe{configPath(), 0, {}};
      std::string err;
      const bool ok = save(s, &err);
      const SyncProbe seen = sync_probe;
      sync_probe = SyncProbe{};
      ASSERT_TRUE(ok) << err;
      const std::string written = readFile(configPath());
      ASSERT_FALSE(seen.calls.empty());
      for (const SyncProbe::Call& call : seen.calls) {
        EXPECT_TRUE(call.same_file_as_target);
        EXPECT_EQ(call.target_content.rfind(written, 0), 0u) << call.target_content;
        EXPECT_GE(call.target_content.size(), std::min(old.size(), written.size()));
        GameSettings read;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(readConfigText(call.target_content, "synced", read));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(describe(read), describe(s));
      }
      EXPECT_EQ(parse().settings.width, s.width);
      // Cut to the seventeen lines in the end.
      EXPECT_EQ(written.size() - written.find("distribution = 1\nno_guess = 1\nzoom = 300\n"), 65u)
          << written;
    }
  });
}

TEST_F(UnprivilegedSettingsTest, ReadOnlyFileIsNotReplaced) {
  runUnprivileged([&] {
    const std::string old = "hex = 1\nwidth = 30\n";
    writeFile(configPath(), old);
    ASSERT_EQ(chmod(configPath().c_str(), 0444), 0);
    std::string err;
    EXPECT_FALSE(save(optionDefaults(), &err));
    EXPECT_EQ(err, "Failed to open file " + configPath() + "\n" + std::strerror(EACCES) + "\n");
    EXPECT_EQ(readFile(configPath()), old);
    EXPECT_EQ(listDir(dir_), std::vector<std::string>{"orlvane.ini"});
  });
}

TEST_F(UnprivilegedSettingsTest, AFileThatCannotBeReadIsReportedOnce) {
  runUnprivileged([&] {
    writeFile(configPath(), "width = 30\n");
    ASSERT_EQ(chmod(configPath().c_str(), 0), 0);
    Run run = parse();
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(describe(run.settings), describe(optionDefaults()));
    EXPECT_EQ(run.err, "Cannot read configuration file " + configPath() + ": " + std::strerror(EACCES) +
                           "; using the defaults\n");
    EXPECT_EQ(run.out, "");
  });
}

TEST_F(SettingsTest, SaveKeepsThePermissionBits) {
  for (const mode_t mode : {0600, 0640, 0664, 0604}) {
    SCOPED_TRACE(mode);
    writeFile(configPath(), "hex = 1\n");
    ASSERT_EQ(chmod(configPath().c_str(), mode), 0);
    ASSERT_TRUE(save(optionDefaults()));
    struct stat st {};
    ASSERT_EQ(stat(configPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(readFile(configPath()).rfind("hex = 0\n", 0), 0u);
  }

  // A new file gets what the umask leaves of rw for everyone, as any new file would.
  fs::remove(configPath());
  const mode_t mask = umask(027);
  const bool saved = save(optionDefaults());
  umask(mask);
  ASSERT_TRUE(saved);
  struct stat st {};
  ASSERT_EQ(stat(configPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SettingsTest, SaveWritesThroughSymbolicLinks) {
  // The way dotfiles are kept in a repository: the link stays, the file it names gets the settings.
  const std::string repo = dir_ + "/dotfiles";
  fs::create_directory(repo);
  GameSettings s = optionDefaults();
  s.width = 37;
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string target;
  };
  const Case cases[] = {
      {"relative link",
       [&] {
         writeFile(repo + "/orlvane.ini", "hex = 1\n");
         fs::create_symlink("dotfiles/orlvane.ini", configPath());
       },
       repo + "/orlvane.ini"},
      {"absolute link to a link",
       [&] {
         writeFile(repo + "/real.ini", "hex = 1\n");
         fs::create_symlink("real.ini", repo + "/orlvane.ini");
         fs::create_symlink(repo + "/orlvane.ini", configPath());
       },
       repo + "/real.ini"},
      {"dangling link", [&] { fs::create_symlink("dotfiles/new.ini", configPath()); }, repo + "/new.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(repo);
    fs::create_directory(repo);
    fs::remove(configPath());
    c.make();
    const std::vector<std::string> repo_files = [&] {
      auto names = listDir(repo);
      const std::string target_name = fs::path(c.target).filename();
      if (std::find(names.begin(), names.end(), target_name) == names.end()) names.push_back(target_name);
      std::sort(names.begin(), names.end());
      return names;
    }();

    std::string err;
    ASSERT_TRUE(save(s, &err)) << err;
    EXPECT_TRUE(fs::is_symlink(configPath()));
    EXPECT_EQ(parse().settings.width, 37);
    EXPECT_EQ(readFile(c.target), readFile(configPath()));
    EXPECT_EQ(readFile(c.target).rfind("hex = 0\n", 0), 0u);
    EXPECT_EQ(listDir(repo), repo_files);
    EXPECT_EQ(listDir(dir_), (std::vector<std::string>{"dotfiles", "orlvane.ini"}));
  }

  // A loop of links names no file: reported, nothing written.
  fs::remove(configPath());
  fs::create_symlink("orlvane.ini", configPath());
  std::string err;
  EXPECT_FALSE(save(s, &err));
  EXPECT_EQ(err.rfind("Failed to open file " + configPath() + "\n", 0), 0u) << err;
  EXPECT_TRUE(fs::is_symlink(configPath()));
}

// Opens nothing that could block or never end. A file that is not there reads as empty in silence;
// anything else under the name that cannot be read is reported once and the defaults apply.
TEST_F(SettingsTest, OnlyARegularFileIsRead) {
  const std::string data = dir_ + "/data.ini";
  writeFile(data, "width = 30\n");
  const std::string not_regular = "not a regular file";
  struct Case {
    const char* name;
    std::function<void()> make;
    int width;
    std::string reason;  // empty: nothing reported
  };
  const Case cases[] = {
      {"named pipe without a writer", [&] { ASSERT_EQ(mkfifo(configPath().c_str(), 0600), 0); }, 20,
       not_regular},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", configPath()); }, 20, not_regular},
      {"link to /dev/null", [&] { fs::create_symlink("/dev/null", configPath()); }, 20, not_regular},
      {"folder", [&] { fs::create_directory(configPath()); }, 20, std::strerror(EISDIR)},
      {"dangling link", [&] { fs::create_symlink(dir_ + "/nothing", configPath()); }, 20, ""},
      {"link to a file", [&] { fs::create_symlink("data.ini", configPath()); }, 30, ""},
      {"nothing", [] {}, 20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(configPath());
    c.make();
    Run run = parse();
    EXPECT_TRUE(run.ok);
    GameSettings expected = optionDefaults();
    expected.width = c.width;
    EXPECT_EQ(describe(run.settings), describe(expected));
    EXPECT_EQ(run.err, c.reason.empty() ? ""
                                        : "Cannot read configuration file " + configPath() + ": " + c.reason +
                                              "; using the defaults\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(SettingsTest, AFileOverOneMebibyteIsReportedOnceAndIgnored) {
  // A valid setting, then comment lines up to the size.
  auto padded = [](std::size_t size) {
    std::string text = "width = 30\n";
    const std::string comment = "# " + std::string(61, '-') + "\n";
    while (text.size() + comment.size() <= size) text += comment;
    text += std::string(size - text.size() - 1, '#') + "\n";
    return text;
  };
  writeFile(configPath(), padded(kMaxConfigBytes));
  Run run = parse();
  EXPECT_EQ(run.settings.width, 30);
  EXPECT_EQ(run.out + run.err, "");

  writeFile(configPath(), padded(kMaxConfigBytes + 1));
  run = parse();
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(describe(run.settings), describe(optionDefaults()));
  EXPECT_EQ(run.err, "Cannot read configuration file " + configPath() +
                         ": larger than 1048576 bytes; using the defaults\n");
  EXPECT_EQ(run.out, "");
}

// The UTF-8 text in UTF-16 with its byte-order mark, as Notepad's "Unicode" (little endian) and
// "Unicode big endian" save it.
std::string utf16WithMark(const std::string& utf8, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  const auto unit = [&](unsigned u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    unsigned c = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
  return out;
}

TEST_F(SettingsTest, CrlfLinesByteOrderMarksAndUtf16ReadLikeThePlainFile) {
  const char* texts[] = {
      "hex = 1\nlevel = 2\nwidth = 31\nheight = 27\nscale = 0\nauto = 0\nqmarks = 0\nbatch = 0\n"
      "blue = 0\nsound = 99\neasy_start = 0\ndensity = 1234\nempty_rows_option = 1\ndistribution = "
      "2\nno_guess = 1\n",
      "# comment\n\nwidth = 60\nhex=true\n",
      "width = 30\nhelp = 1\n",
      "width = 30\ncolour = 3\n",
      // Letters beyond ASCII, one outside the Basic Multilingual Plane, in a comment and in
      // rejected keys, which the messages quote.
      "# Jos\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\n"
      "w\xC3\xAD"
      "dth = 3\n\xF0\x9F\x98\x80 = 1\nheight = 22\n",
  };
  auto crlf = [](const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    writeFile(configPath(), text);
    const Run plain = parse();
    for (const std::string& variant :
         {crlf(text), "\xEF\xBB\xBF" + std::string(text), "\xEF\xBB\xBF" + crlf(text),
          utf16WithMark(crlf(text), false), utf16WithMark(crlf(text), true), utf16WithMark(text, false)}) {
      writeFile(configPath(), variant);
      const Run run = parse();
      EXPECT_EQ(run.ok, plain.ok);
      EXPECT_EQ(describe(run.settings), describe(plain.settings));
      EXPECT_EQ(run.out, plain.out);
      EXPECT_EQ(run.err, plain.err);
    }
  }
  // Only at the very start does the mark go unnoticed.
  writeFile(configPath(), "hex = 1\n\xEF\xBB\xBFwidth = 30\n");
  EXPECT_NE(parse().err, "");

  // UTF-16 that is broken (a lone surrogate, a last odd byte) costs its own line only.
  writeFile(configPath(), utf16WithMark("width = 30\nx", false) + std::string("\x00\xD8", 2) +
                              utf16WithMark("\nheight = 22\n", false).substr(2) + "h");
  const Run broken = parse();
  EXPECT_EQ(broken.settings.width, 30);
  EXPECT_EQ(broken.settings.height, 22);
  EXPECT_EQ(broken.err, "In configuration file " + configPath() +
                            ", ignoring line 2: the options configuration file contains an invalid line "
                            "'x\xEF\xBF\xBD'\n"
                            "In configuration file " +
                            configPath() +
                            ", ignoring line 4: the options configuration file contains an invalid line "
                            "'\xEF\xBF\xBD'\n");
}

TEST_F(SettingsTest, EscapingShowsEveryInvisibleCharacterAndKeepsTheRest) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::string shown;
  };
  const Case cases[] = {
      {"plain text, 100% kept", std::string::npos, "plain text, 100% kept"},
      {"%value% %canonical_option%", std::string::npos, "%value% %canonical_option%"},
      {std::string("\0\x07\x1b[2J\x7f", 7), std::string::npos, "\\x00\\x07\\x1B[2J\\x7F"},
      {"tab\there\r\n", std::string::npos, "tab\\x09here\\x0D\\x0A"},
      // C1 controls written as UTF-8, and invisible format characters.
      {"\xC2\x80|\xC2\x85|\xC2\x9B|\xC2\x9F", std::string::npos, "\\u0080|\\u0085|\\u009B|\\u009F"},
      {"\xEF\xBB\xBFwidth", std::string::npos, "\\uFEFFwidth"},
      {"a\xE2\x80\x8B"
       "b\xE2\x80\xAE"
       "c\xC2\xAD"
       "d",
       std::string::npos, "a\\u200Bb\\u202Ec\\u00ADd"},
      {"\xF3\xA0\x80\x81", std::string::npos, "\\U000E0001"},
      // Visible characters of several bytes stay as they are.
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\xA3", std::string::npos,
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\xA3"},
      // Bytes that are no UTF-8 character: a lone C1 byte, a cut sequence, an overlong form, a surrogate.
      {"\x9B[31m", std::string::npos, "\\x9B[31m"},
      {"\xC3", std::string::npos, "\\xC3"},
      {"\xC0\xAF", std::string::npos, "\\xC0\\xAF"},
      {"\xED\xA0\x80", std::string::npos, "\\xED\\xA0\\x80"},
      // The limit cuts before a character of several bytes, never inside it.
      {"abcdef", 3, "abc..."},
      {"ab\xC3\xA9z", 3, "ab..."},
      {"ab\xC3\xA9", 4, "ab\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(escapeForMessage(c.text, c.limit), c.shown);
  }
}

TEST_F(SettingsTest, RejectedTextIsQuotedShortAndEscaped) {
  const std::string a200(200, 'a');
  struct Case {
    std::string file;
    std::string quoted;  // what the message must hold
  };
  const Case cases[] = {
      {"width = " + a200 + std::string(5000, 'b') + "\n", "'" + a200 + "...'"},
      {a200 + std::string(3000, 'k') + " = 1\n", "'" + a200 + "...'"},
      {"# first\n" + a200 + std::string(3000, 'z') + "\n", "'" + a200 + "...'"},
      // Cut before a character of several bytes, not inside it.
      {"width = " + std::string(199, 'a') + "\xC3\xA9" + "tc\n", "'" + std::string(199, 'a') + "...'"},
      {std::string("wid\0th\x1b[2J = 3\n", 15), "'wid\\x00th\\x1B[2J'"},
      {"width = \x7f\t1\n", "'\\x7F\\x091'"},
      {"width = \xC2\x9B"
       "31m\n",
       "'\\u009B31m'"},
      // Boost fills its own placeholders into its messages; a quoted one is shown as it is.
      {"width = x%value%\n", "'x%value%'"},
      {"%canonical_option% = 1\n", "'%canonical_option%'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoted);
    writeFile(configPath(), c.file);
    Run run = parse();
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(describe(run.settings), describe(optionDefaults()));
    EXPECT_EQ(run.err.rfind("In configuration file " + configPath() + ", ignoring line ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.quoted), std::string::npos) << run.err;
    EXPECT_LT(run.err.size(), 400u);
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(escapeForMessage(run.err.substr(0, run.err.size() - 1)), run.err.substr(0, run.err.size() - 1));
  }
}

// A HOME that holds escape sequences reaches no message raw: not the reports of the reader, not
// the save failure on standard error, not the text for the player.
TEST_F(SettingsTest, EveryPathInAMessageIsEscaped) {
  const std::string odd = dir_ + "/\x1b[31mred\x07\xC2\x9B";
  const std::string shown = dir_ + "/\\x1B[31mred\\x07\\u009B";
  fs::create_directory(odd);
  setEnv("HOME", odd);
  writeFile(odd + "/orlvane.ini", "colour = 3\n");
  EXPECT_EQ(parse().err, "In configuration file " + shown +
                             "/orlvane.ini, ignoring line 1: unrecognised option 'colour'\n");

  fs::remove(odd + "/orlvane.ini");
  fs::create_directory(odd + "/orlvane.ini");
  EXPECT_EQ(parse().err, "Cannot read configuration file " + shown +
                             "/orlvane.ini: " + std::strerror(EISDIR) + "; using the defaults\n");

  std::string err;
  std::string failure;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(saveSettings(optionDefaults(), &failure));
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Failed to open file " + shown + "/orlvane.ini\n" + std::strerror(EISDIR) + "\n");
  EXPECT_EQ(failure, "Orlvane could not save your settings to " + shown +
                         "/orlvane.ini: " + std::strerror(EISDIR) + ". They apply until the game closes.");
}

// The text the player sees when OK could not save, with the failure's own reason.
TEST_F(SettingsTest, AFailedSaveGivesTheTextForThePlayer) {
  EXPECT_EQ(
      saveFailureText("/home/me/orlvane.ini", "Permission denied"),
      "Orlvane could not save your settings to /home/me/orlvane.ini: Permission denied. They apply until "
      "the game closes.");

  const std::string missing = dir_ + "/missing";
  setEnv("HOME", missing);
  std::string failure = "untouched";
  EXPECT_FALSE(save(optionDefaults()));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(saveSettings(optionDefaults(), &failure));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(failure, saveFailureText(missing + "/orlvane.ini", std::strerror(ENOENT)));

  setEnv("HOME", dir_);
  failure = "untouched";
  testing::internal::CaptureStderr();
  EXPECT_TRUE(saveSettings(optionDefaults(), &failure));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(failure, "untouched");
}

// What the player wrote by hand is not lost to OK: a file with lines the game ignores is kept as
// orlvane.ini.bak before the seventeen lines replace it, and only that once.
TEST_F(SettingsTest, AFileWithRejectedLinesIsKeptOnceBeforeItIsReplaced) {
  const std::string backup = configPath() + ".bak";
  const std::string notice = "The configuration file " + configPath() +
                             " has lines the game ignores; it is kept as " + backup + "\n";
  const std::string hand_written = "# mine\nwidht = 30\nhex = 1\n";
  writeFile(configPath(), hand_written);
  std::string err;
  ASSERT_TRUE(save(optionDefaults(), &err));
  EXPECT_EQ(err, notice);
  EXPECT_EQ(readFile(backup), hand_written);
  EXPECT_EQ(parse().err, "");
  const std::string saved = readFile(configPath());

  // The saved file is clean: the next save keeps no copy, and the copy stays.
  ASSERT_TRUE(save(test::sentinelSettings(), &err));
  EXPECT_EQ(err, "");
  EXPECT_EQ(readFile(backup), hand_written);

  // A clean hand-written file, out-of-range values and comments of both kinds, is replaced without
  // a copy.
  fs::remove(backup);
  writeFile(configPath(), "# mine\n; also mine\nwidth = 99\n");
  ASSERT_TRUE(save(optionDefaults(), &err));
  EXPECT_EQ(err, "");
  EXPECT_FALSE(fs::exists(backup));

  // A file too large to be read was ignored whole: it is kept too.
  const std::string large = "width = 30\n" + std::string(kMaxConfigBytes, '#') + "\n";
  writeFile(configPath(), large);
  ASSERT_TRUE(save(optionDefaults(), &err));
  EXPECT_EQ(err, notice);
  EXPECT_EQ(readFile(backup), large);
  EXPECT_EQ(readFile(configPath()), saved);

  // Where no copy can be made, the old file is not replaced.
  fs::remove(backup);
  fs::create_directories(backup + "/in_the_way");
  writeFile(configPath(), hand_written);
  EXPECT_FALSE(save(optionDefaults(), &err));
  EXPECT_EQ(
      err.rfind("Failed to open file " + configPath() + "\ncannot keep the old file as " + backup + ": ", 0),
      0u)
      << err;
  EXPECT_EQ(readFile(configPath()), hand_written);
}

// The reader takes text as well as the file, so callers (and the fuzzer) need no file at all.
TEST_F(SettingsTest, ReadConfigTextReadsLikeTheFile) {
  writeFile(configPath(), "hex = 1\nwidth = 60\n");
  const Run from_file = parse();
  GameSettings s = test::sentinelSettings();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(readConfigText("hex = 1\nwidth = 60\n", "text", s));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), from_file.out);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(describe(s), describe(from_file.settings));

  testing::internal::CaptureStderr();
  EXPECT_TRUE(readConfigText("colour = 3\n", "the text", s));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "In configuration file the text, ignoring line 1: unrecognised option 'colour'\n");
  EXPECT_EQ(describe(s), describe(optionDefaults()));
}

}  // namespace
}  // namespace orlvane
