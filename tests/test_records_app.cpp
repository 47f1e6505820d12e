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
  // The player closes the Best Times window a win opened before playing on: the game behind it
  // takes no click while it is open.
  void closeBestTimes() {
    if (!app.best_times_window) return;
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(app.best_times_window->window);
    e.key.keysym.sym = SDLK_ESCAPE;
    app.dispatchEvent(e);
  }
  // The clock of a started game, set back as if `seconds` had passed since the first click.
  void playFor(int seconds) {
    ASSERT_NE(app.timer, nullptr) << "the game has not started";
    app.timer->start_ticks = SDL_GetTicks() - static_cast<Uint32>(seconds) * 1000;
  }
  // Each game begins as the face's click begins it, then gets the walled board.
  void win(int seconds) {
    closeBestTimes();
    app.newGame(app.settings);
    useBoard(kWalledBoard);
    click(centre(5, 5));
    playFor(seconds);
    click(centre(15, 5));
    drain();
    ASSERT_TRUE(field().won);
  }
  void lose() {
    closeBestTimes();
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
  EXPECT_EQ(k.best[0].ms / 1000, 30);
  EXPECT_EQ(k.best[0].date, todayIsoDate());
  EXPECT_EQ(k.best[1].ms / 1000, 42);
  EXPECT_EQ(app.last_record_place, 1u);
  EXPECT_FALSE(std::filesystem::exists(home.configPath())) << "the settings file is not touched";
}

TEST_F(RecordsAppTest, AHelpedWinCountsButKeepsOutOfTheTable) {
  useBoard(kWalledBoard);
  click(centre(5, 5));
  drain();
  ASSERT_TRUE(field().showHint());
  playFor(3);
  click(centre(15, 5));
  drain();
  ASSERT_TRUE(field().won);
  EXPECT_EQ(app.last_record_place, 0u);
  const KindRecords k = records();
  EXPECT_EQ(k.played, 1u);
  EXPECT_EQ(k.won, 1u);
  EXPECT_TRUE(k.best.empty());

  // The window opened on the board just won says why the win has no row; on the next game it does
  // not, nor after a win without the hint.
  const auto noteShown = [&] {
    SDL_Event key{};
    key.key.windowID = SDL_GetWindowID(app.window);
    key.key.keysym.sym = SDLK_t;
    key.type = SDL_KEYDOWN;
    app.dispatchEvent(key);
    EXPECT_NE(app.best_times_window, nullptr);
    if (!app.best_times_window) return false;
    const bool shown = app.best_times_window->hint_note->visible;
    EXPECT_EQ(app.best_times_window->hint_note->text, u"Hint used: this win is not timed.");
    key.key.windowID = SDL_GetWindowID(app.best_times_window->window);
    key.key.keysym.sym = SDLK_ESCAPE;
    key.type = SDL_KEYUP;
    app.dispatchEvent(key);
    EXPECT_EQ(app.best_times_window, nullptr);
    return shown;
  };
  EXPECT_TRUE(noteShown());
  app.newGame(app.settings);
  useBoard(kWalledBoard);
  EXPECT_FALSE(noteShown());
  click(centre(5, 5));
  playFor(500);  // past no time: the table has none, so it enters
  click(centre(15, 5));
  drain();
  ASSERT_NE(app.best_times_window, nullptr) << "an unhelped win enters the empty table";
  EXPECT_FALSE(app.best_times_window->hint_note->visible);
}

TEST_F(RecordsAppTest, AWinSlowerThanTheTenBestEntersNothing) {
  for (int i = 0; i < 10; ++i) win(20 + i);
  EXPECT_EQ(app.last_record_place, 10u);
  win(30);
  EXPECT_EQ(app.last_record_place, 0u);
  const KindRecords k = records();
  EXPECT_EQ(k.won, 11u);
  ASSERT_EQ(k.best.size(), 10u);
  EXPECT_EQ(k.best.back().ms / 1000, 29);
}

