// The application driven in-process: SDL events in, board state, counters, sounds and pixels out.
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
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace orlvane {
namespace {

using test::AppTest;
using test::BoardText;
using test::kBoardDestroyed;
using test::LogCapture;
using test::TrackedField;

// A satisfied 1 at (2, 2) whose flag is at (1, 1).
const BoardText kChordBoard = {
    "F........*..........", ".1.......*..........", ".........*..........", ".........*..........",
    ".........*..........", ".........*..........", ".........*..........", ".........*..........",
    ".........*..........", ".........*..........",
};

TEST(LogicalSize, FollowsTheBoardKindAndItsCellCounts) {
  const struct {
    bool hex;
    int columns, rows;
    SDL_Point size;
  } cases[] = {
      {false, 20, 10, {360, 243}}, {false, 48, 40, {808, 723}}, {false, 12, 10, {232, 243}},
      {true, 9, 10, {175, 253}},   {true, 10, 10, {207, 253}},  // even: the width of the next odd
      {true, 11, 10, {207, 253}},  {true, 20, 10, {367, 253}},  {true, 48, 40, {815, 793}},
      {true, 12, 40, {239, 793}},
  };
  for (const auto& c : cases) {
    const SDL_Point size = logicalSize(c.hex, c.columns, c.rows);
    EXPECT_EQ(size.x, c.size.x) << (c.hex ? "hex " : "square ") << c.columns << " x " << c.rows;
    EXPECT_EQ(size.y, c.size.y) << (c.hex ? "hex " : "square ") << c.columns << " x " << c.rows;
  }
}

TEST_F(AppTest, WindowAndHeaderFollowTheBoardSize) {
  const SDL_Point window = windowSize();
  EXPECT_EQ(window.x, 720);
  EXPECT_EQ(window.y, 486);
  EXPECT_STREQ(SDL_GetWindowTitle(app.window), "Orlvane");
  const SDL_Point logical = rendererLogicalSize();
  EXPECT_EQ(logical.x, 360);
  EXPECT_EQ(logical.y, 243);
  EXPECT_EQ(app.mines_digits->x, 18);
  EXPECT_EQ(app.time_digits->x, 303);
  EXPECT_EQ(app.face_button->x, 168);
  EXPECT_EQ(app.settings_button->x, 283);
  EXPECT_EQ(app.settings_button->y, 27);
  EXPECT_EQ(app.mines_digits->value, 44);
  EXPECT_TRUE(app.time_digits->is_double);
}

TEST_F(AppTest, LeftClickOpensAndTheFaceShowsThePress) {
  useBoard(kWalledBoard);
  press(centre(5, 5));
  EXPECT_EQ(field().face_state, Pressing);
  EXPECT_EQ(drain(), std::vector<int>({StateChanged}));
  EXPECT_EQ(app.face_button->face_state, Pressing);
  release(centre(5, 5));
  EXPECT_EQ(field().cell(5, 5).state, Open);
  EXPECT_EQ(field().cell(9, 10).state, Open);  // the flood reached the wall
  EXPECT_EQ(field().cell(11, 5).state, Closed);
  EXPECT_TRUE(field().clock_running);
  EXPECT_NE(app.timer, nullptr);
  drain();
  EXPECT_EQ(app.face_button->face_state, Normal);
}

TEST_F(AppTest, WinningReleaseShowsTheWonFaceAndStopsTheClock) {
  useBoard(kWalledBoard);
  click(centre(5, 5));
  drain();
  ASSERT_NE(app.timer, nullptr);
  click(centre(15, 5));  // opens everything right of the wall: the last safe cells
  EXPECT_TRUE(field().won);
  EXPECT_EQ(field().face_state, Won);
  EXPECT_EQ(app.timer, nullptr);
  const std::vector<int> codes = drain();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), PlaySuccessSound), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), PlayConfirmSound), 0);
  EXPECT_EQ(app.face_button->face_state, Won);
  EXPECT_FALSE(app.settings_button->alert);  // a won game has nothing to review
  EXPECT_EQ(app.mines_digits->value, field().mines_left);
}

TEST_F(AppTest, DragAcrossThreeCellsSinksOnlyTheOneUnderThePointer) {
  useBoard(kWalledBoard);
  render();
  const std::vector<Uint32> closed = cellPixels(7, 4);
  press(centre(7, 4));
  move(centre(8, 4));
  move(centre(9, 4));
  EXPECT_EQ(field().pressed_x, 9);
  EXPECT_EQ(field().pressed_y, 4);
  render();
  EXPECT_EQ(cellPixels(7, 4), closed) << "the first cell still looks pressed";
  EXPECT_EQ(cellPixels(8, 4), closed) << "the second cell still looks pressed";
  EXPECT_NE(cellPixels(9, 4), closed);
  release(centre(9, 4));  // a 3 beside the wall: it opens alone
  EXPECT_EQ(field().cell(9, 4).state, Open);
  EXPECT_EQ(field().cell(7, 4).state, Closed);
  EXPECT_EQ(field().cell(8, 4).state, Closed);
  render();
  EXPECT_EQ(cellPixels(7, 4), closed);
}

