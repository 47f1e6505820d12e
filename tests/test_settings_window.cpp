// The settings window as the application opens, routes, closes and applies it, in-process.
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
using test::ScopedEnv;
using test::ScopedMessageBox;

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

TEST_F(SettingsWindowTest, OkWritesTheSeventeenLinesAndAppliesThem) {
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
      "sound = 64\neasy_start = 1\ndensity = -1000\nempty_rows_option = 0\ndistribution = 0\nno_guess = 0\n"
      "zoom = 0\npause_on_focus_loss = 1\n");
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