TEST_F(RecordsAppTest, AStartedGameCutShortCountsAsLostAndAnUnstartedOneNotAtAll) {
  win(50);
  closeBestTimes();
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
  playFor(7);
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

// Moves over a control of the Best Times window, presses and releases there, as the app gets it.
void clickIn(GameApp& app, const BestTimesWindow& bt, const UIControl& control) {
  const Uint32 id = SDL_GetWindowID(bt.window);
  const SDL_Point at{control.rect.x + control.rect.w / 2, control.rect.y + control.rect.h / 2};
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = id;
  e.motion.x = at.x;
  e.motion.y = at.y;
  app.dispatchEvent(e);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event b{};
    b.type = type;
    b.button.windowID = id;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    b.button.x = at.x;
    b.button.y = at.y;
    app.dispatchEvent(b);
  }
}

std::string narrow(const std::u16string& text) {
  return std::string(text.begin(), text.end());
}

TEST_F(RecordsAppTest, AWinThatEntersTheTableOpensTheWindowWithItsRowMarked) {
  win(42);
  ASSERT_NE(app.best_times_window, nullptr) << "the first win opens it";
  win(30);
  pressKey(app, SDL_GetWindowID(app.best_times_window->window), SDLK_ESCAPE);
  EXPECT_EQ(app.best_times_window, nullptr);
  win(35);  // second place
  ASSERT_NE(app.best_times_window, nullptr);
  EXPECT_EQ(app.best_times_window->marked_place, 2u);
  EXPECT_EQ(std::u16string(app.best_times_window->time_labels[1]->text).substr(0, 4),
            u"35.0");  // to the hundredth, the clock a few ms past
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
  EXPECT_EQ(std::u16string(app.best_times_window->time_labels[0]->text).substr(0, 4), u"42.0");
  EXPECT_EQ(std::u16string(app.best_times_window->played_label->text), u"Played: 1");

  // Reset asks in the window itself: No changes nothing, Yes clears the kind and keeps the window.
  BestTimesWindow& bt = *app.best_times_window;
  clickIn(app, bt, *bt.reset_button);
  ASSERT_TRUE(bt.confirming());
  EXPECT_EQ(records().won, 1u);
  clickIn(app, bt, *bt.no_button);
  EXPECT_FALSE(bt.confirming());
  EXPECT_EQ(records().won, 1u);
  EXPECT_EQ(std::u16string(bt.time_labels[0]->text).substr(0, 4), u"42.0");
  clickIn(app, bt, *bt.reset_button);
  clickIn(app, bt, *bt.yes_button);
  EXPECT_EQ(records().won, 0u);
  EXPECT_TRUE(records().best.empty());
  ASSERT_NE(app.best_times_window, nullptr) << "the window stays open after a reset";
  EXPECT_FALSE(bt.confirming());
  EXPECT_FALSE(bt.time_labels[0]->visible);
  EXPECT_EQ(std::u16string(bt.played_label->text), u"Played: 0");
}

TEST_F(RecordsAppTest, WhileTheBestTimesWindowIsOpenTheGameBehindItTakesNoClickAndNoKey) {
  useBoard(kWalledBoard);
  click(centre(5, 5));  // a game under way: cut short, it would count as lost
  drain();
  ASSERT_TRUE(field().clock_running);
  // What each cell shows and holds.
  const auto board = [&] {
    std::vector<int> out;
    for (const Cell& c : field().cells)
      out.push_back(c.state * 4 + (c.has_mine ? 2 : 0) + (c.pressed ? 1 : 0));
    return out;
  };
  const std::vector<int> cells = board();
  const int mines_left = field().mines_left;
  const SDL_Point face{app.face_button->x + app.face_button->width / 2,
                       app.face_button->y + app.face_button->height / 2};
  pressKey(app, SDL_GetWindowID(app.window), SDLK_t);
  ASSERT_NE(app.best_times_window, nullptr);

  click(face);
  click(centre(15, 5));
  click(centre(12, 3), SDL_BUTTON_RIGHT);
  for (const SDL_Keycode key : {SDLK_n, SDLK_F2, SDLK_SPACE, SDLK_f, SDLK_o, SDLK_t}) {
    pressKey(app, SDL_GetWindowID(app.window), key);
  }
  drain();
  EXPECT_EQ(boards_destroyed, 0);
  EXPECT_EQ(board(), cells);
  EXPECT_EQ(field().mines_left, mines_left);
  EXPECT_TRUE(field().clock_running);
  EXPECT_EQ(records().played, 0u) << "no game was cut short";
  EXPECT_EQ(app.settings_dialog, nullptr);
  ASSERT_NE(app.best_times_window, nullptr);

  // Closed, it gives the game back: the same click on the face deals a new game, and the one cut
  // short counts.
  pressKey(app, SDL_GetWindowID(app.best_times_window->window), SDLK_ESCAPE);
  ASSERT_EQ(app.best_times_window, nullptr);
  click(face);
  drain();
  EXPECT_EQ(records().played, 1u);
  EXPECT_FALSE(field().clock_running);
}