TEST_F(AppTest, FaceButtonStartsANewGameOnlyWhenReleasedOverIt) {
  useBoard(kWalledBoard);
  click(centre(5, 5));
  const SDL_Point face{180, 28};
  press(face);
  release({20, 20});
  EXPECT_EQ(field().cell(5, 5).state, Open);  // released elsewhere: same game
  EXPECT_FALSE(app.face_button->isTracking());
  click(face);
  EXPECT_EQ(field().cell(5, 5).state, Closed);
  EXPECT_FALSE(field().clock_running);
  EXPECT_EQ(app.timer, nullptr);
  EXPECT_EQ(app.mines_digits->value, field().mines_left);
  EXPECT_EQ(boards_destroyed, 0);
}

TEST_F(AppTest, ChordHighlightsThenOpensTheNeighbours) {
  useBoard(kChordBoard);
  // Left first, then right with the left held: a chord on the satisfied 1 at (2, 2).
  press(centre(2, 2));
  press(centre(2, 2), SDL_BUTTON_RIGHT);
  EXPECT_TRUE(field().chord_press_pending);
  EXPECT_TRUE(field().cell(3, 3).pressed);
  EXPECT_FALSE(field().cell(4, 4).pressed);
  move(centre(3, 3));  // the 3 x 3 block follows the pointer
  EXPECT_TRUE(field().cell(4, 4).pressed);
  EXPECT_TRUE(field().cell(3, 3).pressed);
  EXPECT_FALSE(field().cell(1, 2).pressed);
  release(centre(3, 3), SDL_BUTTON_RIGHT);
  EXPECT_TRUE(field().chord_press_pending);  // only the left release completes a chord
  move(centre(2, 2));
  release(centre(2, 2));
  EXPECT_FALSE(field().chord_press_pending);
  EXPECT_EQ(field().cell(1, 2).state, Open);
  EXPECT_EQ(field().cell(3, 1).state, Open);
  EXPECT_EQ(field().cell(1, 1).state, Flagged);
  // The chord lifts its neighbours; the open centre keeps its mark, which draws nothing.
  for (int x = 1; x <= 4; ++x) {
    for (int y = 1; y <= 4; ++y) {
      if (x != 2 || y != 2) {
        EXPECT_FALSE(field().cell(x, y).pressed) << CellPos{x, y};
      }
    }
  }
}

// The right button goes down first; the left press that follows is a chord only when chording is
// on, and chording reaches the running game through the settings.
TEST_F(AppTest, LeftPressWithTheRightHeldChordsOnlyWhenChordingIsOn) {
  for (const bool batch : {true, false}) {
    SCOPED_TRACE(batch ? "chording on" : "chording off");
    useBoard(kChordBoard);
    GameSettings next = app.settings;
    next.batch = batch;
    app.applySettings(next);
    ASSERT_EQ(field().cell(2, 2).state, Open);  // the running game, not a new one

    press(centre(2, 2), SDL_BUTTON_RIGHT);  // on an open cell: marks nothing
    press(centre(2, 2));
    EXPECT_EQ(field().chord_press_pending, batch);
    EXPECT_EQ(field().left_press_pending, !batch);
    EXPECT_EQ(field().cell(1, 2).pressed, batch);  // the chord's block is sunken
    if (!batch) {
      EXPECT_EQ(field().pressed_x, 2);
      EXPECT_EQ(field().pressed_y, 2);
    }
    EXPECT_EQ(field().face_state, Pressing);
    release(centre(2, 2), SDL_BUTTON_RIGHT);
    release(centre(2, 2));
    // Only the chord opens the neighbours of the satisfied 1.
    EXPECT_EQ(field().cell(1, 2).state, batch ? Open : Closed);
    EXPECT_EQ(field().cell(3, 3).state, batch ? Open : Closed);
    drain();
  }
}

