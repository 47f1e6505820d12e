// The application starting and ending: each failure of start-up with its message and exit status,
// the libraries closed on every way out, the environment it reads, and the command line.
#include "app/command_line.h"
#include "app/game_app.h"
#include "app/message_box.h"
#include "app/mouse_state.h"
#include "field/square_field.h"
#include "gfx/assets.h"
#include "settings/options.h"
#include "support/app_fixture.h"
#include "support/app_mouse.h"
#include "support/board_fixture.h"
#include "support/log_capture.h"

#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace orlvane {
namespace {

using test::LogCapture;
using test::ScopedEnv;
using test::ScopedMessageBox;

bool startsWithAndGoesOn(const std::string& text, const std::string& prefix) {
  return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The start-up's own failure lines among `errors` (image loaders report missing files as well).
std::vector<std::string> startupFailures(const std::vector<std::string>& errors) {
  static const char* const kPrefixes[] = {
      "SDL could not initialize!",       "Window could not be created!",  "Renderer could not be created!",
      "SDL_image could not initialize!", "SDL_ttf could not initialize!",
  };
  std::vector<std::string> out;
  for (const std::string& text : errors) {
    for (const char* prefix : kPrefixes) {
      if (text.rfind(prefix, 0) == 0) out.push_back(text);
    }
  }
  return out;
}

// The libraries a run may have opened, opened here by the test so that closing them shows.
void openLibraries() {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048), 0) << Mix_GetError();
  ASSERT_EQ(TTF_Init(), 0);
  ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0);
}

void expectLibrariesClosed() {
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
  EXPECT_EQ(TTF_WasInit(), 0);
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(IMG_Init(0), 0);
}

