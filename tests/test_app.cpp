// The application driven in-process: SDL events in, board state, counters, sounds and pixels out.
#include "app/command_line.h"
#include "app/game_app.h"
#include "app/message_box.h"
#include "app/mouse_state.h"
#include "field/square_field.h"
#include "gfx/assets.h"
#include "settings/options.h"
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

using test::BoardText;
using test::LogCapture;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  ~ScopedEnv() { set(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

bool startsWithAndGoesOn(const std::string& text, const std::string& prefix) {
  return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The start-up's own failure lines among `errors` (image loaders report missing files as well).
std::vector<std::string> startupFailures(const std::vector<std::string>& errors) {
  static const char* const kPrefixes[] = {
      "SDL could not initialize!",       "Window could not be created!",    "Renderer could not be created!",
      "SDL_image could not initialize!", "SDL_mixer could not initialize!", "SDL_ttf could not initialize!",
  };
  std::vector<std::string> out;
  for (const std::string& text : errors) {
    for (const char* prefix : kPrefixes) {
      if (text.rfind(prefix, 0) == 0) out.push_back(text);
    }
  }
  return out;
}

constexpr const char* kBoardDestroyed = "test board destroyed";

// A board that notes its own destruction. Comparing field pointers cannot tell "the same board"
// from a new one that the allocator put at the old address; a destructor that ran can.
class TrackedField : public SquareGameField {
 public:
  TrackedField(const SquareGameField& layout_from, Uint32 event_type, SDL_Renderer* renderer, int* destroyed)
      : SquareGameField(layout_from.width, layout_from.height, event_type, renderer, true),
        destroyed_(destroyed) {}
  ~TrackedField() override {
    ++*destroyed_;
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "%s", kBoardDestroyed);
  }
  TrackedField(const TrackedField&) = delete;
  TrackedField& operator=(const TrackedField&) = delete;

 private:
  int* destroyed_;
};

// A running application on the default 20 x 10 board at double scale, with a board laid out by
// the test instead of at random.
class AppTest : public ::testing::Test, protected test::AppMouse {
 protected:
  void SetUp() override {
    mouse_target = &app;
    const SDL_Point size = logicalSize(false, 20, 10);
    ASSERT_TRUE(app.init(false, true, size.x, size.y, true));
    app.newGame(app.settings);
    drain();
  }
  void TearDown() override { app.cleanup(); }

  // Replaces the board with one drawn as text (20 x 10), keeping the application's image scale.
  // The board notes its destruction in `boards_destroyed`.
  void useBoard(const BoardText& text) {
    // A clock of the replaced board would otherwise tick into this one.
    app.timer.reset();
    const auto drawn = test::makeBoard(text);
    auto board = std::make_unique<TrackedField>(*drawn, app.app_event_type, app.renderer, &boards_destroyed);
    board->cells = drawn->cells;
    board->mines_left = drawn->mines_left;
    board->safe_cells_left = drawn->safe_cells_left;
    board->takeSnapshot();
    board->reloadImages(app.renderer, true);
    board->auto_flags = false;
    board->easy_start = false;
    board->qmarks = true;
    board->batch = true;
    board->empty_rows_option = 2;  // mine-free lines would open at the first click
    app.game_field = std::move(board);
    app.mines_digits->setValue(app.game_field->mines_left);
    boards_destroyed = 0;
  }

  SquareGameField& field() { return static_cast<SquareGameField&>(*app.game_field); }

  SDL_Point centre(int x, int y) { return test::cellCentre(field(), x, y); }

  // Handles every queued event as the loop would; returns the AppEvent codes seen, in order.
  std::vector<int> drain() {
    std::vector<int> codes;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == app.app_event_type) codes.push_back(e.user.code);
      app.dispatchEvent(e);
    }
    return codes;
  }

  // The logical rectangle of a cell, read back from the renderer in window pixels.
  std::vector<Uint32> cellPixels(int x, int y) {
    const SDL_Rect r{(field().origin_x + 16 * (x - 1)) * 2, (field().origin_y + 16 * (y - 1)) * 2, 32, 32};
    std::vector<Uint32> px(32 * 32);
    EXPECT_EQ(SDL_RenderReadPixels(app.renderer, &r, SDL_PIXELFORMAT_ARGB8888, px.data(), 32 * 4), 0);
    return px;
  }
  void render() {
    app.needs_redraw = false;
    app.redraw();
  }

  SDL_Point windowSize() {
    SDL_Point size{};
    SDL_GetWindowSize(app.window, &size.x, &size.y);
    return size;
  }
  SDL_Point rendererLogicalSize() {
    SDL_Point size{};
    SDL_RenderGetLogicalSize(app.renderer, &size.x, &size.y);
    return size;
  }

  // A game under way on the walled board: an area open around (5, 5) and a clock that has
  // counted 5 seconds. The clock's start is the marker that a new clock would not carry.
  void startGame() {
    useBoard(kWalledBoard);
    click(centre(5, 5));
    ASSERT_NE(app.timer, nullptr);
    clock_start = SDL_GetTicks() - 5000;
    app.timer->start_ticks = clock_start;
    pushAppEvent(app.app_event_type, Tick);
    drain();
    ASSERT_EQ(app.time_digits->value, 5);
  }
  // The game started by startGame goes on: same board, its open area, its clock.
  void expectGameKept() {
    EXPECT_EQ(boards_destroyed, 0);
    EXPECT_EQ(field().cell(5, 5).state, Open);
    EXPECT_TRUE(field().clock_running);
    ASSERT_NE(app.timer, nullptr);
    EXPECT_EQ(app.timer->start_ticks, clock_start);
    EXPECT_EQ(app.time_digits->value, 5);
    EXPECT_EQ(field().elapsed_seconds, 5);
  }
  // A new game on the same board object: covered again, clock stopped, time counter at 0.
  void expectNewGameOnSameBoard() {
    EXPECT_EQ(boards_destroyed, 0);
    EXPECT_EQ(field().cell(5, 5).state, Closed);
    EXPECT_FALSE(field().clock_running);
    EXPECT_EQ(app.timer, nullptr);
    EXPECT_EQ(app.time_digits->value, 0);
    EXPECT_EQ(field().elapsed_seconds, 0);
    EXPECT_EQ(app.mines_digits->value, field().mines_left);
  }

  static const BoardText kWalledBoard;
  GameApp app{GameSettings{}};
  int boards_destroyed = 0;
  Uint32 clock_start = 0;
};