TEST_F(AppTest, LossPlaysTheSoundAndLocksTheBoardUntilANewGame) {
  useBoard(kWalledBoard);
  click(centre(5, 5));
  drain();
  click(centre(1, 1));
  EXPECT_TRUE(field().game_over);
  EXPECT_EQ(app.timer, nullptr);  // the clock stopped with the loss
  EXPECT_EQ(drain(), std::vector<int>({StateChanged, PlayConfirmSound, StateChanged}));
  waitForSoundThread();
  EXPECT_GT(Mix_Playing(-1), 0);
  EXPECT_EQ(app.face_button->face_state, Lost);
  EXPECT_TRUE(app.settings_button->alert);

  press(centre(1, 2));
  EXPECT_FALSE(field().left_press_pending);
  EXPECT_EQ(field().face_state, Lost);
  release(centre(1, 2));
  EXPECT_EQ(field().cell(1, 2).state, Closed);
  press(centre(1, 2), SDL_BUTTON_RIGHT);
  EXPECT_EQ(field().cell(1, 2).state, Closed);
}

// Each sound is played at the volume in force when its event is handled, also one queued before
// the volume changed.
TEST_F(AppTest, SoundsPlayAtTheVolumeOfTheSettingsInForce) {
  ASSERT_NE(app.confirm_sound->chunk, nullptr);
  ASSERT_NE(app.success_sound->chunk, nullptr);
  app.settings.sound = 37;
  pushAppEvent(app.app_event_type, PlayConfirmSound);
  pushAppEvent(app.app_event_type, PlaySuccessSound);
  app.needs_redraw = false;
  drain();
  waitForSoundThread();
  EXPECT_EQ(Mix_VolumeChunk(app.confirm_sound->chunk, -1), 37);
  EXPECT_EQ(Mix_VolumeChunk(app.success_sound->chunk, -1), 37);
  EXPECT_FALSE(app.needs_redraw);  // sounds change nothing on screen

  pushAppEvent(app.app_event_type, PlaySuccessSound);
  pushAppEvent(app.app_event_type, PlayConfirmSound);
  GameSettings quieter = app.settings;
  quieter.sound = 5;
  app.applySettings(quieter);
  drain();
  waitForSoundThread();
  EXPECT_EQ(Mix_VolumeChunk(app.success_sound->chunk, -1), 5);
  EXPECT_EQ(Mix_VolumeChunk(app.confirm_sound->chunk, -1), 5);
}

// A loaded sound keeps its samples, not the mixer's conversion buffer around them (several times
// their size).
// Records the size asked for every block SDL's allocator hands out, forwarding to the allocator in
// place, so a test can tell how large a buffer was made without relying on the C library's rounding.
class SdlAllocationSizes {
 public:
  SdlAllocationSizes() {
    SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
    active_ = this;
    SDL_SetMemoryFunctions(onMalloc, onCalloc, onRealloc, onFree);
  }
  ~SdlAllocationSizes() {
    SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_);
    active_ = nullptr;
  }
  // 0 for a block not allocated while recording.
  std::size_t sizeOf(const void* block) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = sizes_.find(block);
    return found == sizes_.end() ? 0 : found->second;
  }

 private:
  void note(void* block, std::size_t size) {
    if (block == nullptr) return;
    std::lock_guard<std::mutex> lock(mutex_);
    sizes_[block] = size;
  }
  void forget(void* block) {
    std::lock_guard<std::mutex> lock(mutex_);
    sizes_.erase(block);
  }
  static void* SDLCALL onMalloc(std::size_t size) {
    void* block = active_->malloc_(size);
    active_->note(block, size);
    return block;
  }
  static void* SDLCALL onCalloc(std::size_t count, std::size_t size) {
    void* block = active_->calloc_(count, size);
    active_->note(block, count * size);
    return block;
  }
  static void* SDLCALL onRealloc(void* old, std::size_t size) {
    void* block = active_->realloc_(old, size);
    if (block != nullptr) {
      active_->forget(old);
      active_->note(block, size);
    }
    return block;
  }
  static void SDLCALL onFree(void* block) {
    active_->forget(block);
    active_->free_(block);
  }

  static inline SdlAllocationSizes* active_ = nullptr;
  SDL_malloc_func malloc_ = nullptr;
  SDL_calloc_func calloc_ = nullptr;
  SDL_realloc_func realloc_ = nullptr;
  SDL_free_func free_ = nullptr;
  std::mutex mutex_;
  std::map<const void*, std::size_t> sizes_;
};

TEST_F(AppTest, LoadedSoundsKeepOnlyTheirSamples) {
  // The conversion needs a buffer sized for its widest stage, several times the samples; the
  // loader must hand that slack back. (The sound thread is left idle: it must not free memory
  // while the recording allocator is swapped in and out.)
  waitForSoundThread();
  for (const char* path : {"sounds/mid_confirm.wav", "sounds/gps_success.wav"}) {
    SCOPED_TRACE(path);
    SdlAllocationSizes sizes;
    std::unique_ptr<SoundChunk> sound = loadSound(path);
    ASSERT_NE(sound->chunk, nullptr);
    ASSERT_GT(sound->chunk->alen, 0u);
    EXPECT_EQ(sizes.sizeOf(sound->chunk->abuf), sound->chunk->alen);
  }
}

