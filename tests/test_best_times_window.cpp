// The Best Times window driven in-process: its table, its marked row and statistics by pixels and
// captions, and its buttons and keys.
#include "support/modal_fixture.h"
#include "windows/best_times_window.h"
#include "windows/modal_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orlvane {
namespace {

using test::contains;
using test::narrow;

class BestTimesWindowTest : public test::ModalWindowFixture {
 protected:
  void SetUp() override {
    // Wrapping the base SetUp makes a fatal failure there stop this SetUp too, instead of going on
    // to fill the records.
    ASSERT_NO_FATAL_FAILURE(ModalWindowFixture::SetUp());
    // A time with its figures, and two kept from before 3BV was counted.
    records.best = {{12345, "2026-12-01", 31, 40}, {15000, "2026-12-17"}, {40000, "2026-11-30"}};
    // Three played and two won, so the Won caption rounds 2/3 = 66.7 up to 67%.
    records.played = 3;
    records.won = 2;
    records.streak = 1;
    records.best_streak = 2;
  }
  void TearDown() override {
    // Releases the window first, so its renderer and SDL window are destroyed before the fixture's
    // own teardown runs.
    window.reset();
    ModalWindowFixture::TearDown();
  }
  // `marked` is the 1-based place of the row to highlight. 0 marks none, and Enter then falls back
  // to the first row.
  void open(std::size_t marked) {
    window = std::make_unique<BestTimesWindow>();
    ASSERT_TRUE(window->open(parent, "Square 20 x 10, 44 mines", records, marked));
  }
  // The window ID routes the event to this window. The press lands at the control's centre, with a
  // state that matches the event type.
  SDL_Event mouse(Uint32 type, const UIControl& control) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window->window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = control.rect.x + control.rect.w / 2;
    e.button.y = control.rect.y + control.rect.h / 2;
    return e;
  }
  // Moves over the control (a button fires only once hovered), presses and releases there.
  int click(const UIControl& control) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = SDL_GetWindowID(window->window);
    move.motion.x = control.rect.x + control.rect.w / 2;
    move.motion.y = control.rect.y + control.rect.h / 2;
    // The motion and the press must both leave the window open; only the release returned below
    // may carry a result.
    EXPECT_EQ(window->processEvent(move), BestTimesWindow::kStayOpen);
    EXPECT_EQ(window->processEvent(mouse(SDL_MOUSEBUTTONDOWN, control)), BestTimesWindow::kStayOpen);
    return window->processEvent(mouse(SDL_MOUSEBUTTONUP, control));
  }
  // Arrow keys are sent with their scancode as well as their keycode; the other keys leave it
  // unknown.
  int key(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(window->window);
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    return window->processEvent(e);
  }
  // A key pressed and released: the answer of the release.
  int tap(SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
    // The press alone must never act; Close, Escape and the Enter keys take effect on the release,
    // whose answer is returned.
    EXPECT_EQ(key(SDL_KEYDOWN, sym, scancode), BestTimesWindow::kStayOpen);
    return key(SDL_KEYUP, sym, scancode);
  }
  // Whether any pixel of `r` differs from the window's background.
  bool inked(const SDL_Rect& r) {
    // One ARGB8888 word per pixel, with a pitch of r.w * 4 bytes. A single pixel unlike
    // kBackground counts as ink.
    std::vector<Uint32> px(static_cast<std::size_t>(r.w * r.h));
    EXPECT_EQ(SDL_RenderReadPixels(window->renderer, &r, SDL_PIXELFORMAT_ARGB8888, px.data(), r.w * 4), 0);
    for (const Uint32 p : px) {
      if (p != kBackground) return true;
    }
    return false;
  }
  // Held in the same ARGB8888 layout that inked and pixel read back, with alpha in the top byte.
  static constexpr Uint32 kBackground = 0xFFEBEBEBu;

  // The colour of one pixel of what the window shows now.
  Uint32 pixel(int x, int y) {
    // Reads a 1x1 rectangle, so the pitch is one pixel of 4 bytes.
    Uint32 value = 0;
    const SDL_Rect r{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(window->renderer, &r, SDL_PIXELFORMAT_ARGB8888, &value, 4), 0)
        << SDL_GetError();
    return value;
  }

  // Three best times and the counts from SetUp. Tests may replace `window`, which drops the old
  // one.
  KindRecords records;
  std::unique_ptr<BestTimesWindow> window;
};

