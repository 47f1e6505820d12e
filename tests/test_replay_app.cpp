// The game keeps a replay of what it plays, keys and mouse alike, and the viewer plays it back on the
// game's own window and board: at its speed, paused, stepped, faster or slower, to the recorded end.
#include "app/replay_viewer.h"
#include "settings/records.h"
#include "settings/replay_folder.h"
#include "support/app_fixture.h"
#include "support/config_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace orlvane::test {
namespace {

class ReplayAppTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app.records_path = home.dir() + "/" + kRecordsFileName;
    app.replays_folder = home.dir() + "/replays";
    GenericField::seed_source = [] { return 1234u; };
    app.newGame(app.settings);
    drain();
  }
  void TearDown() override {
    GenericField::seed_source = &GenericField::entropySeed;
    AppTest::TearDown();
  }

  void key(Uint32 type, SDL_Keycode sym) { sendKey(type, sym); }
  void tap(SDL_Keycode sym) {
    key(SDL_KEYDOWN, sym);
    key(SDL_KEYUP, sym);
  }

  // The first click with the keys (the cursor shows on the middle cell, Space opens it), a flag
  // with the right button, then every safe cell with the left one: a won game.
  void winWithKeysAndMouse() {
    tap(SDLK_RIGHT);
    first_cell = field().cursor;
    tap(SDLK_SPACE);
    drain();
    ASSERT_TRUE(field().clock_running);
    CellPos mine{};
    for (int x = 1; x <= 20 && mine == CellPos{}; ++x) {
      for (int y = 1; y <= 10 && mine == CellPos{}; ++y) {
        if (field().cell(x, y).has_mine && field().cell(x, y).state == Closed) mine = CellPos{x, y};
      }
    }
    ASSERT_NE(mine, CellPos{});
    click(centre(mine.x, mine.y), SDL_BUTTON_RIGHT);
    for (int x = 1; x <= 20; ++x) {
      for (int y = 1; y <= 10; ++y) {
        if (!field().cell(x, y).has_mine && field().cell(x, y).state != Open) click(centre(x, y));
      }
    }
    drain();
    ASSERT_TRUE(field().won);
  }

  ConfigHome home;
  CellPos first_cell{};
};

TEST_F(ReplayAppTest, AWonGameLeavesAReplayOfItsKeysAndClicksLinkedFromItsTime) {
  ASSERT_NO_FATAL_FAILURE(winWithKeysAndMouse());
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(app.replays_folder)) {
    files.push_back(entry.path().filename().string());
  }
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(app.last_replay_path, app.replays_folder + "/" + files[0]);
  Replay replay;
  std::string error;
  ASSERT_TRUE(loadReplay(app.last_replay_path, replay, error)) << error;
  EXPECT_EQ(replay.outcome, ReplayOutcome::Won);
  EXPECT_EQ(replay.rules.width, 20);
  EXPECT_EQ(replay.rules.easy_start, app.settings.easy_start);
  // The key's press is the click it stands for: at the middle of the cursor's cell.
  ASSERT_FALSE(replay.events.empty());
  EXPECT_EQ(replay.events[0].action, ReplayAction::Open);
  EXPECT_EQ(replay.events[0].cell, first_cell);
  const SDL_Point middle = field().cellCentre(first_cell.x, first_cell.y);
  EXPECT_EQ(replay.events[0].pointer, (CellPos{middle.x, middle.y}));
  EXPECT_EQ(std::count_if(replay.events.begin(), replay.events.end(),
                          [](const ReplayEvent& e) { return e.action == ReplayAction::Mark; }),
            1);
  // The time in the table links the file.
  const RecordBook book = loadRecords(app.records_path);
  EXPECT_EQ(linkedReplays(book).count(files[0]), 1u);
}

TEST_F(ReplayAppTest, AStartedGameCutShortIsKeptAndAnUnstartedOneIsNot) {
  click(centre(3, 3), SDL_BUTTON_RIGHT);  // a flag alone starts nothing
  app.newGame(app.settings);
  EXPECT_TRUE(app.last_replay_path.empty());
  click(centre(10, 5));
  drain();
  app.newGame(app.settings);
  ASSERT_FALSE(app.last_replay_path.empty());
  Replay replay;
  std::string error;
  ASSERT_TRUE(loadReplay(app.last_replay_path, replay, error)) << error;
  EXPECT_EQ(replay.outcome, ReplayOutcome::CutShort);

  // A new size of board replaces the field before the game it cuts short is kept: the replay is
  // still of the board it was played on.
  const std::string before = app.last_replay_path;
  click(centre(4, 4));
  drain();
  GameSettings bigger = app.settings;
  bigger.width = 24;
  app.applySettings(bigger);
  ASSERT_NE(app.last_replay_path, before);
  ASSERT_TRUE(loadReplay(app.last_replay_path, replay, error)) << error;
  EXPECT_EQ(replay.rules.width, 20);
  EXPECT_EQ(replay.outcome, ReplayOutcome::CutShort);
}