// Loaded without the device, a sound holds the very samples the mixer makes of the file for a
// device of the game's format.
TEST_F(AppTest, LoadedSoundsAreTheMixersOwnConversion) {
  waitForSoundThread();
  ASSERT_FALSE(soundDeviceOpen());
  ASSERT_EQ(Mix_OpenAudioDevice(kSoundFrequency, kSoundFormat, kSoundChannels, 2048, nullptr, 0), 0)
      << Mix_GetError();
  for (const char* path : {"sounds/mid_confirm.wav", "sounds/gps_success.wav"}) {
    SCOPED_TRACE(path);
    const std::unique_ptr<SoundChunk> ours = loadSound(path);
    Mix_Chunk* mixers = Mix_LoadWAV_RW(openAssetStream(findAsset(path)), 1);
    ASSERT_NE(ours->chunk, nullptr);
    ASSERT_NE(mixers, nullptr) << Mix_GetError();
    ASSERT_EQ(ours->chunk->alen, mixers->alen);
    EXPECT_EQ(std::memcmp(ours->chunk->abuf, mixers->abuf, mixers->alen), 0);
    EXPECT_EQ(ours->chunk->volume, MIX_MAX_VOLUME);
    Mix_FreeChunk(mixers);
  }
  Mix_CloseAudio();
}

TEST_F(AppTest, SettingsButtonTogglesTheLossReview) {
  useBoard(kWalledBoard);
  click(centre(5, 5));
  click(centre(1, 1));
  drain();
  const SDL_Point gear{289, 33};
  testing::internal::CaptureStdout();
  click(gear);
  EXPECT_FALSE(field().game_over);  // the board before the losing move
  EXPECT_EQ(field().cell(1, 1).state, Closed);
  // The review says what it judged, once, and keeps it in the title until the next game.
  const std::string verdict = field().reviewVerdict();
  EXPECT_FALSE(verdict.empty());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), verdict + "\n");
  EXPECT_EQ(std::string(SDL_GetWindowTitle(app.window)), "Orlvane \xC2\xB7 " + verdict);
  EXPECT_TRUE(drain().empty());  // no settings request while reviewing
  press(centre(3, 3));
  EXPECT_FALSE(field().left_press_pending);  // the review board takes no input
  release(centre(3, 3));
  testing::internal::CaptureStdout();
  press(gear);
  release({5, 5});  // a press on the gear acts wherever it is released
  EXPECT_TRUE(field().game_over);
  EXPECT_EQ(field().cell(1, 1).state, Open);
  click(gear);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "said once per game";
  app.newGame(app.settings);
  EXPECT_EQ(std::string(SDL_GetWindowTitle(app.window)), "Orlvane");
}

TEST_F(AppTest, SettingsButtonAsksForTheDialogDuringAGame) {
  click({289, 33});
  EXPECT_EQ(drain(), std::vector<int>({OpenSettings}));
  EXPECT_TRUE(app.running);
}

TEST_F(AppTest, RightClickMarksAndTheCounterFollows) {
  useBoard(kWalledBoard);
  press(centre(1, 1), SDL_BUTTON_RIGHT);
  release(centre(1, 1), SDL_BUTTON_RIGHT);
  EXPECT_EQ(field().cell(1, 1).state, Flagged);
  EXPECT_EQ(drain(), std::vector<int>({MinesLeftChanged}));
  EXPECT_EQ(app.mines_digits->value, 12);
  EXPECT_FALSE(field().clock_running);  // marks do not start the clock
}

TEST_F(AppTest, TickShowsSecondsFromTheStartNotTheTicksReceived) {
  useBoard(kWalledBoard);
  click(centre(5, 5));
  ASSERT_NE(app.timer, nullptr);
  app.timer->start_ticks = SDL_GetTicks() - 1600;  // the main thread was busy for 1.6 s
  pushAppEvent(app.app_event_type, Tick);
  app.needs_redraw = false;
  drain();
  EXPECT_EQ(app.time_digits->value, 2);
  EXPECT_EQ(field().elapsed_seconds, 2);
  EXPECT_TRUE(app.needs_redraw);

  app.timer->start_ticks = SDL_GetTicks() - 1200 * 1000;  // past what three places can show
  pushAppEvent(app.app_event_type, Tick);
  drain();
  EXPECT_EQ(app.time_digits->value, 999);
  EXPECT_EQ(field().elapsed_seconds, 1200);
}

