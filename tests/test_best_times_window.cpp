// The Best Times window driven in-process: its table, its marked row and statistics by pixels and
// captions, and its buttons and keys.
#include "settings/best_times_window.h"
#include "support/modal_fixture.h"

#include <gtest/gtest.h>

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
    ASSERT_NO_FATAL_FAILURE(ModalWindowFixture::SetUp());
    records.best = {{12, "2026-12-01"}, {15, "2026-12-17"}, {40, "2026-11-30"}};
    records.played = 3;
    records.won = 2;
    records.streak = 1;
    records.best_streak = 2;
  }
  void TearDown() override {
    window.reset();
    ModalWindowFixture::TearDown();
  }
  void open(std::size_t marked) {
    window = std::make_unique<BestTimesWindow>();
    ASSERT_TRUE(window->open(parent, "Square 20 x 10, 44 mines", records, marked));
  }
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
    EXPECT_EQ(window->processEvent(move), BestTimesWindow::kStayOpen);
    EXPECT_EQ(window->processEvent(mouse(SDL_MOUSEBUTTONDOWN, control)), BestTimesWindow::kStayOpen);
    return window->processEvent(mouse(SDL_MOUSEBUTTONUP, control));
  }
  // The colour of one pixel of what the window shows now.
  Uint32 pixel(int x, int y) {
    Uint32 value = 0;
    const SDL_Rect r{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(window->renderer, &r, SDL_PIXELFORMAT_ARGB8888, &value, 4), 0)
        << SDL_GetError();
    return value;
  }

  KindRecords records;
  std::unique_ptr<BestTimesWindow> window;
};

TEST_F(BestTimesWindowTest, TheTableShowsEachTimeInItsRowWithTheNewOneMarked) {
  open(2);
  int title_w = 0, title_h = 0;
  SDL_GetWindowSize(window->window, &title_w, &title_h);
  EXPECT_STREQ(SDL_GetWindowTitle(window->window), "Best Times");
  const SDL_Rect whole{0, 0, title_w, title_h};
  const SDL_Rect table = window->table_bevel->rect;
  for (std::size_t i = 0; i < kBestTimesKept; ++i) {
    SCOPED_TRACE(i + 1);
    const SDL_Rect row = window->rowRect(i + 1);
    EXPECT_TRUE(contains(table, row));
    // Each row's place, time and date sit in its band, left to right without overlapping.
    const UILabel* labels[] = {window->place_labels[i].get(), window->time_labels[i].get(),
                               window->date_labels[i].get()};
    for (const UILabel* l : labels) {
      const SDL_Rect r{l->rect.x, l->rect.y, l->width(), l->height()};
      EXPECT_TRUE(!l->visible || contains(row, r)) << narrow(l->text) << " at " << r.x << "," << r.y;
    }
    EXPECT_LE(labels[0]->rect.x + labels[0]->width(), labels[1]->rect.x);
    EXPECT_LE(labels[1]->rect.x + labels[1]->width(), labels[2]->rect.x);
    EXPECT_EQ(narrow(labels[0]->text), std::to_string(i + 1) + ".");
    EXPECT_EQ(labels[1]->visible, i < 3);
    EXPECT_EQ(labels[2]->visible, i < 3);
    if (i < 3) {
      EXPECT_EQ(narrow(labels[1]->text), std::to_string(records.best[i].seconds) + " s");
      EXPECT_EQ(narrow(labels[2]->text), records.best[i].date);
    }
  }
  EXPECT_EQ(narrow(window->played_label->text), "Played: 3");
  EXPECT_EQ(narrow(window->won_label->text), "Won: 2 (66%)");
  EXPECT_EQ(narrow(window->streak_label->text), "Streak: 1");
  EXPECT_EQ(narrow(window->best_streak_label->text), "Best streak: 2");
  EXPECT_TRUE(contains(whole, window->close_button->rect));
  EXPECT_TRUE(contains(whole, window->reset_button->rect));
  EXPECT_GT(window->close_button->rect.y, window->stats_bevel->rect.y + window->stats_bevel->rect.h);
  EXPECT_GT(window->stats_bevel->rect.y, table.y + table.h);

  // The marked row's band is filled at its right end, where no text reaches; the others are not.
  const auto band = [&](std::size_t place) {
    const SDL_Rect r = window->rowRect(place);
    return pixel(r.x + r.w - 3, r.y + r.h / 2);
  };
  const Uint32 marked = band(2);
  EXPECT_EQ(marked, 0xFFFFDE78u);
  for (std::size_t place : {1u, 3u, 10u}) EXPECT_NE(band(place), marked) << place;

  // After a reset: empty rows, nothing marked, the counts at zero.
  window->show(KindRecords{}, 0);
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
  window = std::make_unique<BestTimesWindow>();
  ASSERT_TRUE(window->open(parent, many_rules, records, 0));
  const UILabel& caption = *window->kind_caption;
  EXPECT_LE(caption.rect.y + caption.height(), window->table_bevel->rect.y);
  EXPECT_TRUE(contains(window->table_bevel->rect, window->rowRect(kBestTimesKept)));
  int w = 0, h = 0;
  SDL_GetWindowSize(window->window, &w, &h);
  EXPECT_GT(h, short_h);
  EXPECT_GE(h, window->close_button->rect.y + window->close_button->rect.h);
}

TEST_F(BestTimesWindowTest, CloseAndEscapeCloseAndResetAsks) {
  open(0);
  EXPECT_EQ(click(*window->reset_button), BestTimesWindow::kResetAsked);
  EXPECT_EQ(click(*window->close_button), BestTimesWindow::kClose);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = SDL_GetWindowID(window->window);
  key.key.keysym.sym = SDLK_ESCAPE;
  EXPECT_EQ(window->processEvent(key), BestTimesWindow::kStayOpen);
  key.type = SDL_KEYUP;
  EXPECT_EQ(window->processEvent(key), BestTimesWindow::kClose);
  // The window is handed back hidden, for the next modal window to take.
  SDL_Window* kept = window->closeKeepingWindow();
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(SDL_GetWindowFlags(kept) & SDL_WINDOW_HIDDEN, 0u);
  window = std::make_unique<BestTimesWindow>();
  ASSERT_TRUE(window->open(parent, "Hexagonal 10 x 12, 20 mines", records, 0, kept));
  EXPECT_EQ(window->window, kept);
}

TEST(BestTimesCaption, NamesTheBoardAndTheRulesOfTheKind) {
  struct Case {
    GameKind kind;
    const char* caption;
  };
  GameKind plain{false, 20, 10, 44, false, false, false, 0, 2};
  GameKind ruled{false, 30, 16, 99, true, true, true, 1, 0};
  GameKind hex{true, 10, 12, 20, true, false, false, 2, 1};
  const Case cases[] = {
      {plain, "Square 20 x 10, 44 mines"},
      {ruled,
       "Square 30 x 16, 99 mines, easy start, no guessing, automatic flags, a mine in each line, "
       "safe-marked lines"},
      {hex, "Hexagonal 10 x 12, 20 mines, easy start"},
  };
  for (const Case& c : cases) EXPECT_EQ(describeKind(c.kind), c.caption);
}

}  // namespace
}  // namespace orlvane