TEST_F(ReplayAppTest, TheViewerPlaysAtItsSpeedPausesStepsAndEndsOnTheRecordedBoard) {
  ASSERT_NO_FATAL_FAILURE(winWithKeysAndMouse());
  Replay replay;
  std::string error;
  ASSERT_TRUE(loadReplay(app.last_replay_path, replay, error)) << error;
  // Times a second apart, so that the clock below decides which moves are due.
  for (std::size_t i = 0; i < replay.events.size(); ++i)
    replay.events[i].time_ms = static_cast<std::uint32_t>(1000 * i);
  replay.end_ms = replay.events.back().time_ms;
  const std::size_t moves = replay.events.size();
  ASSERT_GE(moves, 4u);
  // A Best Times window opened by the win is not the viewer's business.
  if (app.best_times_window) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(app.best_times_window->window);
    e.key.keysym.sym = SDLK_ESCAPE;
    app.dispatchEvent(e);
  }

  ReplayViewer viewer(app, replay);
  const auto keyEvent = [&](SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(app.window);
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    return e;
  };
  std::uint64_t now = 5000;
  viewer.start(now);
  EXPECT_EQ(viewer.movesMade(), 1u);  // the first click is at 0
  viewer.advance(now += 1500);
  EXPECT_EQ(viewer.movesMade(), 2u);
  EXPECT_EQ(viewer.waitMs(), 500);  // the next move is due at 2000

  // Twice as fast, up to eight times; half as fast, down to a quarter.
  for (int i = 0; i < 5; ++i) viewer.handle(keyEvent(SDLK_PLUS), now);
  EXPECT_EQ(viewer.speed(), ReplayViewer::kFastest);
  for (int i = 0; i < 7; ++i) viewer.handle(keyEvent(SDLK_MINUS), now);
  EXPECT_EQ(viewer.speed(), ReplayViewer::kSlowest);
  viewer.advance(now += 2000);  // 500 ms of the game at a quarter
  EXPECT_EQ(viewer.movesMade(), 3u);
  viewer.handle(keyEvent(SDLK_EQUALS), now);  // "+" without Shift on a US keyboard
  viewer.handle(keyEvent(SDLK_KP_PLUS), now);
  EXPECT_EQ(viewer.speed(), 1.0);

  // Paused, time passes without a move; Right makes one move and stays paused.
  viewer.handle(keyEvent(SDLK_SPACE), now);
  EXPECT_TRUE(viewer.paused());
  EXPECT_EQ(viewer.waitMs(), -1);
  viewer.advance(now += 60000);
  EXPECT_EQ(viewer.movesMade(), 3u);
  viewer.handle(keyEvent(SDLK_RIGHT), now);
  EXPECT_EQ(viewer.movesMade(), 4u);
  EXPECT_TRUE(viewer.paused());
  const CellPos pointer = viewer.pointer();
  EXPECT_EQ(pointer, replay.events[3].pointer);

  // The board is the replay's: a click on a covered cell opens nothing.
  const std::uint64_t shown = boardDigest(field());
  CellPos covered{};
  for (int x = 1; x <= 20 && covered == CellPos{}; ++x) {
    for (int y = 1; y <= 10 && covered == CellPos{}; ++y) {
      if (field().cell(x, y).state == Closed) covered = CellPos{x, y};
    }
  }
  ASSERT_NE(covered, CellPos{});
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(app.window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = centre(covered.x, covered.y).x;
    e.button.y = centre(covered.x, covered.y).y;
    EXPECT_TRUE(viewer.handle(e, now));
  }
  drain();
  EXPECT_EQ(boardDigest(field()), shown);

  // Played on to the end: the recorded board, the won face, the clock stopped at the end.
  viewer.handle(keyEvent(SDLK_SPACE), now);
  viewer.advance(now += 1000 * moves);
  EXPECT_TRUE(viewer.finished());
  EXPECT_EQ(boardDigest(field()), replay.final_board);
  EXPECT_TRUE(field().won);
  EXPECT_EQ(app.face_button->face_state, Won);
  EXPECT_EQ(app.mines_digits->value, 0);
  EXPECT_EQ(app.time_digits->value, static_cast<int>((replay.end_ms + 500) / 1000));
  EXPECT_EQ(viewer.waitMs(), -1);

  // The pointer is drawn over the frame.
  const SDL_Rect around{viewer.pointer().x * 2, viewer.pointer().y * 2, 16, 24};
  std::vector<Uint32> with(16 * 24);
  std::vector<Uint32> without(16 * 24);
  render();
  ASSERT_EQ(SDL_RenderReadPixels(app.renderer, &around, SDL_PIXELFORMAT_ARGB8888, with.data(), 16 * 4), 0);
  const auto overlay = app.draw_overlay;
  app.draw_overlay = nullptr;
  render();
  ASSERT_EQ(SDL_RenderReadPixels(app.renderer, &around, SDL_PIXELFORMAT_ARGB8888, without.data(), 16 * 4), 0);
  app.draw_overlay = overlay;
  EXPECT_NE(with, without);

  EXPECT_FALSE(viewer.handle(keyEvent(SDLK_ESCAPE), now));
}

TEST(ReplayFile, ADamagedOrUnreproducibleFileIsRefusedWithItsReason) {
  ConfigHome home;
  const std::string path = home.dir() + "/x.replay";
  Replay replay;
  std::string error;
  EXPECT_FALSE(loadReplay(path, replay, error));
  EXPECT_EQ(error, "no such file");
  writeFile(path, "orlvane replay 1\nboard square 20 10\n");
  EXPECT_FALSE(loadReplay(path, replay, error));
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

}  // namespace
}  // namespace orlvane::test