TEST_F(AppTest, TickWithoutARunningClockOnlyRedraws) {
  pushAppEvent(app.app_event_type, Tick);
  app.needs_redraw = false;
  drain();
  EXPECT_TRUE(app.needs_redraw);
  EXPECT_EQ(app.time_digits->value, 0);
}

TEST_F(AppTest, QuitEndsTheLoopWithoutARedraw) {
  app.needs_redraw = true;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  app.dispatchEvent(quit);
  EXPECT_FALSE(app.running);
  EXPECT_FALSE(app.needs_redraw);
}

// Options that need no new game reach the running field, which keeps its board and clock.
TEST_F(AppTest, RuleOptionsReachTheRunningGame) {
  using Edit = std::function<void(GameSettings&)>;
  const std::pair<const char*, Edit> edits[] = {
      {"sound", [](GameSettings& s) { s.sound = 0; }},
      {"auto_flags", [](GameSettings& s) { s.auto_flags = false; }},
      {"qmarks", [](GameSettings& s) { s.qmarks = false; }},
      {"batch", [](GameSettings& s) { s.batch = false; }},
      {"easy_start", [](GameSettings& s) { s.easy_start = false; }},
      {"empty_rows_option", [](GameSettings& s) { s.empty_rows_option = 1; }},
      {"distribution", [](GameSettings& s) { s.distribution = 2; }},
      {"a custom density while the custom level is off", [](GameSettings& s) { s.density = -1200; }},
  };
  for (const auto& [name, edit] : edits) {
    SCOPED_TRACE(name);
    app.settings = GameSettings{};
    startGame();
    GameSettings next = app.settings;
    edit(next);
    app.applySettings(next);
    expectGameKept();
    // The board was set up with options unlike the settings, so each one must have been handed over.
    EXPECT_EQ(field().batch, next.batch);
    EXPECT_EQ(field().auto_flags, next.auto_flags);
    EXPECT_EQ(field().qmarks, next.qmarks);
    EXPECT_EQ(field().easy_start, next.easy_start);
    EXPECT_EQ(field().empty_rows_option, next.empty_rows_option);
    EXPECT_EQ(field().distribution, next.distribution);
    EXPECT_EQ(field().density, -1000);  // the density of the running game stays
    EXPECT_EQ(app.settings.sound, next.sound);
    EXPECT_EQ(app.settings.density, next.density);
  }
}

TEST_F(AppTest, HighlightChangeKeepsTheGameAndRedrawsTheClosedCells) {
  app.settings.empty_rows_option = 2;  // as the board has it: mine-free columns keep their look
  startGame();
  render();
  const std::vector<Uint32> highlighted = cellPixels(15, 5);
  const std::vector<Uint32> open = cellPixels(5, 5);
  GameSettings next = app.settings;
  next.blue = false;
  app.applySettings(next);
  expectGameKept();
  render();
  EXPECT_NE(cellPixels(15, 5), highlighted);
  EXPECT_EQ(cellPixels(5, 5), open);  // open cells are not affected

  next.blue = true;
  app.applySettings(next);
  expectGameKept();
  render();
  EXPECT_EQ(cellPixels(15, 5), highlighted);
}

TEST_F(AppTest, ScaleChangeKeepsTheGameAndResizesAroundTheSameLogicalSize) {
  startGame();
  GameSettings next = app.settings;
  next.scale = false;
  app.applySettings(next);
  expectGameKept();
  SDL_Point window = windowSize();
  EXPECT_EQ(window.x, 360);
  EXPECT_EQ(window.y, 243);
  SDL_Point logical = rendererLogicalSize();
  EXPECT_EQ(logical.x, 360);
  EXPECT_EQ(logical.y, 243);
  EXPECT_FALSE(app.time_digits->is_double);
  EXPECT_FALSE(app.mines_digits->is_double);

  next.scale = true;
  app.applySettings(next);
  expectGameKept();
  window = windowSize();
  EXPECT_EQ(window.x, 720);
  EXPECT_EQ(window.y, 486);
  logical = rendererLogicalSize();
  EXPECT_EQ(logical.x, 360);
  EXPECT_EQ(logical.y, 243);
  EXPECT_TRUE(app.time_digits->is_double);
}