TEST_F(BestTimesWindowTest, TheTableShowsEachTimeInItsRowWithTheNewOneMarked) {
  // Marks place 2, the second of the three recorded times.
  open(2);
  int title_w = 0, title_h = 0;
  SDL_GetWindowSize(window->window, &title_w, &title_h);
  EXPECT_STREQ(SDL_GetWindowTitle(window->window), "Best Times");
  const SDL_Rect whole{0, 0, title_w, title_h};
  const SDL_Rect table = window->table_bevel->rect;
  // Every kept row is checked, including the empty ones after the three recorded times.
  for (std::size_t i = 0; i < kBestTimesKept; ++i) {
    SCOPED_TRACE(i + 1);
    // rowRect takes a 1-based place, so row i of the label arrays is place i + 1.
    const SDL_Rect row = window->rowRect(i + 1);
    EXPECT_TRUE(contains(table, row));
    // Each row's place, time, 3BV/s, efficiency and date sit in its band, left to right without
    // overlapping, under their headings.
    const UILabel* labels[] = {window->place_labels[i].get(), window->time_labels[i].get(),
                               window->rate_labels[i].get(), window->efficiency_labels[i].get(),
                               window->date_labels[i].get()};
    // The labels run place, time, rate, efficiency, date. Headings start at the time column, so
    // label j lines up with heading j - 1.
    for (std::size_t j = 0; j < 5; ++j) {
      const UILabel* l = labels[j];
      const SDL_Rect r{l->rect.x, l->rect.y, l->width(), l->height()};
      // A hidden label is exempt, because its rectangle is never drawn.
      EXPECT_TRUE(!l->visible || contains(row, r)) << narrow(l->text) << " at " << r.x << "," << r.y;
      if (j + 1 < 5) {
        EXPECT_LE(l->rect.x + l->width(), labels[j + 1]->rect.x) << j;
      }
      if (j > 0) {
        EXPECT_EQ(l->rect.x, window->heading_labels[j - 1]->rect.x) << j;
      }
    }
    // Every row, empty or not, shows its place as "1.", "2." and so on.
    EXPECT_EQ(narrow(labels[0]->text), std::to_string(i + 1) + ".");
    EXPECT_EQ(labels[1]->visible, i < 3);
    EXPECT_EQ(labels[4]->visible, i < 3);
    // An old time has no 3BV: no rate or efficiency.
    EXPECT_EQ(labels[2]->visible, i == 0);
    EXPECT_EQ(labels[3]->visible, i == 0);
    if (i < 3) {
      EXPECT_EQ(narrow(labels[4]->text), records.best[i].date);
    }
  }
  // Hundredths cut, not rounded; 31 3BV in 12.34 s; 31 of 40 clicks.
  EXPECT_EQ(narrow(window->time_labels[0]->text), "12.34 s");
  EXPECT_EQ(narrow(window->rate_labels[0]->text), "2.51");
  // 31 of 40 clicks is 77.5%, shown as 78, so a half rounds up here.
  EXPECT_EQ(narrow(window->efficiency_labels[0]->text), "78 %");
  EXPECT_EQ(narrow(window->time_labels[1]->text), "15.00 s");
  EXPECT_EQ(narrow(window->played_label->text), "Played: 3");
  // 2/3 of games won gives 66.7%, shown as 67%.
  EXPECT_EQ(narrow(window->won_label->text), "Won: 2 (67%)");
  EXPECT_EQ(narrow(window->streak_label->text), "Streak: 1");
  EXPECT_EQ(narrow(window->best_streak_label->text), "Best streak: 2");
  EXPECT_TRUE(contains(whole, window->close_button->rect));
  EXPECT_TRUE(contains(whole, window->reset_button->rect));
  // The vertical order is table, then statistics, then the buttons, each strictly below the one
  // before.
  EXPECT_GT(window->close_button->rect.y, window->stats_bevel->rect.y + window->stats_bevel->rect.h);
  EXPECT_GT(window->stats_bevel->rect.y, table.y + table.h);

  // The marked row's band is filled at its right end, where no text reaches; the others are not.
  const auto band = [&](std::size_t place) {
    const SDL_Rect r = window->rowRect(place);
    return pixel(r.x + r.w - 3, r.y + r.h / 2);
  };
  const Uint32 marked = band(2);
  EXPECT_EQ(marked, 0xFFFFDE78u);
  // Place 10 is included to cover an empty row as well as the recorded ones.
  for (std::size_t place : {1u, 3u, 10u}) EXPECT_NE(band(place), marked) << place;

  // After a reset: empty rows, nothing marked, the counts at zero.
  window->show(KindRecords{}, 0);
  // The same point of row 2 no longer has the marked colour.
  EXPECT_NE(band(2), marked);
  EXPECT_FALSE(window->time_labels[0]->visible);
  EXPECT_FALSE(window->date_labels[0]->visible);
  EXPECT_EQ(narrow(window->won_label->text), "Won: 0 (0%)");
}