// Three mines in the top-left corner and a wall of mines down column 10: a click left of the wall
// opens the whole left side without winning; a click right of it then opens the rest and wins.
const BoardText AppTest::kWalledBoard = {
    "**.......*..........", "*........*..........", ".........*..........", ".........*..........",
    ".........*..........", ".........*..........", ".........*..........", ".........*..........",
    ".........*..........", ".........*..........",
};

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
  click(gear);
  EXPECT_FALSE(field().game_over);  // the board before the losing move
  EXPECT_EQ(field().cell(1, 1).state, Closed);
  EXPECT_TRUE(drain().empty());  // no settings request while reviewing
  press(centre(3, 3));
  EXPECT_FALSE(field().left_press_pending);  // the review board takes no input
  release(centre(3, 3));
  press(gear);
  release({5, 5});  // a press on the gear acts wherever it is released
  EXPECT_TRUE(field().game_over);
  EXPECT_EQ(field().cell(1, 1).state, Open);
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

TEST(WindowPlacement, DoubledOnlyWhereItFitsAndAtTheCornerWhereNothingDoes) {
  const SDL_Rect screen{0, 0, 1280, 1024};
  const SDL_Rect small{0, 0, 1024, 768};
  const SDL_Rect narrow{40, 30, 800, 900};  // panels on the left and at the top
  const struct {
    const char* name;
    SDL_Point logical;
    bool scale;
    const SDL_Rect* usable;
    bool doubled;
    SDL_Point size;
    bool corner;
  } cases[] = {
      {"the default board doubles", {360, 243}, true, &screen, true, {720, 486}, false},
      {"exactly the usable area still fits", {640, 512}, true, &screen, true, {1280, 1024}, false},
      {"48 x 40 does not fit doubled", {808, 723}, true, &screen, false, {808, 723}, false},
      {"one pixel too high doubled", {640, 513}, true, &screen, false, {640, 513}, false},
      {"single scale as chosen", {360, 243}, false, &screen, false, {360, 243}, false},
      {"too high even at single scale", {815, 793}, true, &small, false, {815, 793}, true},
      {"too wide even at single scale", {808, 723}, false, &narrow, false, {808, 723}, true},
      {"an unknown display keeps the player's scale", {808, 723}, true, nullptr, true, {1616, 1446}, false},
  };
  for (const auto& c : cases) {
    const WindowPlacement place = placeWindow(c.logical, c.scale, c.usable);
    EXPECT_EQ(place.shows_double, c.doubled) << c.name;
    EXPECT_EQ(place.size.x, c.size.x) << c.name;
    EXPECT_EQ(place.size.y, c.size.y) << c.name;
    EXPECT_EQ(place.at_corner, c.corner) << c.name;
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

// Puts the real message box back however a test that replaced it ends.
struct ScopedMessageBox {
  MessageBoxFn saved = show_message_box;
  ~ScopedMessageBox() { show_message_box = saved; }
};

// A device that cannot be opened stops the start with the mixer's message, and the next line tells
// the player how to start without sound.
TEST(AppStartup, NoSoundDeviceNamesTheSilentDriver) {
  // SDL's file-writing driver fails to open its device when the file cannot be created.
  ScopedEnv audio("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", "/no/such/folder/orlvane.raw");
  LogCapture log;
  GameApp app{GameSettings{}};
  std::vector<std::string> boxes;
  const ScopedMessageBox restore_box;
  show_message_box = [&](SDL_Window* over, Uint32 flags, const char* title, const char* text) {
    EXPECT_EQ(over, app.window);
    EXPECT_EQ(flags, SDL_MESSAGEBOX_ERROR);
    EXPECT_STREQ(title, "Orlvane cannot start");
    boxes.push_back(text);
  };
  EXPECT_FALSE(app.init(false, true, 360, 243, true));
  const std::vector<std::string> errors = log.texts(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_ERROR);
  const auto mixer = std::find_if(errors.begin(), errors.end(), [](const std::string& text) {
    return startsWithAndGoesOn(text, "SDL_mixer could not initialize! SDL_mixer Error: ");
  });
  ASSERT_NE(mixer, errors.end());
  ASSERT_NE(mixer + 1, errors.end());
  EXPECT_EQ(*(mixer + 1),
            "To play without sound, start the game with SDL_AUDIODRIVER=dummy (SDL's silent audio driver).");
  // A player who started the game from a menu sees no log: the same two lines go to a box over
  // the window.
  EXPECT_TRUE(boxes.empty()) << "the box comes after init, from the entry point";
  app.reportStartupFailure();
  EXPECT_EQ(boxes, std::vector<std::string>({*mixer + "\n" + *(mixer + 1)}));
  app.cleanup();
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

// The settings window inside the game, in a home of its own so the configuration file is the test's.
class SettingsWindowTest : public AppTest {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "orlvane_dialog_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    env_.emplace_back(std::make_unique<ScopedEnv>("HOME", home_));
    env_.emplace_back(std::make_unique<ScopedEnv>("SNAP_USER_DATA", std::nullopt));
    AppTest::SetUp();
  }
  void TearDown() override {
    AppTest::TearDown();
    env_.clear();
    std::remove(configPath().c_str());
    rmdir(home_.c_str());
  }

  std::string configPath() const { return home_ + "/orlvane.ini"; }
  void writeConfig(const std::string& text) {
    std::FILE* file = std::fopen(configPath().c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(text.c_str(), file);
    std::fclose(file);
  }
  std::string readConfig() const {
    std::string text;
    if (std::FILE* file = std::fopen(configPath().c_str(), "r")) {
      char buffer[256];
      size_t n = 0;
      while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
      std::fclose(file);
    }
    return text;
  }

  // What the settings button asks for, handled as the loop would.
  void openDialog() {
    pushAppEvent(app.app_event_type, OpenSettings);
    drain();
    ASSERT_NE(app.settings_dialog, nullptr);
    app.needs_redraw = false;
  }
  Uint32 dialogWindow() const { return SDL_GetWindowID(app.settings_dialog->window); }

  // A left click on a widget of the dialog, through the game's dispatch.
  void clickInDialog(const UIControl& control) { clickInWindow(dialogWindow(), control.rect); }
  void clickInWindow(Uint32 window_id, const SDL_Rect& rect) {
    const int x = rect.x + rect.w / 2;
    const int y = rect.y + rect.h / 2;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window_id;
    e.motion.x = x;
    e.motion.y = y;
    app.dispatchEvent(e);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      e = SDL_Event{};
      e.type = type;
      e.button.windowID = window_id;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      app.dispatchEvent(e);
    }
  }
  // The right end of a slider's track: its greatest value.
  SDL_Rect rightEnd(const UISlider& slider) {
    return {slider.rect.x + slider.rect.w - 3, slider.rect.y, 2, 24};
  }

  std::string home_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
};

SDL_Window* refuseDialogWindow(const char*, int, int, int, int, Uint32) {
  SDL_SetError("no window for you");
  return nullptr;
}
SDL_Renderer* refuseDialogRenderer(SDL_Window*, int, Uint32) {
  SDL_SetError("no renderer for you");
  return nullptr;
}

TEST_F(SettingsWindowTest, ASettingsWindowThatCannotOpenLeavesTheGameGoingOn) {
  startGame();
  const struct {
    const char* name;
    CreateWindowFn window;
    CreateRendererFn renderer;
  } cases[] = {
      {"no window", refuseDialogWindow, SDL_CreateRenderer},
      {"no renderer", SDL_CreateWindow, refuseDialogRenderer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    create_dialog_window = c.window;
    create_dialog_renderer = c.renderer;
    pushAppEvent(app.app_event_type, OpenSettings);
    drain();
    create_dialog_window = SDL_CreateWindow;
    create_dialog_renderer = SDL_CreateRenderer;
    EXPECT_EQ(app.settings_dialog, nullptr);
    EXPECT_TRUE(app.running);
    expectGameKept();
  }
  // The board still takes clicks, and the settings button works again.
  press(centre(15, 5), SDL_BUTTON_RIGHT);
  release(centre(15, 5), SDL_BUTTON_RIGHT);
  EXPECT_EQ(field().cell(15, 5).state, Flagged);
  openDialog();
}

TEST_F(SettingsWindowTest, OneDialogAtATimeWhileTheGameGoesOn) {
  startGame();
  openDialog();
  SettingsDialog* const dialog = app.settings_dialog.get();
  EXPECT_STREQ(SDL_GetWindowTitle(dialog->window), "Game Settings");
  pushAppEvent(app.app_event_type, OpenSettings);
  drain();
  EXPECT_EQ(app.settings_dialog.get(), dialog);

  // The clock counts on, and the board takes clicks.
  app.timer->start_ticks = SDL_GetTicks() - 7000;
  pushAppEvent(app.app_event_type, Tick);
  drain();
  EXPECT_EQ(app.time_digits->value, 7);
  press(centre(15, 5), SDL_BUTTON_RIGHT);
  release(centre(15, 5), SDL_BUTTON_RIGHT);
  EXPECT_EQ(field().cell(15, 5).state, Flagged);

  // The main window's close button does nothing while the dialog is open.
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.windowID = SDL_GetWindowID(app.window);
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  app.dispatchEvent(close);
  EXPECT_TRUE(app.running);
  EXPECT_EQ(app.settings_dialog.get(), dialog);
}

// Moving from the main window into the dialog queues the main window's last motion and then the
// dialog's first; handling the one must not throw the other away.
TEST_F(SettingsWindowTest, TheMainWindowsMotionsLeaveTheDialogsQueued) {
  openDialog();
  const SettingsDialog& dialog = *app.settings_dialog;
  const SDL_Point ok{dialog.ok_button->rect.x + 10, dialog.ok_button->rect.y + 10};
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(app.window);
  e.motion.x = 700;
  e.motion.y = 100;
  ASSERT_EQ(SDL_PushEvent(&e), 1);  // stale: dropped by the first motion handled
  e.motion.windowID = dialogWindow();
  e.motion.x = ok.x;
  e.motion.y = ok.y;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  move({600, 100});
  SDL_Event queued;
  ASSERT_EQ(SDL_PeepEvents(&queued, 1, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION), 1);
  EXPECT_EQ(queued.motion.windowID, dialogWindow());
  drain();
  EXPECT_TRUE(dialog.ok_button->hovered);
}

TEST_F(SettingsWindowTest, EveryWayOfCancellingLeavesFileGameAndWindowAlone) {
  const std::string before = "# mine\nwidth=30\nqmarks = 0\n";
  const std::vector<std::pair<const char*, std::function<void()>>> cancels = {
      {"Cancel", [&] { clickInDialog(*app.settings_dialog->cancel_button); }},
      {"Escape",
       [&] {
         SDL_Event e{};
         e.type = SDL_KEYUP;
         e.key.windowID = dialogWindow();
         e.key.keysym.sym = SDLK_ESCAPE;
         app.dispatchEvent(e);
       }},
      {"close button",
       [&] {
         SDL_Event e{};
         e.type = SDL_WINDOWEVENT;
         e.window.windowID = dialogWindow();
         e.window.event = SDL_WINDOWEVENT_CLOSE;
         app.dispatchEvent(e);
       }},
  };
  startGame();
  for (const auto& [name, cancel] : cancels) {
    SCOPED_TRACE(name);
    writeConfig(before);
    openDialog();
    clickInDialog(*app.settings_dialog->qmarks_box);
    clickInWindow(dialogWindow(), rightEnd(*app.settings_dialog->width_slider));
    app.needs_redraw = false;
    cancel();
    EXPECT_EQ(app.settings_dialog, nullptr);
    EXPECT_FALSE(app.needs_redraw);
    EXPECT_EQ(readConfig(), before);
    EXPECT_EQ(app.settings.width, 20);
    EXPECT_TRUE(app.settings.qmarks);
    expectGameKept();
  }
}

TEST_F(SettingsWindowTest, OkWritesTheFourteenLinesAndAppliesThem) {
  writeConfig("help = 1\n# a comment\nwidth = 30\nqmarks = 0\n");
  startGame();
  openDialog();
  clickInWindow(dialogWindow(), rightEnd(*app.settings_dialog->width_slider));
  clickInDialog(*app.settings_dialog->ok_button);
  EXPECT_EQ(app.settings_dialog, nullptr);
  EXPECT_TRUE(app.needs_redraw);
  EXPECT_EQ(
      readConfig(),
      "hex = 0\nlevel = 0\nwidth = 48\nheight = 10\nscale = 1\nauto = 1\nqmarks = 1\nbatch = 1\nblue = 1\n"
      "sound = 64\neasy_start = 1\ndensity = -1000\nempty_rows_option = 0\ndistribution = 0\n");
  EXPECT_EQ(app.settings.width, 48);
  EXPECT_EQ(boards_destroyed, 1);
  // At double scale this board would be wider than the 1024-pixel headless display.
  EXPECT_EQ(windowSize().x, 16 * 48 + 40);
  EXPECT_EQ(app.time_digits->value, 0);
}

// What the box over the main window was asked to show, in place of a box no one would close.
struct ShownBox {
  SDL_Window* parent;
  std::string title, text;
  bool qmarks_then;  // the settings in force when it showed
};
std::vector<ShownBox> shown_boxes;
const GameApp* box_app = nullptr;

TEST_F(SettingsWindowTest, AFailedWriteIsReportedAndTheChoiceStillApplies) {
  ScopedEnv nowhere("HOME", home_ + "/no/such/folder");
  const ScopedMessageBox restore_box;
  shown_boxes.clear();
  box_app = &app;
  show_message_box = [](SDL_Window* parent, Uint32, const char* title, const char* text) {
    shown_boxes.push_back({parent, title, text, box_app->settings.qmarks});
  };
  startGame();
  openDialog();
  clickInDialog(*app.settings_dialog->qmarks_box);
  ::testing::internal::CaptureStderr();
  clickInDialog(*app.settings_dialog->ok_button);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("/no/such/folder/orlvane.ini"), std::string::npos) << err;
  EXPECT_FALSE(app.settings.qmarks);
  EXPECT_FALSE(field().qmarks);
  expectGameKept();
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(shown_boxes[0].parent, app.window);
  EXPECT_EQ(shown_boxes[0].title, "Orlvane");
  EXPECT_EQ(shown_boxes[0].text,
            saveFailureText(home_ + "/no/such/folder/orlvane.ini", std::strerror(ENOENT)));
  EXPECT_FALSE(shown_boxes[0].qmarks_then) << "shown before the choice applied";

  // A save that works shows nothing.
  shown_boxes.clear();
  show_message_box = [](SDL_Window* parent, Uint32, const char* title, const char* text) {
    shown_boxes.push_back({parent, title, text, false});
  };
  ScopedEnv home("HOME", home_);
  openDialog();
  clickInDialog(*app.settings_dialog->ok_button);
  EXPECT_TRUE(shown_boxes.empty());
}

TEST_F(SettingsWindowTest, EventsLeftOverFromAClosedDialogNeverReachTheBoard) {
  // A double click on OK: the second click arrives for a window that no longer exists, at dialog
  // coordinates that lie on this large board's cells.
  GameSettings big;
  big.width = 48;
  big.height = 40;
  app.applySettings(big);
  openDialog();
  const Uint32 gone = dialogWindow();
  const SDL_Rect ok = app.settings_dialog->ok_button->rect;
  clickInDialog(*app.settings_dialog->ok_button);
  ASSERT_EQ(app.settings_dialog, nullptr);
  int column = 0, row = 0;
  field().pixelToCell(ok.x + ok.w / 2 - 12, ok.y + ok.h / 2 - 55, column, row);
  ASSERT_GE(column, 1);  // the point is on the board
  clickInWindow(gone, ok);
  EXPECT_FALSE(field().clock_running);
  EXPECT_EQ(field().cell(column, row).state, Closed);
}

// SDL wakes its event wait with a message to its newest window, from whichever thread pushes an
// event: the settings window is therefore hidden between openings, never destroyed under them.
TEST_F(SettingsWindowTest, TheSettingsWindowIsHiddenBetweenOpeningsAndShownAgain) {
  startGame();
  openDialog();
  SDL_Window* const first = app.settings_dialog->window;
  const Uint32 id = dialogWindow();
  clickInDialog(*app.settings_dialog->about_button);  // the About page retitles the window
  ASSERT_STRNE(SDL_GetWindowTitle(first), "Game Settings");
  SDL_Event escape{};  // closed from the About page
  escape.type = SDL_KEYUP;
  escape.key.windowID = id;
  escape.key.keysym.sym = SDLK_ESCAPE;
  app.dispatchEvent(escape);
  ASSERT_EQ(app.settings_dialog, nullptr);
  ASSERT_EQ(SDL_GetWindowFromID(id), first);
  EXPECT_NE(SDL_GetWindowFlags(first) & SDL_WINDOW_HIDDEN, 0u);

  openDialog();
  EXPECT_EQ(app.settings_dialog->window, first);
  EXPECT_EQ(SDL_GetWindowFlags(first) & SDL_WINDOW_HIDDEN, 0u);
  EXPECT_STREQ(SDL_GetWindowTitle(first), "Game Settings");
  EXPECT_TRUE(app.settings_dialog->about_button->visible);
}

// With the settings window kept, SDL sends no quit event for the main window's close button; the
// button still ends the game once the dialog is closed, and still does nothing while it is open.
// The main window's close button and the dialog's last event may reach the game in one burst in
// either order; the game ends when the dialog closes in the same burst, whichever came first, and
// goes on when the dialog stays open.
TEST_F(SettingsWindowTest, TheCloseButtonEndsTheGameOnceTheDialogClosesInTheSameBurst) {
  startGame();
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.windowID = SDL_GetWindowID(app.window);
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  // A left click on a widget of the dialog, as events in SDL's queue.
  const auto queueClick = [&](const UIControl& control) {
    const int x = control.rect.x + control.rect.w / 2;
    const int y = control.rect.y + control.rect.h / 2;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = dialogWindow();
    motion.motion.x = x;
    motion.motion.y = y;
    SDL_PushEvent(&motion);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.windowID = dialogWindow();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      SDL_PushEvent(&e);
    }
  };
  const struct {
    const char* name;
    bool close_first;
    bool ok;  // else Cancel
  } orders[] = {
      {"close, then Cancel", true, false},
      {"Cancel, then close", false, false},
      {"close, then OK", true, true},
      {"OK, then close", false, true},
  };
  for (const auto& order : orders) {
    SCOPED_TRACE(order.name);
    std::remove(configPath().c_str());
    app.running = true;
    openDialog();
    // Alone in its burst, the close leaves the game and the dialog as they were...
    SDL_PushEvent(&close);
    app.handleEventBurst();
    EXPECT_TRUE(app.running);
    ASSERT_NE(app.settings_dialog, nullptr);
    // ...and is not remembered for a later burst that closes the dialog.
    queueClick(*app.settings_dialog->cancel_button);
    app.handleEventBurst();
    ASSERT_EQ(app.settings_dialog, nullptr);
    EXPECT_TRUE(app.running);

    openDialog();
    UIControl& button = order.ok ? static_cast<UIControl&>(*app.settings_dialog->ok_button)
                                 : static_cast<UIControl&>(*app.settings_dialog->cancel_button);
    if (order.close_first) SDL_PushEvent(&close);
    queueClick(button);
    if (!order.close_first) SDL_PushEvent(&close);
    app.handleEventBurst();
    EXPECT_EQ(app.settings_dialog, nullptr);
    EXPECT_FALSE(app.running);
    // OK's choice is saved all the same.
    EXPECT_EQ(readConfig().empty(), !order.ok);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
}

TEST_F(SettingsWindowTest, ShutdownWithTheDialogOpenClosesEverything) {
  openDialog();
  app.cleanup();
  EXPECT_EQ(app.settings_dialog, nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
  EXPECT_EQ(TTF_WasInit(), 0);
}

}  // namespace
}  // namespace orlvane
