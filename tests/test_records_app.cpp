// The game records what it plays: a win, a loss, a helped win and a game cut short by a new one,
// each once, in the file beside the settings.
#include "app/message_box.h"
#include "settings/records.h"
#include "support/app_fixture.h"
#include "support/config_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orlvane::test {
namespace {

class RecordsAppTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app.records_path = home.dir() + "/" + kRecordsFileName;
  }

  // The kind the walled board's games are recorded under.
  std::string key() const {
    GameKind kind;
    kind.width = 20;
    kind.height = 10;
    kind.mines = 13;
    kind.empty_rows_option = 2;
    return kindKey(kind);
  }
  KindRecords records() {
    const RecordBook book = loadRecords(app.records_path);
    const KindRecords* k = book.find(key());
    return k ? *k : KindRecords{};
  }
  // Each game begins as the face's click begins it, then gets the walled board.
  void win(int seconds) {
    app.newGame(app.settings);
    useBoard(kWalledBoard);
    click(centre(5, 5));
    field().elapsed_seconds = seconds;  // as the clock's ticks would have set it
    click(centre(15, 5));
    drain();
    ASSERT_TRUE(field().won);
  }
  void lose() {
    app.newGame(app.settings);
    useBoard(kWalledBoard);
    click(centre(5, 5));
    click(centre(10, 5));  // the wall
    drain();
    ASSERT_TRUE(field().game_over);
    ASSERT_FALSE(field().won);
  }

  ConfigHome home;
};

TEST_F(RecordsAppTest, WinsAndLossesAreRecordedOnceEach) {
  win(42);
  EXPECT_EQ(app.last_record_place, 1u);
  lose();
  // Events after the end record nothing more.
  pushAppEvent(app.app_event_type, StateChanged);
  drain();
  win(30);
  const KindRecords k = records();
  EXPECT_EQ(k.played, 3u);
  EXPECT_EQ(k.won, 2u);
  EXPECT_EQ(k.streak, 1u);
  EXPECT_EQ(k.best_streak, 1u);
  ASSERT_EQ(k.best.size(), 2u);
  EXPECT_EQ(k.best[0].seconds, 30);
  EXPECT_EQ(k.best[0].date, todayIsoDate());
  EXPECT_EQ(k.best[1].seconds, 42);
  EXPECT_EQ(app.last_record_place, 1u);
  EXPECT_FALSE(std::filesystem::exists(home.configPath())) << "the settings file is not touched";
}

TEST_F(RecordsAppTest, AHelpedWinCountsButKeepsOutOfTheTable) {
  useBoard(kWalledBoard);
  click(centre(5, 5));
  drain();
  ASSERT_TRUE(field().showHint());
  field().elapsed_seconds = 3;
  click(centre(15, 5));
  drain();
  ASSERT_TRUE(field().won);
  EXPECT_EQ(app.last_record_place, 0u);
  const KindRecords k = records();
  EXPECT_EQ(k.played, 1u);
  EXPECT_EQ(k.won, 1u);
  EXPECT_TRUE(k.best.empty());
}

TEST_F(RecordsAppTest, AWinSlowerThanTheTenBestEntersNothing) {
  for (int i = 0; i < 10; ++i) win(20 + i);
  EXPECT_EQ(app.last_record_place, 10u);
  win(30);
  EXPECT_EQ(app.last_record_place, 0u);
  const KindRecords k = records();
  EXPECT_EQ(k.won, 11u);
  ASSERT_EQ(k.best.size(), 10u);
  EXPECT_EQ(k.best.back().seconds, 29);
}

TEST_F(RecordsAppTest, AStartedGameCutShortCountsAsLostAndAnUnstartedOneNotAtAll) {
  win(50);
  app.newGame(app.settings);  // the won game is not counted twice
  useBoard(kWalledBoard);
  click(centre(5, 5));  // started: the clock runs
  drain();
  app.newGame(app.settings);
  app.newGame(app.settings);  // never started
  KindRecords k = records();
  EXPECT_EQ(k.played, 2u);
  EXPECT_EQ(k.won, 1u);
  EXPECT_EQ(k.streak, 0u);

  // The end of the program cuts a game short as well.
  useBoard(kWalledBoard);
  click(centre(5, 5));
  drain();
  app.cleanup();
  EXPECT_EQ(records().played, 3u);
}