TEST_F(BestTimesWindowTest, ALongCaptionPushesTheTableDownAndTheWindowGrows) {
  open(0);
  int short_w = 0, short_h = 0;
  SDL_GetWindowSize(window->window, &short_w, &short_h);
  const std::string many_rules =
      "Square 30 x 16, 99 mines, easy start, no guessing, automatic flags, a mine in each line, safe-marked "
      "lines";
  // The same records and no marked row; only the caption differs from the short one opened above.
  window = std::make_unique<BestTimesWindow>();
  ASSERT_TRUE(window->open(parent, many_rules, records, 0));
  const UILabel& caption = *window->kind_caption;
  EXPECT_LE(caption.rect.y + caption.height(), window->table_bevel->rect.y);
  // Even the last kept row still fits in the table once it is pushed down.
  EXPECT_TRUE(contains(window->table_bevel->rect, window->rowRect(kBestTimesKept)));
  int w = 0, h = 0;
  SDL_GetWindowSize(window->window, &w, &h);
  EXPECT_GT(h, short_h);
  EXPECT_GE(h, window->close_button->rect.y + window->close_button->rect.h);
}

TEST_F(BestTimesWindowTest, CloseAndEscapeClose) {
  open(0);
  EXPECT_EQ(click(*window->close_button), BestTimesWindow::kClose);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = SDL_GetWindowID(window->window);
  key.key.keysym.sym = SDLK_ESCAPE;
  // Escape pressed alone keeps the window open; it closes on the key-up that follows.
  EXPECT_EQ(window->processEvent(key), BestTimesWindow::kStayOpen);
  key.type = SDL_KEYUP;
  EXPECT_EQ(window->processEvent(key), BestTimesWindow::kClose);
  // The window is handed back hidden, for the next modal window to take.
  SDL_Window* kept = window->closeKeepingWindow();
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(SDL_GetWindowFlags(kept) & SDL_WINDOW_HIDDEN, 0u);
  window = std::make_unique<BestTimesWindow>();
  // The hidden window handed back is passed in, and open reuses it instead of creating another.
  ASSERT_TRUE(window->open(parent, "Hexagonal 19 x 12, 20 mines", records, 0, kept));
  EXPECT_EQ(window->window, kept);
}