TEST_F(RecordsAppTest, APressUnderWayWhenTheWindowOpensEndsWithoutActing) {
  useBoard(kWalledBoard);
  press(centre(5, 5));
  ASSERT_TRUE(field().left_press_pending);
  pressKey(app, SDL_GetWindowID(app.window), SDLK_t);
  ASSERT_NE(app.best_times_window, nullptr);
  EXPECT_FALSE(field().left_press_pending);
  release(centre(5, 5));  // goes nowhere while the window is open
  pressKey(app, SDL_GetWindowID(app.best_times_window->window), SDLK_ESCAPE);
  drain();
  EXPECT_FALSE(field().clock_running);
  EXPECT_EQ(field().cell(5, 5).state, Closed);
  EXPECT_EQ(field().face_state, Normal);
  click(centre(5, 5));  // the next press is the player's own again
  EXPECT_EQ(field().cell(5, 5).state, Open);
}

TEST_F(RecordsAppTest, AHexagonalKindIsNamedByTheColumnsItShows) {
  struct Case {
    int width;
    const char* caption;  // the start of it
    const char* section;
  };
  const Case cases[] = {
      // An even width shows the board of the next odd one: one board, one kind.
      {14, "Hexagonal 15 x 10, ", "[hexagonal 15x10 mines="},
      {15, "Hexagonal 15 x 10, ", "[hexagonal 15x10 mines="},
      {19, "Hexagonal 19 x 10, ", "[hexagonal 19x10 mines="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    GameSettings next = app.settings;
    next.hex = true;
    next.width = c.width;
    next.height = 10;
    app.applySettings(next);
    drain();
    pressKey(app, SDL_GetWindowID(app.window), SDLK_t);
    ASSERT_NE(app.best_times_window, nullptr);
    EXPECT_EQ(narrow(app.best_times_window->kind_caption->text).rfind(c.caption, 0), 0u)
        << narrow(app.best_times_window->kind_caption->text);
    pressKey(app, SDL_GetWindowID(app.best_times_window->window), SDLK_ESCAPE);
    // A game started and cut short is recorded under that name, with no square-only rule.
    click(app.game_field->cellCentre(5, 5));
    drain();
    ASSERT_TRUE(app.game_field->clock_running || app.game_field->game_over);
    app.newGame(app.settings);
    const std::string text = readFile(app.records_path);
    const std::size_t at = text.find(c.section);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string name = text.substr(at, text.find('\n', at) - at);
    EXPECT_EQ(name.find("distribution"), std::string::npos) << name;
    EXPECT_EQ(name.find("lines"), std::string::npos) << name;
  }
  EXPECT_EQ(readFile(app.records_path).find("[hexagonal 7x10"), std::string::npos);
  EXPECT_NE(readFile(app.records_path).find("played = 2"), std::string::npos)
      << "widths 14 and 15 count in one kind: " << readFile(app.records_path);
}

}  // namespace
}  // namespace orlvane::test