// The step a window opens at, from the screen's usable area, the display's scale (percent of
// 96 dpi) or the player's zoom, and the board.
TEST(WindowPlacement, TheLargestStepUnderTheCeilingThatFits) {
  const SDL_Rect full_hd{0, 0, 1920, 1040};  // 1920 x 1080 less a panel
  const SDL_Rect qhd{0, 0, 2560, 1400};
  const SDL_Rect uhd{0, 0, 3840, 2120};
  const SDL_Rect sxga{0, 0, 1280, 984};
  const SDL_Rect xga{0, 0, 1024, 768};
  const SDL_Rect narrow{40, 30, 800, 900};  // panels on the left and at the top
  const SDL_Point board{360, 243};          // 20 x 10 square
  const SDL_Point big{808, 723};            // 48 x 40 square
  const SDL_Point big_hex{815, 793};        // 48 x 40 hexagonal
  const struct {
    const char* name;
    const SDL_Rect* usable;
    int display;  // percent; 0: the player's zoom below decides
    bool scale;
    int zoom;
    SDL_Point logical;
    int step;
    bool corner;
  } cases[] = {
      {"96 dpi doubles as before", &full_hd, 100, true, 0, board, 200, false},
      {"96 dpi at single scale", &full_hd, 100, false, 0, board, 100, false},
      {"192 dpi doubles the double", &full_hd, 200, true, 0, board, 400, false},
      {"192 dpi at single scale", &full_hd, 200, false, 0, board, 200, false},
      {"192 dpi on a smaller screen drops to 3", &sxga, 200, true, 0, board, 300, false},
      {"144 dpi at single scale: 150, as 200 is above the display's", &full_hd, 150, false, 0, board, 150,
       false},
      {"144 dpi doubled: 300", &full_hd, 150, true, 0, board, 300, false},
      {"120 dpi doubled: 200, the whole step under 250", &full_hd, 125, true, 0, board, 200, false},
      {"120 dpi at single scale stays at 1", &full_hd, 125, false, 0, board, 100, false},
      {"a low dpi is taken as 96", &full_hd, 75, true, 0, board, 200, false},
      {"48 x 40 on full HD: not even 150 fits", &full_hd, 100, true, 0, big, 100, false},
      {"48 x 40 on 2560 x 1440: 150 where 200 does not fit", &qhd, 100, true, 0, big, 150, false},
      {"48 x 40 at 192 dpi on 4K: 200", &uhd, 200, true, 0, big, 200, false},
      {"exactly the usable area still fits", &sxga, 100, true, 0, {640, 492}, 200, false},
      {"one pixel too high for 200", &sxga, 100, true, 0, {640, 493}, 150, false},
      {"the player's zoom wins over the display", &full_hd, 200, true, 100, board, 100, false},
      {"the player's 300 drops until it fits", &xga, 100, true, 300, board, 200, false},
      {"the player's own 150 stands where 200 would fit", &full_hd, 100, true, 150, board, 150, false},
      {"the player's 400 on an unknown display", nullptr, 100, true, 400, board, 400, false},
      {"too high even at 1", &xga, 100, true, 0, big_hex, 100, true},
      {"too wide even at 1", &narrow, 100, false, 0, big, 100, true},
  };
  for (const auto& c : cases) {
    const int ceiling = c.zoom != 0 ? c.zoom : displayZoomCeiling(c.display, c.scale);
    const WindowPlacement place = placeWindow(c.logical, ceiling, c.usable);
    EXPECT_EQ(place.zoom, c.step) << c.name;
    const SDL_Point size = zoomedSize(c.logical, c.step);
    EXPECT_EQ(place.size.x, size.x) << c.name;
    EXPECT_EQ(place.size.y, size.y) << c.name;
    EXPECT_EQ(place.at_corner, c.corner) << c.name;
  }
  EXPECT_EQ(zoomedSize(board, 150).x, 540);
  EXPECT_EQ(zoomedSize(board, 150).y, 365);  // 364.5, rounded
}

// The zoom keys go through the steps that fit, 150 only where 200 does not.
TEST(WindowPlacement, TheZoomKeysStepThroughTheStepsThatFit) {
  const SDL_Rect full_hd{0, 0, 1920, 1040};
  const SDL_Rect qhd{0, 0, 2560, 1400};
  const SDL_Point board{360, 243};
  const SDL_Point big{808, 723};
  const struct {
    const SDL_Rect* usable;
    SDL_Point logical;
    int from;
    int up;
    int down;
  } cases[] = {
      {&full_hd, board, 100, 200, 100}, {&full_hd, board, 200, 300, 100}, {&full_hd, board, 300, 400, 200},
      {&full_hd, board, 400, 400, 300}, {&full_hd, big, 100, 100, 100},   {&qhd, big, 100, 150, 100},
      {&qhd, big, 150, 150, 100},       {nullptr, big, 300, 400, 200},
  };
  for (const auto& c : cases) {
    const std::string name = "from " + std::to_string(c.from) + " on " +
                             (c.usable ? std::to_string(c.usable->w) : std::string("unknown"));
    EXPECT_EQ(nextZoom(c.from, 1, c.logical, c.usable), c.up) << name;
    EXPECT_EQ(nextZoom(c.from, -1, c.logical, c.usable), c.down) << name;
  }
}