TEST_F(RecordsAppTest, ChangingTheRulesMidGameKeepsTheTimeOutOfTheTable) {
  useBoard(kWalledBoard);
  click(centre(5, 5));
  drain();
  GameSettings next = app.settings;
  next.auto_flags = !next.auto_flags;  // applied to the running game
  app.applySettings(next);
  field().elapsed_seconds = 7;
  click(centre(15, 5));
  drain();
  ASSERT_TRUE(field().won);
  const KindRecords k = records();  // under the kind the game started with
  EXPECT_EQ(k.won, 1u);
  EXPECT_TRUE(k.best.empty());
}

// Sends a key press and release to `window_id`.
void pressKey(GameApp& app, Uint32 window_id, SDL_Keycode sym) {
  SDL_Event e{};
  e.key.windowID = window_id;
  e.key.keysym.sym = sym;
  e.type = SDL_KEYDOWN;
  app.dispatchEvent(e);
  e.type = SDL_KEYUP;
  app.dispatchEvent(e);
}

TEST_F(RecordsAppTest, AWinThatEntersTheTableOpensTheWindowWithItsRowMarked) {
  win(42);
  win(30);
  ASSERT_NE(app.best_times_window, nullptr) << "the first win opened it";
  pressKey(app, SDL_GetWindowID(app.best_times_window->window), SDLK_ESCAPE);
  EXPECT_EQ(app.best_times_window, nullptr);
  win(35);  // second place
  ASSERT_NE(app.best_times_window, nullptr);
  EXPECT_EQ(app.best_times_window->marked_place, 2u);
  EXPECT_EQ(std::u16string(app.best_times_window->time_labels[1]->text), u"35 s");
  EXPECT_EQ(std::string(SDL_GetWindowTitle(app.best_times_window->window)), "Best Times");
  // Modal: the key T and the settings button open nothing more while it is open.
  pressKey(app, SDL_GetWindowID(app.window), SDLK_t);
  pushAppEvent(app.app_event_type, OpenSettings);
  drain();
  EXPECT_EQ(app.settings_dialog, nullptr);
  pressKey(app, SDL_GetWindowID(app.best_times_window->window), SDLK_ESCAPE);
  EXPECT_EQ(app.best_times_window, nullptr);

  // A slower win and a lost game open nothing.
  for (int i = 0; i < 7; ++i) {  // the table fills up
    win(50 + i);
    pressKey(app, SDL_GetWindowID(app.best_times_window->window), SDLK_ESCAPE);
  }
  win(90);
  EXPECT_EQ(app.best_times_window, nullptr);
  lose();
  EXPECT_EQ(app.best_times_window, nullptr);
}

TEST_F(RecordsAppTest, TheKeyTShowsTheKindInPlayAndResetAsksFirst) {
  win(42);
  pressKey(app, SDL_GetWindowID(app.best_times_window->window), SDLK_ESCAPE);
  app.newGame(app.settings);
  useBoard(kWalledBoard);
  pressKey(app, SDL_GetWindowID(app.window), SDLK_t);
  ASSERT_NE(app.best_times_window, nullptr);
  EXPECT_EQ(app.best_times_window->marked_place, 0u) << "no game was just won";
  EXPECT_EQ(std::u16string(app.best_times_window->time_labels[0]->text), u"42 s");
  EXPECT_EQ(std::u16string(app.best_times_window->played_label->text), u"Played: 1");

  ScopedMessageBox restore_box;
  const QuestionBoxFn saved_question = ask_yes_no;
  std::vector<std::string> asked;
  bool answer = false;
  ask_yes_no = [&](SDL_Window*, const char*, const char* text) {
    asked.emplace_back(text);
    return answer;
  };
  const auto pressReset = [&] {
    const UIButton& reset = *app.best_times_window->reset_button;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(app.best_times_window->window);
    e.motion.x = reset.rect.x + reset.rect.w / 2;
    e.motion.y = reset.rect.y + reset.rect.h / 2;
    app.dispatchEvent(e);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event b{};
      b.type = type;
      b.button.windowID = e.motion.windowID;
      b.button.button = SDL_BUTTON_LEFT;
      b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      b.button.x = e.motion.x;
      b.button.y = e.motion.y;
      app.dispatchEvent(b);
    }
  };
  pressReset();  // No: nothing changes
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(records().won, 1u);
  EXPECT_EQ(std::u16string(app.best_times_window->time_labels[0]->text), u"42 s");
  answer = true;
  pressReset();
  ask_yes_no = saved_question;
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(records().won, 0u);
  EXPECT_TRUE(records().best.empty());
  EXPECT_FALSE(app.best_times_window->time_labels[0]->visible);
  EXPECT_NE(app.best_times_window, nullptr) << "the window stays open after a reset";
}

}  // namespace
}  // namespace orlvane::test