TEST_F(BestTimesWindowTest, ADoubleClickOnARowOrEnterAsksForItsReplay) {
  open(0);
  // Sends only a press, with SDL's click count, so a single and a double click can be told apart.
  const auto rowClick = [&](std::size_t place, Uint8 clicks) {
    const SDL_Rect row = window->rowRect(place);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(window->window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = clicks;
    e.button.x = row.x + row.w / 2;
    e.button.y = row.y + row.h / 2;
    return window->processEvent(e);
  };
  EXPECT_EQ(rowClick(2, 1), BestTimesWindow::kStayOpen);
  // A click count of 2 on place 2 asks for that row's replay and records the place.
  EXPECT_EQ(rowClick(2, 2), BestTimesWindow::kOpenReplay);
  EXPECT_EQ(window->replay_place, 2u);
  // Place 5 has no time among the three recorded, so a double click there does nothing.
  EXPECT_EQ(rowClick(5, 2), BestTimesWindow::kStayOpen) << "a row without a time has no replay";
  // Enter: the first row, or the marked one.
  EXPECT_EQ(tap(SDLK_RETURN), BestTimesWindow::kOpenReplay);
  EXPECT_EQ(window->replay_place, 1u);
  // Marking place 3 makes it the row that Enter replays.
  window->show(records, 3);
  EXPECT_EQ(tap(SDLK_KP_ENTER), BestTimesWindow::kOpenReplay);
  EXPECT_EQ(window->replay_place, 3u);
  // Under the Reset question, Enter answers it instead.
  click(*window->reset_button);
  // Enter answers the question's default, No, so the window stays open and the question goes away.
  EXPECT_EQ(tap(SDLK_RETURN), BestTimesWindow::kStayOpen);
  EXPECT_FALSE(window->confirming());
}

TEST_F(BestTimesWindowTest, TheWinRateIsRoundedToTheNearestPercent) {
  struct Case {
    std::uint64_t played;
    std::uint64_t won;
    const char* caption;
  };
  // 1/8 is 12.5%, shown as 13. 1/200 is 0.5%, shown as 1. 1/201 is 0.4975%, shown as 0. 198/199 is
  // 99.497%, shown as 99. 0 of 0 shows 0% instead of dividing by zero, and kMaxCount - 1 of
  // kMaxCount rounds to 100.
  const Case cases[] = {
      {3, 2, "Won: 2 (67%)"},       {3, 1, "Won: 1 (33%)"},
      {8, 1, "Won: 1 (13%)"},  // 12.5 goes up
      {200, 1, "Won: 1 (1%)"},      {201, 1, "Won: 1 (0%)"},
      {0, 0, "Won: 0 (0%)"},        {7, 7, "Won: 7 (100%)"},
      {199, 198, "Won: 198 (99%)"}, {kMaxCount, kMaxCount - 1, "Won: 999999999998 (100%)"},
  };
  open(0);
  for (const Case& c : cases) {
    KindRecords k;
    k.played = c.played;
    k.won = c.won;
    window->show(k, 0);
    EXPECT_EQ(narrow(window->won_label->text), c.caption) << c.played << " " << c.won;
  }
}

TEST_F(BestTimesWindowTest, AHelpedWinAddsOneLineUnderTheTable) {
  open(0);
  int plain_w = 0, plain_h = 0;
  SDL_GetWindowSize(window->window, &plain_w, &plain_h);
  EXPECT_FALSE(window->hint_note->visible);
  const SDL_Rect table = window->table_bevel->rect;
  // The strip between the table and the statistics, with 2 pixels kept clear at each end, must be
  // blank without a hint.
  const SDL_Rect below_table{table.x, table.y + table.h + 2, table.w,
                             window->stats_bevel->rect.y - table.y - table.h - 4};
  EXPECT_FALSE(inked(below_table));

  window = std::make_unique<BestTimesWindow>();
  // The same kind and records as above, opened with hint_used set, so only the note differs.
  ASSERT_TRUE(window->open(parent, "Square 20 x 10, 44 mines", records, 0, nullptr, /*hint_used=*/true));
  const UILabel& note = *window->hint_note;
  ASSERT_TRUE(note.visible);
  EXPECT_EQ(narrow(note.text), "Hint used: this win is not timed.");
  const SDL_Rect note_rect{note.rect.x, note.rect.y, note.width(), note.height()};
  // One line, between the table and the statistics, which move down for it, and drawn.
  EXPECT_LT(note.height(), 2 * 14);
  EXPECT_GE(note_rect.y, table.y + table.h);
  EXPECT_LE(note_rect.y + note_rect.h, window->stats_bevel->rect.y);
  EXPECT_TRUE(inked(note_rect));
  int w = 0, h = 0;
  SDL_GetWindowSize(window->window, &w, &h);
  // Width is unchanged and height grows: the note only pushes the statistics and buttons down.
  EXPECT_EQ(w, plain_w);
  EXPECT_GT(h, plain_h);
  EXPECT_GE(h, window->close_button->rect.y + window->close_button->rect.h);
}

TEST_F(BestTimesWindowTest, ResetAsksInTheWindowWithNoAsTheDefault) {
  open(0);
  // Clicking Reset only asks the question; it must keep the window open and enter the confirming
  // state.
  const auto ask = [&] {
    EXPECT_EQ(click(*window->reset_button), BestTimesWindow::kStayOpen);
    EXPECT_TRUE(window->confirming());
  };
  ask();
  // The question takes the statistics' place, and No and Yes those of Reset and Close.
  EXPECT_TRUE(window->question_label->visible);
  EXPECT_FALSE(window->played_label->visible);
  EXPECT_FALSE(window->reset_button->visible);
  EXPECT_FALSE(window->close_button->visible);
  EXPECT_TRUE(window->no_button->visible);
  EXPECT_TRUE(window->yes_button->visible);
  EXPECT_TRUE(contains(window->stats_bevel->rect, window->question_label->rect));
  EXPECT_TRUE(inked(window->question_label->rect));
  // No is the default, so the focus goes to it and not to Yes.
  EXPECT_EQ(window->focusedButton(), window->no_button.get());
  // The ring around No is drawn, and none around Yes.
  const SDL_Rect ring = window->focusRing();
  EXPECT_TRUE(contains(ring, window->no_button->rect));
  // The ring's top edge, at its middle, has the ring colour. Three pixels above Yes shows plain
  // background, so Yes has no ring.
  EXPECT_EQ(pixel(ring.x + ring.w / 2, ring.y), 0xFF141414u);
  const SDL_Rect yes = window->yes_button->rect;
  EXPECT_EQ(pixel(yes.x + yes.w / 2, yes.y - 3), kBackground);
  // A second click where Reset stands answers No.
  EXPECT_EQ(window->no_button->rect.x, window->reset_button->rect.x);
  // No sits where Reset stood, so a second click there lands on No and ends the question.
  EXPECT_EQ(click(*window->reset_button), BestTimesWindow::kStayOpen);
  EXPECT_FALSE(window->confirming());

  struct Case {
    const char* what;
    std::function<int()> answer;
    int result;
  };
  const Case cases[] = {
      {"Escape", [this] { return tap(SDLK_ESCAPE); }, BestTimesWindow::kStayOpen},
      {"Enter on the default", [this] { return tap(SDLK_RETURN); }, BestTimesWindow::kStayOpen},
      {"No", [this] { return click(*window->no_button); }, BestTimesWindow::kStayOpen},
      {"Yes", [this] { return click(*window->yes_button); }, BestTimesWindow::kResetConfirmed},
      {"Tab, then Enter",
       [this] {
         // Tab is sent as a press only, so focus moves on the key-down. One Tab reaches Yes, and a
         // second wraps back to No.
         key(SDL_KEYDOWN, SDLK_TAB);
         return tap(SDLK_KP_ENTER);
       },
       BestTimesWindow::kResetConfirmed},
      {"Tab twice, then Enter",
       [this] {
         key(SDL_KEYDOWN, SDLK_TAB);
         key(SDL_KEYDOWN, SDLK_TAB);
         return tap(SDLK_RETURN);
       },
       BestTimesWindow::kStayOpen},
      {"Right, then Space",
       [this] {
         // Right moves the focus from No to Yes; Left in the next case moves it back to No.
         key(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
         return tap(SDLK_SPACE);
       },
       BestTimesWindow::kResetConfirmed},
      {"Right, Left, then Enter",
       [this] {
         key(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
         key(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT);
         return tap(SDLK_RETURN);
       },
       BestTimesWindow::kStayOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each answer ends the question, so every case asks again first.
    ask();
    EXPECT_EQ(c.answer(), c.result);
    // Answered either way, the window shows its statistics and buttons again.
    EXPECT_FALSE(window->confirming());
    EXPECT_TRUE(window->played_label->visible);
    EXPECT_TRUE(window->close_button->visible);
    EXPECT_FALSE(window->no_button->visible);
    EXPECT_EQ(window->focusedButton(), nullptr);
  }

  // Escape closes the window once the question is answered.
  EXPECT_EQ(tap(SDLK_ESCAPE), BestTimesWindow::kClose);
  // The window's close button while it asks closes without clearing anything.
  ask();
  // Closing the window while the question is open returns kClose, not kResetConfirmed, so nothing
  // is reset.
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.windowID = SDL_GetWindowID(window->window);
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  EXPECT_EQ(window->processEvent(close), BestTimesWindow::kClose);
}

TEST(BestTimesPlace, BesideTheMainWindowWhereTheScreenHasRoomElseOverItsCentre) {
  struct Case {
    const char* what;
    SDL_Rect screen;
    SDL_Rect main;
    SDL_Point size;
    SDL_Point at;
  };
  const SDL_Rect full{0, 0, 1920, 1200};
  // The Best Times window's size, 302 x 420, used in every case.
  const SDL_Point times{302, 420};
  const Case cases[] = {
      {"right, level with the top", full, {100, 100, 466, 510}, times, {574, 100}},
      {"right before left, both with room", full, {700, 100, 466, 510}, times, {1174, 100}},
      {"left when the right has no room", full, {1500, 100, 466, 510}, times, {1190, 100}},
      {"below when neither side has room", {0, 0, 800, 1200}, {100, 100, 466, 510}, times, {100, 618}},
      {"below, kept on the screen sideways", {0, 0, 600, 1200}, {305, 100, 280, 300}, times, {298, 408}},
      {"over the centre when nothing has room", {0, 0, 800, 900}, {100, 100, 466, 510}, times, {182, 145}},
      {"over the centre, kept on the screen", {0, 0, 800, 900}, {300, 500, 500, 400}, times, {399, 480}},
      {"larger than the screen: its top-left corner", {0, 0, 300, 400}, {0, 0, 200, 200}, times, {0, 0}},
      {"beside, moved up to stay on the screen", {0, 0, 1920, 1080}, {100, 800, 466, 250}, times, {574, 660}},
      {"a screen that does not start at 0", {1920, 24, 1280, 1000}, {1930, 30, 466, 510}, times, {2404, 30}},
      {"left edge of that screen", {1920, 24, 1280, 1000}, {2700, 30, 466, 510}, times, {2390, 30}},
      {"a main window partly off the screen", full, {-200, -50, 466, 510}, times, {274, 0}},
      {"exactly fills the room on the right", {0, 0, 876, 1200}, {100, 100, 466, 510}, times, {574, 100}},
      {"one pixel short on the right: below", {0, 0, 875, 1200}, {100, 100, 466, 510}, times, {100, 618}},
  };
  for (const Case& c : cases) {
    const SDL_Point at = placeBeside(c.screen, c.main, c.size);
    EXPECT_EQ(at.x, c.at.x) << c.what;
    EXPECT_EQ(at.y, c.at.y) << c.what;
    // Never off the screen.
    const SDL_Rect placed{at.x, at.y, c.size.x, c.size.y};
    // Containment is checked only when the window fits on the screen; otherwise the top-left
    // corner is used and it cannot fit.
    if (c.size.x <= c.screen.w && c.size.y <= c.screen.h) {
      EXPECT_TRUE(contains(c.screen, placed)) << c.what;
    }
  }
}

TEST_F(BestTimesWindowTest, OpensBesideItsMainWindow) {
  SDL_Rect screen{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &screen), 0) << SDL_GetError();
  SDL_SetWindowSize(parent, 240, 200);
  SDL_SetWindowPosition(parent, screen.x + 10, screen.y + 20);
  open(0);
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window->window, &x, &y);
  SDL_GetWindowSize(window->window, &w, &h);
  // The test needs room on the right of this screen. Without it, this assertion fails before the
  // position checks run.
  ASSERT_LE(screen.x + 10 + 240 + kBesideGap + w, screen.x + screen.w) << "a screen too small for this test";
  // The expected position is the right-hand spot: the parent's right edge plus kBesideGap, level
  // with the parent's top.
  EXPECT_EQ(x, screen.x + 10 + 240 + kBesideGap);
  EXPECT_EQ(y, screen.y + 20);
}

// Seven kinds, the list shows five: choosing one (click, arrows) shows its table and caption and
// never the row marked on another; the wheel scrolls the rest into sight; Reset follows the choice.
TEST_F(BestTimesWindowTest, TheListOfKindsShowsEachKindsTable) {
  std::vector<KindEntry> kinds;
  for (int i = 0; i < 7; ++i) {
    KindRecords k;
    k.played = static_cast<std::uint64_t>(10 + i);
    k.won = static_cast<std::uint64_t>(i);
    // Kind 0 has no best time. Kind i's time is i * 1000 + 250 ms, so kind 1 shows 1.25 s and kind
    // 3 shows 3.25 s.
    if (i > 0)
      k.best.push_back(
          BestTime{static_cast<std::int64_t>(i) * 1000 + 250, "2026-12-0" + std::to_string(i), 5, 9});
    kinds.push_back(
        KindEntry{"kind " + std::to_string(i), "Square 2" + std::to_string(i) + " x 10, 44 mines", k});
  }
  window = std::make_unique<BestTimesWindow>();
  // Opens on kind 1, with its place 1 marked.
  ASSERT_TRUE(window->open(parent, kinds, 1, /*marked=*/1));
  EXPECT_EQ(window->shownKey(), "kind 1");
  EXPECT_EQ(narrow(window->kind_caption->text), "Square 21 x 10, 44 mines");
  // Kind 1 won 1 of 11 games, 9.09%, shown as 9. Kind 0 has no time, so its summary ends after the
  // percentage.
  EXPECT_EQ(narrow(window->summary_labels[1]->text), "11 played \xB7 9 % \xB7 1.25 s");
  EXPECT_EQ(narrow(window->summary_labels[0]->text), "10 played \xB7 0 %");
  EXPECT_FALSE(window->kind_labels[0]->visible && window->firstKindRow() != 0);
  // Samples 3 pixels in from the right edge, 1 pixel below the top, away from any text in the row.
  const auto band = [&](const SDL_Rect& r) { return pixel(r.x + r.w - 3, r.y + 1); };
  const Uint32 chosen = band(window->kindRowRect(1));
  EXPECT_NE(chosen, band(window->kindRowRect(0)));
  const Uint32 marked = band(window->rowRect(1));
  EXPECT_EQ(marked, 0xFFFFDE78u);

  // A click on the fourth row shows kind 3: its caption, counts and time, and no marked row.
  const SDL_Rect fourth = window->kindRowRect(3);
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.windowID = SDL_GetWindowID(window->window);
  press.button.button = SDL_BUTTON_LEFT;
  press.button.x = fourth.x + 10;
  press.button.y = fourth.y + fourth.h / 2;
  // A single press is enough to choose a kind; it also moves the chosen-row colour to that row.
  EXPECT_EQ(window->processEvent(press), BestTimesWindow::kStayOpen);
  EXPECT_EQ(window->shownKey(), "kind 3");
  EXPECT_EQ(narrow(window->kind_caption->text), "Square 23 x 10, 44 mines");
  EXPECT_EQ(narrow(window->played_label->text), "Played: 13");
  EXPECT_EQ(narrow(window->time_labels[0]->text), "3.25 s");
  // Kind 3 was opened without a mark, so place 1 loses the marked colour.
  EXPECT_NE(band(window->rowRect(1)), marked);
  EXPECT_EQ(band(window->kindRowRect(3)), chosen);

  // The arrows go down past the fifth row: the list scrolls with the choice.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(key(SDL_KEYDOWN, SDLK_DOWN, SDL_SCANCODE_DOWN), BestTimesWindow::kStayOpen);
  EXPECT_EQ(window->shownKey(), "kind 6");
  EXPECT_EQ(window->firstKindRow(), 2u);
  EXPECT_EQ(narrow(window->kind_labels[4]->text), "Square 26 x 10, 44 mines");
  // The wheel scrolls back to the top; the choice stays.
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = SDL_GetWindowID(window->window);
  wheel.wheel.y = 1;
  // Two steps up reach the top from row 2; the extra steps stay at 0 without changing the chosen
  // kind.
  for (int i = 0; i < 4; ++i) window->processEvent(wheel);
  EXPECT_EQ(window->firstKindRow(), 0u);
  EXPECT_EQ(window->shownKey(), "kind 6");
  // Back up to the kind it opened on: its marked row shows again.
  for (int i = 0; i < 5; ++i) key(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP);
  EXPECT_EQ(window->shownKey(), "kind 1");
  EXPECT_EQ(band(window->rowRect(1)), marked);
}

TEST(BestTimesCaption, NamesTheBoardAndTheRulesOfTheKind) {
  struct Case {
    GameKind kind;
    const char* caption;
  };
  // The fields are positional. The captions below show which rules each case's flags turn on, and
  // that the trailing values of plain add none.
  GameKind plain{false, 20, 10, 44, false, false, false, 0, 2};
  GameKind ruled{false, 30, 16, 99, true, true, true, 1, 0};
  GameKind hex{true, 19, 12, 20, true, false, false, 2, 1};
  const Case cases[] = {
      {plain, "Square 20 x 10, 44 mines"},
      {ruled,
       "Square 30 x 16, 99 mines, easy start, no guessing, automatic flags, a mine in each line, "
       "safe-marked lines"},
      {hex, "Hexagonal 19 x 12, 20 mines, easy start"},
  };
  for (const Case& c : cases) EXPECT_EQ(describeKind(c.kind), c.caption);
}

}  // namespace
}  // namespace orlvane