// The headless display is 1024 x 768: a 48 x 40 board fits it only at single scale, and its
// hexagonal twin (815 x 793) not even then. The file keeps the player's scale all along.
TEST_F(AppTest, ABoardTooBigForTheDisplayShowsAtSingleScaleAndKeepsTheSetting) {
  GameSettings next = app.settings;
  ASSERT_TRUE(next.scale);
  next.width = 48;
  next.height = 40;
  app.applySettings(next);
  EXPECT_EQ(windowSize().x, 808);
  EXPECT_EQ(windowSize().y, 723);
  EXPECT_FALSE(app.shows_double);
  EXPECT_FALSE(app.time_digits->is_double);
  EXPECT_FALSE(app.face_button->smile_image->is_double);
  EXPECT_TRUE(app.settings.scale);

  // Changes that keep the board fit it again too: switching double scale off and on changes nothing.
  for (const bool scale : {false, true}) {
    next.scale = scale;
    app.applySettings(next);
    EXPECT_EQ(windowSize().x, 808) << "scale " << scale;
    EXPECT_FALSE(app.time_digits->is_double) << "scale " << scale;
  }

  next.hex = true;
  app.applySettings(next);
  EXPECT_EQ(windowSize().x, 815);
  EXPECT_EQ(windowSize().y, 793);
  SDL_Point at{-1, -1};
  SDL_GetWindowPosition(app.window, &at.x, &at.y);
  EXPECT_EQ(at.x, 0);
  EXPECT_EQ(at.y, 0) << "the header must stay on the display";

  next.hex = false;
  next.width = 20;
  next.height = 10;
  app.applySettings(next);
  EXPECT_EQ(windowSize().x, 720);
  EXPECT_EQ(windowSize().y, 486);
  EXPECT_TRUE(app.shows_double);
  EXPECT_TRUE(app.time_digits->is_double);
  EXPECT_TRUE(app.face_button->smile_image->is_double);
}

TEST_F(AppTest, LevelChangeStartsANewGameOnTheSameBoard) {
  startGame();
  pushAppEvent(app.app_event_type, Tick);  // queued by the clock that is about to stop
  GameSettings next = app.settings;
  next.level = 2;
  app.applySettings(next);
  expectNewGameOnSameBoard();
  EXPECT_EQ(field().mines_left, 54);
  EXPECT_EQ(app.mines_digits->style, 1);
  EXPECT_EQ(app.time_digits->style, 1);
  drain();
  EXPECT_EQ(app.time_digits->value, 0);  // the stale tick changes nothing
}

// Boards that need no guess are laid at the first click: switching it either way deals a new game,
// and every new game after that, on this board or a rebuilt one, is dealt the chosen way.
TEST_F(AppTest, NoGuessChangeDealsANewGameAndEveryNewGameKeepsIt) {
  for (const bool no_guess : {true, false}) {
    SCOPED_TRACE(no_guess ? "switched on" : "switched off");
    app.settings = GameSettings{};
    app.settings.no_guess = !no_guess;
    startGame();
    field().no_guess = !no_guess;
    GameSettings next = app.settings;
    next.no_guess = no_guess;
    app.applySettings(next);
    expectNewGameOnSameBoard();
    EXPECT_EQ(field().no_guess, no_guess);
    EXPECT_EQ(app.settings.no_guess, no_guess);

    // A rule option changed alongside keeps it, and so does a board of the other kind.
    next.qmarks = !next.qmarks;
    app.applySettings(next);
    EXPECT_EQ(field().no_guess, no_guess);
    next.hex = true;
    app.applySettings(next);
    ASSERT_FALSE(app.game_field->isSquareBoard());
    EXPECT_EQ(app.game_field->no_guess, no_guess);
    next.hex = false;
    app.applySettings(next);
    EXPECT_EQ(app.game_field->no_guess, no_guess);
  }
}