TEST(AppStartup, CleanupAfterAFailedSdlInitWritesItsLinesAndClosesTheLibraries) {
  openLibraries();
  ScopedEnv video("SDL_VIDEODRIVER", "no-such-driver");
  LogCapture log;
  GameApp app{GameSettings{}};
  EXPECT_FALSE(app.init(false, true, 360, 243, true));
  EXPECT_FALSE(app.running);
  const std::vector<std::string> errors = log.texts(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(startsWithAndGoesOn(errors[0], "SDL could not initialize! SDL Error: ")) << errors[0];
  EXPECT_EQ(app.window, nullptr);

  log.clear();
  app.cleanup();
  EXPECT_EQ(log.texts(SDL_LOG_CATEGORY_APPLICATION),
            std::vector<std::string>({"Clean enter", "Delete game_field", "Delete digits", "clean exit"}));
  expectLibrariesClosed();
}

constexpr const char* kNoAssets = "no assets";

TEST(AppStartup, EachFailureWritesItsOwnMessage) {
  const struct {
    const char* name;
    const char* video_driver;   // nullptr: the test's own
    const char* render_driver;  // nullptr: the test's own
    const char* assets;         // nullptr: the embedded assets; kNoAssets: none at all
    int logical_width;
    const char* failure;  // the start-up's failure line, followed by SDL's error text
    int sound_errors;
    bool board_built;
  } cases[] = {
      {"SDL", "no-such-driver", nullptr, nullptr, 360, "SDL could not initialize! SDL Error: ", 0, false},
      {"window", nullptr, nullptr, nullptr, 20000, "Window could not be created! SDL Error: ", 0, false},
      {"renderer", nullptr, "no-such-renderer", nullptr, 360, "Renderer could not be created! SDL Error: ", 0,
       false},
      // Both sounds are tried before the start-up gives up; the window and board exist by then.
      {"sounds", nullptr, nullptr, kNoAssets, 360, nullptr, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<ScopedEnv> video;
    std::optional<ScopedEnv> render;
    if (c.video_driver) video.emplace("SDL_VIDEODRIVER", c.video_driver);
    if (c.render_driver) render.emplace("SDL_RENDER_DRIVER", c.render_driver);
    static const EmbeddedAsset kEmpty[] = {{nullptr, 0, nullptr}};
    if (c.assets) setAssetTableForTesting(std::begin(kEmpty), std::end(kEmpty));
    LogCapture log;
    GameApp app{GameSettings{}};
    EXPECT_FALSE(app.init(false, true, c.logical_width, 243, true));

    const std::vector<std::string> failures =
        startupFailures(log.texts(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_ERROR));
    if (c.failure) {
      ASSERT_EQ(failures.size(), 1u);
      EXPECT_TRUE(startsWithAndGoesOn(failures[0], c.failure)) << failures[0];
    } else {
      EXPECT_TRUE(failures.empty()) << failures[0];
    }
    const std::vector<std::string> sound = log.texts(SDL_LOG_CATEGORY_AUDIO, SDL_LOG_PRIORITY_ERROR);
    EXPECT_EQ(sound.size(), static_cast<std::size_t>(c.sound_errors));
    for (const std::string& text : sound) {
      EXPECT_TRUE(startsWithAndGoesOn(text, "Failed to load sound effect! SDL_mixer Error: ")) << text;
    }
    const std::vector<std::string> info = log.texts(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO);
    EXPECT_EQ(std::count(info.begin(), info.end(), "loadMedia failed"), c.sound_errors > 0 ? 1 : 0);
    EXPECT_EQ(app.game_field != nullptr, c.board_built);
    if (!c.board_built) {
      // The image, mixer and text libraries are only tried once there is a renderer.
      EXPECT_EQ(TTF_WasInit(), 0);
      EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
    }
    app.cleanup();
    setAssetTableForTesting(nullptr, nullptr);
  }
}

// Without a sound device the game starts all the same and plays silently. It says so once, on
// standard error and, for a player without a terminal, in a box over its first frame; later sounds
// are skipped without a word, and a device that appears later is used by the next sound after a
// while. Standard error is captured, so the lines are written to the test's log afterwards.
TEST(AppStartup, WithoutASoundDeviceTheGamePlaysSilentlyAndSaysSoOnce) {
  std::string dir = ::testing::TempDir() + "orlvane_sound_XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string audio_file = dir + "/audio.raw";
  const struct {
    const char* name;
    const char* driver;        // SDL_AUDIODRIVER while the device is missing
    const char* file;          // SDL_DISKAUDIOFILE then
    const char* driver_later;  // and once a device is there
    const char* file_later;
    bool in_box;
  } cases[] = {
      // SDL's file-writing driver fails to open its device when the file cannot be created.
      {"no device", "disk", "/no/such/folder/orlvane.raw", "disk", audio_file.c_str(), true},
      {"no driver", "no-such-audio-driver", nullptr, "dummy", nullptr, true},
      {"from a terminal", "disk", "/no/such/folder/orlvane.raw", "disk", audio_file.c_str(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<ScopedEnv> driver(std::in_place, "SDL_AUDIODRIVER", c.driver);
    std::optional<ScopedEnv> file(std::in_place, "SDL_DISKAUDIOFILE",
                                  c.file ? std::optional<std::string>(c.file) : std::nullopt);
    LogCapture log;
    GameApp app{GameSettings{}};
    app.notices_in_box = c.in_box;
    std::vector<std::string> boxes;
    const ScopedMessageBox restore_box;
    show_message_box = [&](SDL_Window* over, Uint32 flags, const char* title, const char* text) {
      EXPECT_EQ(over, app.window);
      EXPECT_EQ(flags, SDL_MESSAGEBOX_INFORMATION);
      EXPECT_STREQ(title, "Orlvane");
      EXPECT_GE(app.frames_presented, 1u) << "the box comes over the first frame";
      boxes.push_back(text);
    };
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(app.init(false, true, 360, 243, true));
    EXPECT_FALSE(soundDeviceOpen());
    EXPECT_TRUE(boxes.empty()) << "the box waits for the first frame";
    app.newGame(app.settings);

    // The first frame, then the box over it.
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(app.window);
    ASSERT_EQ(SDL_PushEvent(&exposed), 1);
    app.handleEventBurst();
    EXPECT_EQ(app.frames_presented, 1u);
    EXPECT_EQ(boxes, c.in_box ? std::vector<std::string>{kNoSoundMessage} : std::vector<std::string>{});

    // The game plays: a click opens cells.
    test::AppMouse mouse;
    mouse.mouse_target = &app;
    auto& board = static_cast<SquareGameField&>(*app.game_field);
    mouse.click(test::cellCentre(board, 10, 5));
    EXPECT_EQ(board.cell(10, 5).state, Open);

    // Sounds find no device and say nothing more.
    const auto play = [&](AppEvent sound) {
      pushAppEvent(app.app_event_type, sound);
      app.handleEventBurst();
      waitForSoundThread();
      pushAppEvent(app.app_event_type, Tick);  // a turn of the loop, to hear what the sound thread said
      app.handleEventBurst();
    };
    setSoundRetryDelayForTesting(0);
    play(PlayConfirmSound);
    EXPECT_FALSE(soundDeviceOpen());

    // A device appears: within a while of the last try it is left alone, then the next sound
    // opens it.
    driver.emplace("SDL_AUDIODRIVER", c.driver_later);
    file.emplace("SDL_DISKAUDIOFILE", c.file_later ? std::optional<std::string>(c.file_later) : std::nullopt);
    setSoundRetryDelayForTesting(kSoundRetryMs);
    play(PlaySuccessSound);
    EXPECT_FALSE(soundDeviceOpen());
    setSoundRetryDelayForTesting(0);
    play(PlaySuccessSound);
    ASSERT_TRUE(soundDeviceOpen());
    EXPECT_EQ(Mix_Playing(-1), 1);

    const std::string said = ::testing::internal::GetCapturedStderr();
    std::cerr << said;
    EXPECT_EQ(said, std::string(kNoSoundMessage) + "\n");
    EXPECT_EQ(boxes.size(), c.in_box ? 1u : 0u);
    EXPECT_EQ(log.count("The sound device cannot be opened: "), 1);
    app.cleanup();
    std::remove(audio_file.c_str());
  }
  rmdir(dir.c_str());
}

// With the sound off the device is never opened, nor SDL's audio started: the disk driver's file
// is not made, and nothing is said.
TEST(AppStartup, WithTheSoundOffTheDeviceIsNeverOpened) {
  std::string dir = ::testing::TempDir() + "orlvane_sound_XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string audio_file = dir + "/audio.raw";
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", audio_file);
  LogCapture log;
  GameSettings silent;
  silent.sound = 0;
  GameApp app{silent};
  app.notices_in_box = true;
  int boxes = 0;
  const ScopedMessageBox restore_box;
  show_message_box = [&](SDL_Window*, Uint32, const char*, const char*) { ++boxes; };
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(app.init(false, true, 360, 243, true));
  app.newGame(app.settings);
  for (const AppEvent sound : {PlayConfirmSound, PlaySuccessSound}) {
    pushAppEvent(app.app_event_type, sound);
    app.handleEventBurst();
  }
  waitForSoundThread();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_FALSE(std::ifstream(audio_file).good());

  // The same path takes the device once the volume is up.
  app.settings.sound = 64;
  pushAppEvent(app.app_event_type, PlaySuccessSound);
  app.handleEventBurst();
  waitForSoundThread();
  EXPECT_TRUE(soundDeviceOpen());
  EXPECT_TRUE(std::ifstream(audio_file).good());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(boxes, 0);
  app.cleanup();
  std::remove(audio_file.c_str());
  rmdir(dir.c_str());
}

// No window, no box: where SDL itself could not start there is nothing to show a box over.
TEST(AppStartup, NoBoxWithoutAWindow) {
  ScopedEnv video("SDL_VIDEODRIVER", "no-such-driver");
  LogCapture log;
  GameApp app{GameSettings{}};
  int boxes = 0;
  const ScopedMessageBox restore_box;
  show_message_box = [&](SDL_Window*, Uint32, const char*, const char*) { ++boxes; };
  EXPECT_FALSE(app.init(false, true, 360, 243, true));
  app.reportStartupFailure();
  EXPECT_EQ(boxes, 0);
  app.cleanup();
}

// A window too big for the display at single scale starts at the corner of its usable area.
TEST(AppStartup, AWindowTooBigForTheDisplayStartsAtItsCorner) {
  const SDL_Point logical = logicalSize(true, 48, 40);  // 815 x 793 on a 1024 x 768 display
  GameApp app{GameSettings{}};
  ASSERT_TRUE(app.init(true, true, logical.x, logical.y, true));
  SDL_Point size{};
  SDL_Point at{-1, -1};
  SDL_GetWindowSize(app.window, &size.x, &size.y);
  SDL_GetWindowPosition(app.window, &at.x, &at.y);
  EXPECT_EQ(size.x, logical.x);
  EXPECT_EQ(size.y, logical.y);
  EXPECT_EQ(at.x, 0);
  EXPECT_EQ(at.y, 0);
  EXPECT_FALSE(app.shows_double);
  app.cleanup();
}

// Only a driver that draws nowhere, picked by SDL without being asked for, means there is no display.
TEST(AppStartup, NoDisplayIsAFallbackToADriverThatDrawsNowhere) {
  const struct {
    const char* current;
    const char* requested;
    bool no_display;
  } cases[] = {
      {"offscreen", nullptr, true},  {"dummy", nullptr, true},          {"offscreen", "x11", true},
      {"dummy", "", true},           {"offscreen", "offscreen", false}, {"dummy", "DUMMY", false},
      {"dummy", "x11,dummy", false}, {"x11", nullptr, false},           {"wayland", nullptr, false},
      {nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(noDisplayFound(c.current, c.requested), c.no_display)
        << (c.current ? c.current : "(none)") << " with SDL_VIDEODRIVER "
        << (c.requested ? c.requested : "unset");
  }
}

// The whole start-up as the entry point runs it, in a home without a configuration file.
class RunGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "orlvane_app_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    env_.emplace_back(std::make_unique<ScopedEnv>("HOME", home_));
    env_.emplace_back(std::make_unique<ScopedEnv>("SNAP_USER_DATA", std::nullopt));
  }
  void TearDown() override {
    env_.clear();
    std::remove((home_ + "/orlvane.ini").c_str());
    rmdir(home_.c_str());
  }
  int run() {
    char name[] = "orlvane";
    char* argv[] = {name, nullptr};
    return runGame(1, argv);
  }

  std::string home_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
};

// "SNAP" replaces any earlier "ASSET_PREFIX" before SDL starts (here SDL cannot start, which ends
// the run at once).
TEST_F(RunGameTest, SnapBecomesTheAssetPrefix) {
  ScopedEnv snap("SNAP", "/snap/orlvane/");
  ScopedEnv prefix("ASSET_PREFIX", "/earlier/");
  ScopedEnv video("SDL_VIDEODRIVER", "no-such-driver");
  LogCapture log;
  EXPECT_EQ(run(), 1);
  ASSERT_NE(std::getenv("ASSET_PREFIX"), nullptr);
  EXPECT_STREQ(std::getenv("ASSET_PREFIX"), "/snap/orlvane/");
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

// Inside a snap the prefix names the snap's folder, where no asset lies: the game starts all the
// same, from its embedded assets, images and sounds alike.
TEST(AppStartup, AnAssetPrefixStillFindsTheEmbeddedAssets) {
  ScopedEnv prefix("ASSET_PREFIX", "/snap/orlvane/x1");
  LogCapture log;
  GameApp app{GameSettings{}};
  ASSERT_TRUE(app.init(false, true, 360, 243, true));
  EXPECT_EQ(log.count("Cannot load image"), 0);
  EXPECT_TRUE(app.time_digits->is_double);
  EXPECT_NE(app.confirm_sound->chunk, nullptr);
  app.cleanup();
}

TEST_F(RunGameTest, ExitStatusOfEachEarlyEnd) {
  LogCapture log;  // keeps the expected error lines out of the test's output
  {
    SCOPED_TRACE("SDL cannot start");
    ScopedEnv video("SDL_VIDEODRIVER", "no-such-driver");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
  }
  {
    SCOPED_TRACE("the configuration file asks for help");
    std::FILE* file = std::fopen((home_ + "/orlvane.ini").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("help = 1\n", file);
    std::fclose(file);
    ::testing::internal::CaptureStdout();
    const int status = run();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.rfind("Options:\n", 0), 0u) << out;
  }
}

TEST(CommandLine, HelpAndVersionAnswerAndOtherArgumentsAreIgnored) {
  ScopedEnv home("HOME", "/home/player");
  ScopedEnv snap_home("SNAP_USER_DATA", std::nullopt);
  const struct {
    std::vector<std::string> args;
    std::optional<int> status;
    std::vector<std::string> says;  // each somewhere in the output
  } cases[] = {
      {{}, std::nullopt, {}},
      {{"--fullscreen", "board.txt"}, std::nullopt, {}},
      {{"--version"}, 0, {"orlvane "}},
      {{"--help"}, 0, {"Usage: orlvane", "mine-sweeping", "/home/player/orlvane.ini", "man orlvane"}},
      {{"-x", "--help", "--version"}, 0, {"Usage: orlvane"}},
      {{"-h"}, 0, {"Usage: orlvane", "/home/player/orlvane.ini"}},
      {{"--version", "--help"}, 0, {"orlvane "}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = c.args;
    words.insert(words.begin(), "orlvane");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::ostringstream out;
    const std::optional<int> status = answerCommandLine(static_cast<int>(words.size()), argv.data(), out);
    const std::string said = out.str();
    const std::string name = c.args.empty() ? "(no arguments)" : c.args.front();
    EXPECT_EQ(status, c.status) << name;
    if (!c.status) {
      EXPECT_EQ(said, "") << name;
    }
    for (const std::string& part : c.says) {
      EXPECT_NE(said.find(part), std::string::npos) << name << " lacks " << part << " in:\n" << said;
    }
  }
  // The version line alone, as scripts read it.
  char program[] = "orlvane";
  char version[] = "--version";
  char* argv[] = {program, version, nullptr};
  std::ostringstream out;
  answerCommandLine(2, argv, out);
  const std::string line = out.str();
  ASSERT_GT(line.size(), 9u) << line;
  const std::string number = line.substr(8, line.size() - 9);
  EXPECT_EQ(line.rfind("orlvane ", 0), 0u) << line;
  EXPECT_EQ(line.back(), '\n') << line;
  EXPECT_TRUE(!number.empty() && std::isdigit(static_cast<unsigned char>(number.front())) &&
              number.find_first_not_of("0123456789.") == std::string::npos &&
              number.find('.') != std::string::npos)
      << "not a version number: " << line;
}

// ORLVANE_SEED is the one way for scripts to repeat a layout: a number fixes every deal's seed,
// anything else is refused and the deals stay random.
TEST(SeedFromEnvironment, ANumberRepeatsTheLayoutAndAnythingElseIsRefused) {
  const auto saved = GenericField::seed_source;
  auto layoutOf = [] {
    auto field = test::makeBoard(test::BoardText(10, std::string(12, '.')));
    field->startNewGame(2, -1000, false, false, false, 2, 0, true);
    return test::boardText(*field);
  };
  {
    test::ScopedEnv seed("ORLVANE_SEED", std::string("1767225600"));
    GenericField::seed_source = [] { return 1u; };
    fixSeedFromEnvironment();
    const test::BoardText first = layoutOf();
    EXPECT_EQ(layoutOf(), first);
    EXPECT_EQ(GenericField::seed_source(), 1767225600u);
  }
  for (const char* bad : {"", "12x", "-5", " 7", "4294967296", "99999999999999999999999"}) {
    test::ScopedEnv seed("ORLVANE_SEED", std::string(bad));
    GenericField::seed_source = [] { return 1u; };
    fixSeedFromEnvironment();
    EXPECT_EQ(GenericField::seed_source(), 1u) << "'" << bad << "'";
  }
  GenericField::seed_source = saved;
}

}  // namespace
}  // namespace orlvane
