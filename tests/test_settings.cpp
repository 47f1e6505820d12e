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
    probe.calls.push_back(
        {static_cast<long long>(synced.st_size), content.str(),
         target_exists && target.st_ino == synced.st_ino && target.st_dev == synced.st_dev});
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
     << " empty_rows_option=" << s.empty_rows_option << " distribution=" << s.distribution;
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
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream os;
  os << in.rdbuf();
  return os.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> listDir(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Boost's own complaint about `text`, empty when it accepts it.
std::string parserReason(const std::string& text) {
  std::istringstream in(text);
  try {
    po::variables_map vm;
    po::store(po::parse_config_file(in, buildOptionTable(), false), vm);
  } catch (const po::error& e) {
    return e.what();
  }
  return "";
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
      // Each key lands in its own field.
      {"hex = 1\n", [](GameSettings& s) { s.hex = true; }, ""},
      {"auto = 0\n", [](GameSettings& s) { s.auto_flags = false; }, ""},
      {"qmarks = 0\n", [](GameSettings& s) { s.qmarks = false; }, ""},
      {"batch = 0\n", [](GameSettings& s) { s.batch = false; }, ""},
      {"blue = 0\n", [](GameSettings& s) { s.blue = false; }, ""},
      {"scale = off\n", [](GameSettings& s) { s.scale = false; }, ""},
      {"easy_start = false\n", [](GameSettings& s) { s.easy_start = false; }, ""},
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

TEST_F(SettingsTest, RejectedFileIsReportedAndOptionDefaultsApply) {
  // Each file also holds a valid line, which must not survive: a rejected file counts as empty.
  const char* files[] = {
      "height = 15\ncolour = 3\n",              // unknown key
      "height = 15\nwidth = wide\n",            // not a number
      "height = 15\nwidth = 99999999999\n",     // does not fit
      "height = 15\nhex = maybe\n",             // not a boolean
      "height = 15\nwidth = 30\nwidth = 31\n",  // key given twice
      "height = 15\nwidth 30\n",                // no equals sign
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    const std::string reason = parserReason(file);
    ASSERT_NE(reason, "");
    writeFile(configPath(), file);

    Run run = parse();
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(describe(run.settings), describe(optionDefaults()));
    EXPECT_NE(run.err.find(configPath()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(readFile(configPath()), file);
  }
}

TEST_F(SettingsTest, HelpPrintsTheSummaryAndLeavesTheRecordAlone) {
  std::ostringstream table;
  table << buildOptionTable();
  const std::string summary = table.str();

  // The fifteen entries in their order, each with its default and description on its line.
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

TEST_F(SettingsTest, SaveWritesTheFourteenLinesInOrder) {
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
                          {"distribution", 0}};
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
  ASSERT_EQ(seen.calls.size(), 1u);
  EXPECT_EQ(seen.calls[0].size, static_cast<long long>(written.size()))
      << "synced before the text was flushed";
  EXPECT_FALSE(seen.calls[0].same_file_as_target) << "synced after the rename";
  EXPECT_EQ(seen.calls[0].target_content, old);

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

// Root writes into read-only folders and files alike, so these cases only show for other users.
bool permissionsBind(const std::string& dir) {
  if (geteuid() == 0) return false;
  const std::string probe = dir + "/probe";
  if (std::ofstream(probe)) {
    fs::remove(probe);
    return false;
  }
  return true;
}

TEST_F(SettingsTest, WritableFileInReadOnlyFolderIsRewrittenInPlace) {
  const std::string old = "hex = 1\nwidth = 30\n";
  writeFile(configPath(), old);
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  if (!permissionsBind(dir_)) GTEST_SKIP() << "permissions do not stop this user from writing (root?)";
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
}

TEST_F(SettingsTest, ReadOnlyFileIsNotReplaced) {
  const std::string old = "hex = 1\nwidth = 30\n";
  writeFile(configPath(), old);
  ASSERT_EQ(chmod(configPath().c_str(), 0444), 0);
  if (geteuid() == 0) GTEST_SKIP() << "root may write a read-only file";
  std::string err;
  EXPECT_FALSE(save(optionDefaults(), &err));
  EXPECT_EQ(err, "Failed to open file " + configPath() + "\n" + std::strerror(EACCES) + "\n");
  EXPECT_EQ(readFile(configPath()), old);
  EXPECT_EQ(listDir(dir_), std::vector<std::string>{"orlvane.ini"});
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

// Opens nothing that could block or never end; each of these reads as a missing file.
TEST_F(SettingsTest, OnlyARegularFileIsRead) {
  const std::string data = dir_ + "/data.ini";
  writeFile(data, "width = 30\n");
  struct Case {
    const char* name;
    std::function<void()> make;
    int width;
  };
  const Case cases[] = {
      {"named pipe without a writer", [&] { ASSERT_EQ(mkfifo(configPath().c_str(), 0600), 0); }, 20},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", configPath()); }, 20},
      {"link to /dev/null", [&] { fs::create_symlink("/dev/null", configPath()); }, 20},
      {"folder", [&] { fs::create_directory(configPath()); }, 20},
      {"dangling link", [&] { fs::create_symlink(dir_ + "/nothing", configPath()); }, 20},
      {"link to a file", [&] { fs::create_symlink("data.ini", configPath()); }, 30},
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
    EXPECT_EQ(run.out + run.err, "");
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
  EXPECT_EQ(run.err, "Ignoring configuration file " + configPath() + ": larger than 1048576 bytes\n");
  EXPECT_EQ(run.out, "");
}

TEST_F(SettingsTest, CrlfLinesAndAByteOrderMarkReadLikeThePlainFile) {
  const char* texts[] = {
      "hex = 1\nlevel = 2\nwidth = 31\nheight = 27\nscale = 0\nauto = 0\nqmarks = 0\nbatch = 0\n"
      "blue = 0\nsound = 99\neasy_start = 0\ndensity = 1234\nempty_rows_option = 1\ndistribution = 2\n",
      "# comment\n\nwidth = 60\nhex=true\n",
      "width = 30\nhelp = 1\n",
      "width = 30\ncolour = 3\n",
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
         {crlf(text), "\xEF\xBB\xBF" + std::string(text), "\xEF\xBB\xBF" + crlf(text)}) {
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
      {"height = 15\n" + a200 + std::string(3000, 'z') + "\n", "'" + a200 + "...'"},
      // Cut before a character of several bytes, not inside it.
      {"width = " + std::string(199, 'a') + "\xC3\xA9" + "tc\n", "'" + std::string(199, 'a') + "...'"},
      {std::string("wid\0th\x1b[2J = 3\n", 15), "'wid\\x00th\\x1B[2J'"},
      {"width = \x7f\t1\n", "'\\x7F\\x091'"},
      // Boost would substitute its own placeholders here without end.
      {"width = x%value%\n", "'x\\x25value\\x25'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoted);
    writeFile(configPath(), c.file);
    Run run = parse();
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(describe(run.settings), describe(optionDefaults()));
    EXPECT_EQ(run.err.rfind("Ignoring configuration file " + configPath() + ": ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.quoted), std::string::npos) << run.err;
    EXPECT_LT(run.err.size(), 400u);
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_TRUE(std::none_of(run.err.begin(), run.err.end() - 1, [](char ch) {
      return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f;
    })) << run.err;
  }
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
            "Ignoring configuration file the text: unrecognised option 'colour'\n");
  EXPECT_EQ(describe(s), describe(optionDefaults()));
}

}  // namespace
}  // namespace orlvane