// The custom level is on exactly when the density is positive. A new game follows when it is
// switched on or off, or when the custom density itself changes; 0 counts as off.
TEST_F(AppTest, DensityChangesStartANewGameOnlyWhenTheMineCountChanges) {
  const struct {
    int before, after;
    bool new_game;
  } cases[] = {
      {-1000, -1200, false}, {-1000, 0, false},  {0, -1000, false}, {1000, 1000, false}, {-1000, 1000, true},
      {1000, -1000, true},   {1000, 1200, true}, {0, 1000, true},   {1000, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " -> " + std::to_string(c.after));
    app.settings = GameSettings{};
    app.settings.density = c.before;
    startGame();
    GameSettings next = app.settings;
    next.density = c.after;
    app.applySettings(next);
    if (c.new_game) {
      expectNewGameOnSameBoard();
      EXPECT_EQ(field().density, c.after);
      EXPECT_EQ(app.mines_digits->style, c.after > 0 ? 3 : 0);
    } else {
      expectGameKept();
    }
    EXPECT_EQ(app.settings.density, c.after);
  }
}

TEST_F(AppTest, BoardKindChangeBuildsANewBoardAndHeader) {
  startGame();
  pushAppEvent(app.app_event_type, Tick);  // queued by the clock of the old board
  SDL_SetWindowTitle(app.window, "changed");
  GameSettings next = app.settings;
  next.hex = true;
  app.applySettings(next);
  EXPECT_EQ(boards_destroyed, 1);
  ASSERT_NE(app.game_field, nullptr);
  EXPECT_FALSE(app.game_field->isSquareBoard());
  const SDL_Point logical = logicalSize(true, 20, 10);
  EXPECT_EQ(rendererLogicalSize().x, logical.x);
  EXPECT_EQ(rendererLogicalSize().y, logical.y);
  EXPECT_EQ(windowSize().x, 2 * logical.x);
  EXPECT_EQ(windowSize().y, 2 * logical.y);
  EXPECT_STREQ(SDL_GetWindowTitle(app.window), "Orlvane");
  EXPECT_EQ(app.time_digits->x, logical.x - 57);
  EXPECT_EQ(app.face_button->x, logical.x / 2 - 12);
  EXPECT_EQ(app.settings_button->x, logical.x - 77);
  EXPECT_EQ(app.timer, nullptr);
  EXPECT_FALSE(app.game_field->clock_running);
  EXPECT_EQ(app.mines_digits->value, app.game_field->mines_left);
  EXPECT_GT(app.mines_digits->value, 0);
  drain();
  EXPECT_EQ(app.time_digits->value, 0);
  EXPECT_EQ(app.game_field->elapsed_seconds, 0);

  next.hex = false;
  app.applySettings(next);
  EXPECT_TRUE(app.game_field->isSquareBoard());
  EXPECT_EQ(windowSize().x, 720);
  EXPECT_EQ(windowSize().y, 486);
  EXPECT_EQ(app.mines_digits->value, 44);
}

TEST_F(AppTest, SizeChangeBuildsANewBoardWithTheNewGamesCounters) {
  startGame();
  GameSettings next = app.settings;
  next.width = 12;
  next.scale = false;  // a new board takes the new scale as well
  app.applySettings(next);
  EXPECT_EQ(boards_destroyed, 1);
  ASSERT_NE(app.game_field, nullptr);
  EXPECT_EQ(windowSize().x, 232);
  EXPECT_EQ(windowSize().y, 243);
  EXPECT_EQ(app.game_field->columns, 12);
  EXPECT_EQ(app.time_digits->x, 232 - 57);
  EXPECT_FALSE(app.time_digits->is_double);
  EXPECT_EQ(app.mines_digits->value, 26);  // 21.875 % of 120
  EXPECT_EQ(app.time_digits->value, 0);
  EXPECT_EQ(app.timer, nullptr);
}

TEST_F(AppTest, ShutdownReleasesInOrderAndClosesTheLibraries) {
  startGame();  // a running clock, so its destructor has a line to write
  LogCapture log;
  app.cleanup();
  const std::vector<std::string> order = {
      "Clean enter",   kBoardDestroyed,        "Delete game_field",
      "Delete digits", "SDL timer destructor", "clean exit",
  };
  EXPECT_EQ(log.appLinesAmong(order),
            std::vector<std::string>({"Clean enter", "Delete game_field", kBoardDestroyed, "Delete digits",
                                      "SDL timer destructor", "clean exit"}));
  EXPECT_EQ(app.game_field, nullptr);
  EXPECT_EQ(app.timer, nullptr);
  EXPECT_EQ(app.window, nullptr);
  EXPECT_EQ(app.renderer, nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
  EXPECT_EQ(TTF_WasInit(), 0);
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(IMG_Init(0), 0);

  log.clear();
  app.cleanup();  // the fixture's second call does nothing
  EXPECT_TRUE(log.appLinesAmong(order).empty());
}

}  // namespace
}  // namespace orlvane
