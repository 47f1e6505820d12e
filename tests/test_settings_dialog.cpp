// The settings window driven in-process: SDL events on its widgets in, captions, pages, pixels and
// the chosen settings out.
#include "support/log_capture.h"
#include "support/modal_fixture.h"
#include "support/reference_images.h"
#include "support/sdl_env.h"
#include "windows/settings_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Printed in failure messages; SDL_Rect lives in the global namespace, so must its printer.
static std::ostream& operator<<(std::ostream& os, const SDL_Rect& r) {
  return os << "(" << r.x << ", " << r.y << ", " << r.w << "x" << r.h << ")";
}

namespace orlvane {

// Compared and printed whole by the record tests (the record has no comparison of its own).
static bool operator==(const GameSettings& a, const GameSettings& b) {
  return a.hex == b.hex && a.auto_flags == b.auto_flags && a.qmarks == b.qmarks && a.batch == b.batch &&
         a.blue == b.blue && a.scale == b.scale && a.easy_start == b.easy_start && a.level == b.level &&
         a.width == b.width && a.height == b.height && a.sound == b.sound && a.density == b.density &&
         a.empty_rows_option == b.empty_rows_option && a.distribution == b.distribution &&
         a.no_guess == b.no_guess && a.zoom == b.zoom && a.pause_on_focus_loss == b.pause_on_focus_loss;
}

static void PrintTo(const GameSettings& s, std::ostream* os) {
  *os << "{hex " << s.hex << " auto " << s.auto_flags << " qmarks " << s.qmarks << " batch " << s.batch
      << " blue " << s.blue << " scale " << s.scale << " easy " << s.easy_start << " level " << s.level
      << " width " << s.width << " height " << s.height << " sound " << s.sound << " density " << s.density
      << " empty_rows " << s.empty_rows_option << " distribution " << s.distribution << " no_guess "
      << s.no_guess << " zoom " << s.zoom << " pause_on_focus_loss " << s.pause_on_focus_loss << "}";
}

namespace {

using test::contains;
using test::narrow;

// The page switch's clock, moved by hand. It only ever goes forward, because the time of the last
// switch is shared by every dialog of the run.
Uint64 fake_now = 1'000'000;
Uint64 fakeClock() {
  return fake_now;
}

std::vector<std::string> opened_urls;
int recordUrl(const char* url) {
  opened_urls.emplace_back(url);
  return 0;
}

SDL_Point centre(const UIControl& control) {
  return {control.rect.x + control.rect.w / 2, control.rect.y + control.rect.h / 2};
}

bool overlap(const SDL_Rect& a, const SDL_Rect& b) {
  return SDL_HasIntersection(&a, &b) == SDL_TRUE;
}

class DialogTest : public test::ModalWindowFixture {
 protected:
  static void SetUpTestSuite() { unsetenv("ASSET_PREFIX"); }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ModalWindowFixture::SetUp());
    fake_now += 10'000;
    page_switch_clock = fakeClock;
    opened_urls.clear();
    open_url = recordUrl;
  }

  void TearDown() override {
    dialog.reset();
    ModalWindowFixture::TearDown();
  }

  // Opens the dialog and hands it its own queued window events, as the game would.
  void open(const GameSettings& settings = GameSettings{}) {
    dialog = std::make_unique<SettingsDialog>();
    ASSERT_TRUE(dialog->open(parent, settings));
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
      if (event.type == SDL_WINDOWEVENT && event.window.windowID == windowId()) {
        ASSERT_EQ(dialog->processEvent(event), SettingsDialog::kStayOpen);
      }
    }
  }

  Uint32 windowId() const { return SDL_GetWindowID(dialog->window); }

  int send(const SDL_Event& event) { return dialog->processEvent(event); }

  int moveTo(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId();
    event.motion.x = x;
    event.motion.y = y;
    event.motion.state = pressed_ ? SDL_BUTTON_LMASK : 0;
    return send(event);
  }

  int button(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = windowId();
    event.button.button = which;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    pressed_ = type == SDL_MOUSEBUTTONDOWN && which == SDL_BUTTON_LEFT;
    return send(event);
  }

  // Moves there, presses and releases the left button; the answer to the release.
  int clickAt(int x, int y) {
    EXPECT_EQ(moveTo(x, y), SettingsDialog::kStayOpen);
    EXPECT_EQ(button(SDL_MOUSEBUTTONDOWN, x, y), SettingsDialog::kStayOpen);
    return button(SDL_MOUSEBUTTONUP, x, y);
  }
  int click(const UIControl& control) {
    const SDL_Point p = centre(control);
    return clickAt(p.x, p.y);
  }
  // A click at the left or right end of a slider's track moves it to its least or greatest value.
  int clickEnd(const UISlider& slider, bool right) {
    return clickAt(right ? slider.rect.x + slider.rect.w - 2 : slider.rect.x + 1, slider.rect.y + 12);
  }

  int key(Uint32 type, SDL_Keycode sym) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = windowId();
    event.key.keysym.sym = sym;
    return send(event);
  }

  std::string levelName() const { return narrow(dialog->level_name->text); }

  // The dialog's picture in `area`, as last presented.
  test::Pixels pixels(const SDL_Rect& area) const {
    test::Pixels out(static_cast<size_t>(area.w) * static_cast<size_t>(area.h));
    EXPECT_EQ(SDL_RenderReadPixels(dialog->renderer, &area, SDL_PIXELFORMAT_ARGB8888, out.data(), area.w * 4),
              0)
        << SDL_GetError();
    return out;
  }

  // What `area` would show with the embedded picture at `path` drawn over the dialog's background.
  test::Pixels expectedPicture(const SDL_Rect& area, const std::string& path) const {
    SDL_Renderer* r = dialog->renderer;
    test::TexturePtr picture = test::decodeAsset(r, path);
    SDL_SetRenderDrawColor(r, 235, 235, 235, 255);
    SDL_RenderFillRect(r, &area);
    SDL_RenderCopy(r, picture.get(), nullptr, &area);
    return pixels(area);
  }

  // Whether `area` shows the embedded picture at `path` over the background. Read before the
  // reference is drawn over it; the next redraw paints the dialog again.
  ::testing::AssertionResult shows(const SDL_Rect& area, const std::string& path) const {
    const test::Pixels actual = pixels(area);
    const test::Pixels expected = expectedPicture(area, path);
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << area << " does not show " << path;
  }

  // Redraws without touching any widget.
  void redraw() { moveTo(2, 2); }

  // 32 by 32, centred over the level name and 2 pixels above it.
  SDL_Rect levelIconPlace() const {
    const SDL_Rect& name = dialog->level_name->rect;
    return {name.x + name.w / 2 - 16, name.y - 34, 32, 32};
  }

  std::unique_ptr<SettingsDialog> dialog;

 private:
  bool pressed_ = false;
};

// ---- The window and its layout ----

TEST_F(DialogTest, AUtilityWindowTitledGameSettingsShownOnlyAtItsFinalHeight) {
  open();
  const SettingsDialog& d = *dialog;
  EXPECT_STREQ(SDL_GetWindowTitle(d.window), "Game Settings");
  const Uint32 flags = SDL_GetWindowFlags(d.window);
  EXPECT_NE(flags & SDL_WINDOW_UTILITY, 0u);
  EXPECT_NE(flags & SDL_WINDOW_ALLOW_HIGHDPI, 0u);
  EXPECT_NE(flags & SDL_WINDOW_SHOWN, 0u);
  EXPECT_EQ(flags & SDL_WINDOW_RESIZABLE, 0u);
  int w = 0, h = 0;
  SDL_GetWindowSize(d.window, &w, &h);
  EXPECT_EQ(w, 360);
  EXPECT_EQ(h, d.ok_button->rect.y + d.ok_button->rect.h + 20);
  EXPECT_NE(h, 560);  // the provisional height, which must never be seen

  // Opened again, the window reports its events in order: resized to the final height, then shown.
  dialog.reset();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  dialog = std::make_unique<SettingsDialog>();
  ASSERT_TRUE(dialog->open(parent, GameSettings{}));
  SDL_PumpEvents();
  std::vector<SDL_WindowEvent> events;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1) {
    if (event.window.windowID == windowId()) events.push_back(event.window);
  }
  int last_height = 0;
  bool shown = false;
  for (const SDL_WindowEvent& e : events) {
    if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.event == SDL_WINDOWEVENT_RESIZED) {
      EXPECT_FALSE(shown) << "resized after it was shown";
      last_height = e.data2;
    }
    if (e.event == SDL_WINDOWEVENT_SHOWN) {
      shown = true;
      EXPECT_EQ(last_height, h) << "shown before it reached its height";
    }
  }
  EXPECT_TRUE(shown);
}

// The layout at default settings, worked out by hand from the build table and the sizes of the
// texts in Arial 14 (one line is 16 pixels high alone and 17 in a wrapping label, which every label
// with a wrap width is; "Chord by pressing ..." is 407 wide and wraps at 296 to two lines; the
// other captions fit their widgets' least widths) and, on the About page, the 15-point heading of
// three lines of 18 and the availability text of six lines of 17.
TEST_F(DialogTest, WidgetRectanglesAtDefaultSettings) {
  open();
  const SettingsDialog& d = *dialog;
  const struct {
    const char* name;
    const UIControl& widget;
    SDL_Rect rect;
  } settings_page[] = {
      {"level_caption", *d.level_caption, {20, 20, 140, 17}},
      {"custom_box", *d.custom_box, {30, 79, 132, 17}},       // 50 + 17 + 12: below hex_box's first place
      {"level_bevel", *d.level_bevel, {8, 8, 344, 112}},      // 79 + 17 + 16 high
      {"level_name", *d.level_name, {178, 54, 158, 17}},      // 30 + 132 + 16; wrap 320 - 30 - 132
      {"level_slider", *d.level_slider, {178, 81, 158, 24}},  // custom_box.y + 2
      {"size_bevel", *d.size_bevel, {8, 136, 344, 80}},       // 8 + 112 + 16
      {"width_caption", *d.width_caption, {32, 148, 132, 17}},
      {"width_slider", *d.width_slider, {24, 179, 148, 24}},  // 148 + 17 + 14
      {"height_caption", *d.height_caption, {196, 148, 132, 17}},
      {"height_slider", *d.height_slider, {188, 179, 148, 24}},
      {"auto_flags_box", *d.auto_flags_box, {20, 232, 98, 17}},   // 136 + 80 + 16
      {"easy_start_box", *d.easy_start_box, {134, 232, 98, 17}},  // 20 + 98 + 16
      {"qmarks_box", *d.qmarks_box, {248, 232, 98, 17}},          // 134 + 98 + 16
      {"chord_box", *d.chord_box, {20, 261, 320, 34}},            // 232 + 17 + 12, two lines
      // To highlight_box (356 + 17) + 16 = 78, and one more row of 17 + 12.
      {"rules_bevel", *d.rules_bevel, {8, 311, 344, 107}},
      {"empty_rows_box", *d.empty_rows_box, {30, 327, 300, 17}},      // 311 + 16
      {"distribution_box", *d.distribution_box, {30, 356, 300, 17}},  // below scale_box (327 + 17) + 12
      {"no_guess_box", *d.no_guess_box, {30, 385, 132, 17}},          // 356 + 17 + 12
      {"hex_box", *d.hex_box, {178, 385, 132, 17}},                   // 30 + 132 + 16
      {"sound_bevel", *d.sound_bevel, {8, 434, 344, 80}},             // 311 + 107 + 16
      {"volume_caption", *d.volume_caption, {20, 446, 115, 16}},      // "Sound volume: 48", one line
      {"volume_slider", *d.volume_slider, {20, 476, 320, 24}},        // 446 + 16 + 14
      {"about_button", *d.about_button, {12, 544, 100, 29}},          // 434 + 80 + 30; 17 + 12 high
      {"cancel_button", *d.cancel_button, {130, 544, 100, 29}},
      {"ok_button", *d.ok_button, {248, 544, 100, 29}},
  };
  for (const auto& w : settings_page) {
    EXPECT_TRUE(w.widget.visible) << w.name;
    EXPECT_TRUE(SDL_RectEquals(&w.widget.rect, &w.rect))
        << w.name << " at " << w.widget.rect << ", not " << w.rect;
  }
  int width = 0, height = 0;
  SDL_GetWindowSize(d.window, &width, &height);
  EXPECT_EQ(width, 360);
  EXPECT_EQ(height, 593);  // 544 + 29 + 20
  redraw();
  // The level icon, centred over the level name: (178 + 158 + 178) / 2 - 16, 54 - 34.
  EXPECT_TRUE(shows({241, 20, 32, 32}, "images/small_images/beginner.png"));

  click(*dialog->about_button);
  const struct {
    const char* name;
    const UIControl& widget;
    SDL_Rect rect;
  } about_page[] = {
      {"about_heading", *d.about_heading, {110, 36, 232, 54}},
      {"about_bevel", *d.about_bevel, {12, 12, 336, 82}},  // 36 + 54 - 8 high
      {"about_text", *d.about_text, {20, 192, 320, 102}},  // 12 + 82 + 98
      {"back_button", *d.back_button, {12, 544, 100, 29}},
      {"tutorial_button", *d.tutorial_button, {248, 544, 100, 29}},
  };
  for (const auto& w : about_page) {
    EXPECT_TRUE(w.widget.visible) << w.name;
    EXPECT_TRUE(SDL_RectEquals(&w.widget.rect, &w.rect))
        << w.name << " at " << w.widget.rect << ", not " << w.rect;
  }
  redraw();
  // The icon at 28, 12 + 82 / 2 - 25; the flag at 12 + 336 / 2 - 15, 12 + 82 + 10.
  EXPECT_TRUE(shows({28, 28, 50, 50}, "images/large_images/icon50.png"));
  EXPECT_TRUE(shows({165, 104, 30, 20}, "images/large_images/uaFlag60.png"));
}

// Every visible widget lies inside the window and its group's frame, and no two overlap: what the
// player reads is never clipped or covered.
TEST_F(DialogTest, SettingsPageWidgetsStayInsideTheirFramesAndApart) {
  for (const bool hex : {false, true}) {
    GameSettings settings;
    settings.hex = hex;
    settings.level = 1;  // the longest level name
    open(settings);
    const SettingsDialog& d = *dialog;
    int w = 0, h = 0;
    SDL_GetWindowSize(d.window, &w, &h);
    const SDL_Rect window{0, 0, w, h};
    const SDL_Rect icon = levelIconPlace();

    std::vector<const UIControl*> shown;
    for (const UIControl* control : d.controls->controls) {
      if (!control->visible) continue;
      EXPECT_TRUE(contains(window, control->rect)) << control->rect;
      if (dynamic_cast<const UIBevel*>(control) == nullptr) shown.push_back(control);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_GT(shown[i]->rect.h, 0) << "a widget without text: " << shown[i]->rect;
      EXPECT_FALSE(overlap(shown[i]->rect, icon)) << shown[i]->rect << " under the level icon";
      for (size_t j = i + 1; j < shown.size(); ++j) {
        EXPECT_FALSE(overlap(shown[i]->rect, shown[j]->rect)) << shown[i]->rect << " and " << shown[j]->rect;
      }
    }
    const struct {
      const UIBevel& frame;
      std::vector<SDL_Rect> inside;
    } groups[] = {
        {*d.level_bevel,
         {d.level_caption->rect, d.custom_box->rect, d.level_name->rect, d.level_slider->rect, icon}},
        {*d.size_bevel,
         {d.width_caption->rect, d.width_slider->rect, d.height_caption->rect, d.height_slider->rect}},
        {*d.rules_bevel,
         {d.empty_rows_box->rect, d.distribution_box->rect, d.no_guess_box->rect, d.hex_box->rect}},
        {*d.sound_bevel, {d.volume_caption->rect, d.volume_slider->rect}},
    };
    for (const auto& group : groups) {
      for (const SDL_Rect& r : group.inside)
        EXPECT_TRUE(contains(group.frame.rect, r)) << r << " outside " << group.frame.rect;
    }
    // The two level sliders share one place and one of them shows; so do About and Back, OK and Tutorial.
    EXPECT_TRUE(SDL_RectEquals(&d.level_slider->rect, &d.density_slider->rect));
    EXPECT_TRUE(SDL_RectEquals(&d.about_button->rect, &d.back_button->rect));
    EXPECT_TRUE(SDL_RectEquals(&d.ok_button->rect, &d.tutorial_button->rect));
    // The boxes that pass settings through are never part of the window.
    for (const UIControl* hidden : std::initializer_list<const UIControl*>{
             d.scale_box.get(), d.highlight_box.get(), d.visuals_caption.get()}) {
      EXPECT_EQ(std::count(d.controls->controls.begin(), d.controls->controls.end(), hidden), 0);
    }
    dialog.reset();
  }
}

// ---- When SDL refuses ----

// Stand-ins for the SDL calls open() makes, failing as SDL does: an empty result and an error text.
SDL_Window* refuseWindow(const char*, int, int, int, int, Uint32) {
  SDL_SetError("no window for you");
  return nullptr;
}
Uint32 last_window_id = 0;
SDL_Window* noteWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  SDL_Window* window = SDL_CreateWindow(title, x, y, w, h, flags);
  last_window_id = SDL_GetWindowID(window);
  return window;
}
SDL_Renderer* refuseRenderer(SDL_Window*, int, Uint32) {
  SDL_SetError("no renderer for you");
  return nullptr;
}
int refuseBlending(SDL_Renderer*, SDL_BlendMode) {
  return SDL_SetError("no blending for you");
}

// Puts SDL's own calls back however the test ends.
struct RestoreOpenCalls {
  ~RestoreOpenCalls() {
    create_dialog_window = SDL_CreateWindow;
    create_dialog_renderer = SDL_CreateRenderer;
    set_dialog_blend_mode = SDL_SetRenderDrawBlendMode;
  }
};

TEST_F(DialogTest, AWindowOrRendererThatCannotBeMadeFailsTheOpenAndLeavesNoWindow) {
  RestoreOpenCalls restore;
  const struct {
    const char* name;
    CreateWindowFn window;
    CreateRendererFn renderer;
    const char* error;  // logged as an error; empty for none required
  } cases[] = {
      {"no window", refuseWindow, SDL_CreateRenderer, ""},
      {"no renderer", noteWindow, refuseRenderer,
       "Renderer could not be created! SDL Error: no renderer for you"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    create_dialog_window = c.window;
    create_dialog_renderer = c.renderer;
    last_window_id = 0;
    test::LogCapture log;
    dialog = std::make_unique<SettingsDialog>();
    EXPECT_FALSE(dialog->open(parent, GameSettings{}));
    if (*c.error != 0) {
      EXPECT_EQ(log.texts(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_ERROR),
                std::vector<std::string>{c.error});
    }
    dialog.reset();  // what the game does with a dialog that did not open
    if (last_window_id != 0) {
      EXPECT_EQ(SDL_GetWindowFromID(last_window_id), nullptr) << "the window stayed";
    }
  }
  // Nothing of the failures lingers: the next dialog opens and works.
  create_dialog_window = SDL_CreateWindow;
  create_dialog_renderer = SDL_CreateRenderer;
  open();
  EXPECT_EQ(click(*dialog->ok_button), SettingsDialog::kKeep);
}

TEST_F(DialogTest, AWindowThatCannotBeModalWarnsAndWorks) {
  // The dummy video driver has no modal windows, so SDL refuses here as some window systems do.
  test::LogCapture log;
  open();
  const std::vector<std::string> warnings = log.texts(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("Could not set modal window. SDL Error: ", 0), 0u) << warnings[0];
  EXPECT_GT(warnings[0].size(), std::string("Could not set modal window. SDL Error: ").size())
      << "without SDL's reason";
  click(*dialog->qmarks_box);
  EXPECT_EQ(click(*dialog->ok_button), SettingsDialog::kKeep);
  EXPECT_NE(dialog->readSettings().qmarks, GameSettings{}.qmarks);
}

TEST_F(DialogTest, WithoutBlendingTheButtonsAreSquare) {
  RestoreOpenCalls restore;
  set_dialog_blend_mode = refuseBlending;
  test::LogCapture log;
  open();
  EXPECT_EQ(log.count("Could not enable (alpha) blend mode"), 1);
  redraw();
  // Every corner of every button shows its border, half the face colour, where a rounded corner
  // would leave the background.
  const struct {
    const UIButton& button;
    Uint32 border;
  } buttons[] = {
      {*dialog->about_button, 0xFF541E54u},
      {*dialog->cancel_button, 0xFF1E1E54u},
      {*dialog->ok_button, 0xFF0C4018u},
  };
  for (const auto& b : buttons) {
    const SDL_Rect& r = b.button.rect;
    for (const SDL_Point corner : {SDL_Point{r.x, r.y}, SDL_Point{r.x + r.w - 1, r.y},
                                   SDL_Point{r.x, r.y + r.h - 1}, SDL_Point{r.x + r.w - 1, r.y + r.h - 1}}) {
      EXPECT_EQ(pixels({corner.x, corner.y, 1, 1})[0], b.border)
          << r << " at " << corner.x << ", " << corner.y;
    }
  }
  // The dialog still answers: OK closes it.
  EXPECT_EQ(click(*dialog->ok_button), SettingsDialog::kKeep);
}

// ---- Captions ----

TEST_F(DialogTest, LevelAndDensityCaptionsFollowTheBoardAndTheCustomBox) {
  const struct {
    bool hex;
    int level;
    int density;
    const char* caption;
  } cases[] = {
      {false, 0, -1000, "Beginner (21.9%)"},    {false, 1, -1000, "Intermediate (24.2%)"},
      {false, 2, -1000, "Advanced (26.9%)"},    {true, 0, -1000, "Beginner (16.7%)"},
      {true, 1, -1000, "Intermediate (20.0%)"}, {true, 2, -1000, "Advanced (25.0%)"},
      {false, 2, 750, "Density 15.0%"},         {true, 0, 1000, "Density 20.0%"},
      {false, 1, 1500, "Density 30.0%"},        {false, 1, 0, "Intermediate (24.2%)"},
  };
  for (const auto& c : cases) {
    GameSettings settings;
    settings.hex = c.hex;
    settings.level = c.level;
    settings.density = c.density;
    open(settings);
    EXPECT_EQ(levelName(), c.caption) << "hex " << c.hex << " level " << c.level << " density " << c.density;
    EXPECT_EQ(dialog->custom_box->ticked, c.density > 0);
    EXPECT_EQ(dialog->density_slider->visible, c.density > 0);
    EXPECT_NE(dialog->level_slider->visible, dialog->density_slider->visible);
    dialog.reset();
  }
}

// The hexagon box changes the level's share of mines at once; a custom density reads the same on
// either board and stays until the custom box is cleared.
TEST_F(DialogTest, TheHexBoxRefreshesTheLevelCaptionAndLeavesADensityAlone) {
  const struct {
    bool hex;
    int level;
    int density;
    const char* before;
    const char* after;     // once the hexagon box is clicked
    const char* uncustom;  // then the custom box cleared, if it was ticked
  } cases[] = {
      {false, 1, -1000, "Intermediate (24.2%)", "Intermediate (20.0%)", nullptr},
      {true, 2, -1000, "Advanced (25.0%)", "Advanced (26.9%)", nullptr},
      {false, 0, 1000, "Density 20.0%", "Density 20.0%", "Beginner (16.7%)"},
      {true, 0, 1200, "Density 24.0%", "Density 24.0%", "Beginner (21.9%)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    GameSettings settings;
    settings.hex = c.hex;
    settings.level = c.level;
    settings.density = c.density;
    open(settings);
    SettingsDialog& d = *dialog;
    EXPECT_EQ(d.hex_box->ticked, c.hex);
    EXPECT_EQ(levelName(), c.before);
    EXPECT_EQ(click(*d.hex_box), SettingsDialog::kStayOpen);
    EXPECT_EQ(d.hex_box->ticked, !c.hex);
    EXPECT_EQ(levelName(), c.after);
    if (c.uncustom != nullptr) {
      click(*d.custom_box);
      EXPECT_EQ(levelName(), c.uncustom);
    }
    EXPECT_EQ(d.readSettings().hex, !c.hex);
    dialog.reset();
  }
}

TEST_F(DialogTest, SizeAndVolumeCaptionsFollowTheirSliders) {
  GameSettings settings;
  settings.width = 31;
  settings.height = 17;
  settings.sound = 64;
  open(settings);
  SettingsDialog& d = *dialog;
  EXPECT_EQ(narrow(d.width_caption->text), "Width: 31");
  EXPECT_EQ(narrow(d.height_caption->text), "Height: 17");
  EXPECT_EQ(narrow(d.volume_caption->text), "Sound volume: 64");

  clickEnd(*d.volume_slider, false);
  EXPECT_EQ(narrow(d.volume_caption->text), "Mute");
  clickEnd(*d.volume_slider, true);
  EXPECT_EQ(narrow(d.volume_caption->text), "Sound volume: 128");
  clickEnd(*d.width_slider, true);
  EXPECT_EQ(narrow(d.width_caption->text), "Width: 48");
  clickEnd(*d.height_slider, false);
  EXPECT_EQ(narrow(d.height_caption->text), "Height: 10");
  EXPECT_EQ(button(SDL_MOUSEBUTTONUP, 0, 0), SettingsDialog::kStayOpen);
  const GameSettings chosen = d.readSettings();
  EXPECT_EQ(chosen.sound, 128);
  EXPECT_EQ(chosen.width, 48);
  EXPECT_EQ(chosen.height, 10);
}

TEST_F(DialogTest, DraggingAThumbUpdatesTheCaptionAsItGoesAndTheReleaseRounds) {
  GameSettings settings;
  settings.width = 12;
  open(settings);
  SettingsDialog& d = *dialog;
  UISlider& slider = *d.width_slider;
  const int thumb_centre = slider.thumbLeft(slider.value) + 5;
  const int y = slider.rect.y + 12;
  moveTo(thumb_centre, y);
  button(SDL_MOUSEBUTTONDOWN, thumb_centre, y);
  ASSERT_TRUE(slider.dragging);
  // 138 track pixels for 36 widths: 10 pixels is 2.6 widths, shown as 15 while the value is 14.6.
  moveTo(thumb_centre + 10, y);
  EXPECT_NEAR(slider.value, 12.0f + 10.0f * 36.0f / 138.0f, 1e-4);
  EXPECT_EQ(narrow(d.width_caption->text), "Width: 15");
  moveTo(thumb_centre + 40, y);
  EXPECT_EQ(narrow(d.width_caption->text), "Width: 22");
  button(SDL_MOUSEBUTTONUP, thumb_centre + 40, y);
  EXPECT_EQ(d.readSettings().width, 22);
}

// ---- The record read back ----

TEST_F(DialogTest, OkReturnsTheRecordAsTheControlsHoldIt) {
  const auto make = [](auto change) {
    GameSettings s;
    change(s);
    return s;
  };
  const struct {
    const char* what;
    GameSettings in;
    GameSettings out;
  } cases[] = {
      {"defaults", GameSettings{}, GameSettings{}},
      {"volume in whole steps of 16", make([](GameSettings& s) { s.sound = 50; }),
       make([](GameSettings& s) { s.sound = 48; })},
      {"full volume", make([](GameSettings& s) { s.sound = 128; }),
       make([](GameSettings& s) { s.sound = 128; })},
      {"silence", make([](GameSettings& s) { s.sound = 0; }), make([](GameSettings& s) { s.sound = 0; })},
      {"the file's 'either' for the line options",
       make([](GameSettings& s) { s.empty_rows_option = 2, s.distribution = 2; }),
       make([](GameSettings& s) { s.empty_rows_option = 0, s.distribution = 0; })},
      {"line options on", make([](GameSettings& s) { s.empty_rows_option = 1, s.distribution = 1; }),
       make([](GameSettings& s) { s.empty_rows_option = 1, s.distribution = 1; })},
      {"hexagons and the hidden options set",
       make([](GameSettings& s) { s.hex = true, s.scale = true, s.blue = true; }),
       make([](GameSettings& s) { s.hex = true, s.scale = true, s.blue = true; })},
      {"hexagons and the hidden options clear",
       make([](GameSettings& s) { s.hex = false, s.scale = false, s.blue = false; }),
       make([](GameSettings& s) { s.hex = false, s.scale = false, s.blue = false; })},
      {"no guessing", make([](GameSettings& s) { s.no_guess = true; }),
       make([](GameSettings& s) { s.no_guess = true; })},
      {"every rule off", make([](GameSettings& s) {
         s.auto_flags = false, s.qmarks = false, s.batch = false, s.easy_start = false;
       }),
       make([](GameSettings& s) {
         s.auto_flags = false, s.qmarks = false, s.batch = false, s.easy_start = false;
       })},
      {"custom level on", make([](GameSettings& s) { s.density = 1250, s.level = 2; }),
       make([](GameSettings& s) { s.density = 1250, s.level = 2; })},
      {"board size", make([](GameSettings& s) { s.width = 48, s.height = 40; }),
       make([](GameSettings& s) { s.width = 48, s.height = 40; })},
      {"custom density 0 offers the least", make([](GameSettings& s) { s.density = 0; }),
       make([](GameSettings& s) { s.density = -750; })},
      {"the keys with no control in the window kept",
       make([](GameSettings& s) { s.zoom = 300, s.pause_on_focus_loss = false; }),
       make([](GameSettings& s) { s.zoom = 300, s.pause_on_focus_loss = false; })},
  };
  for (const auto& c : cases) {
    open(c.in);
    EXPECT_EQ(click(*dialog->ok_button), SettingsDialog::kKeep) << c.what;
    EXPECT_EQ(dialog->readSettings(), c.out) << c.what;
    dialog.reset();
  }
}

TEST_F(DialogTest, TheCustomBoxSwapsTheSlidersAndGivesTheDensityItsSign) {
  GameSettings settings;
  settings.level = 1;
  settings.density = 1000;
  open(settings);
  SettingsDialog& d = *dialog;
  EXPECT_TRUE(d.custom_box->ticked);
  EXPECT_TRUE(d.density_slider->visible);
  EXPECT_FALSE(d.level_slider->visible);
  EXPECT_EQ(d.density_slider->value, 1000.0f);
  EXPECT_EQ(levelName(), "Density 20.0%");
  EXPECT_EQ(d.level_icon, d.custom_icon);

  EXPECT_EQ(click(*d.custom_box), SettingsDialog::kStayOpen);
  EXPECT_FALSE(d.custom_box->ticked);
  EXPECT_FALSE(d.density_slider->visible);
  EXPECT_TRUE(d.level_slider->visible);
  EXPECT_EQ(levelName(), "Intermediate (24.2%)");
  EXPECT_EQ(d.level_icon, d.intermediate_icon);
  EXPECT_EQ(d.readSettings().density, -1000);

  EXPECT_EQ(click(*d.custom_box), SettingsDialog::kStayOpen);
  EXPECT_TRUE(d.density_slider->visible);
  EXPECT_EQ(levelName(), "Density 20.0%");
  clickEnd(*d.density_slider, true);
  EXPECT_EQ(levelName(), "Density 30.0%");
  EXPECT_EQ(click(*d.ok_button), SettingsDialog::kKeep);
  EXPECT_EQ(d.readSettings().density, 1500);
}

TEST_F(DialogTest, TickingTheCustomBoxOffersTheLastCustomDensity) {
  GameSettings settings;
  settings.density = -1000;
  open(settings);
  SettingsDialog& d = *dialog;
  EXPECT_FALSE(d.custom_box->ticked);
  EXPECT_TRUE(d.level_slider->visible);
  EXPECT_FALSE(d.density_slider->visible);
  click(*d.custom_box);
  EXPECT_TRUE(d.density_slider->visible);
  EXPECT_EQ(d.density_slider->value, 1000.0f);
  EXPECT_EQ(levelName(), "Density 20.0%");
  EXPECT_EQ(click(*d.ok_button), SettingsDialog::kKeep);
  EXPECT_EQ(d.readSettings().density, 1000);
}

TEST_F(DialogTest, RuleBoxesTickOnAClick) {
  open();
  SettingsDialog& d = *dialog;
  for (UICheckbox* box :
       {d.auto_flags_box.get(), d.easy_start_box.get(), d.qmarks_box.get(), d.chord_box.get(),
        d.empty_rows_box.get(), d.distribution_box.get(), d.no_guess_box.get(), d.hex_box.get()}) {
    click(*box);
  }
  EXPECT_EQ(click(*d.ok_button), SettingsDialog::kKeep);
  const GameSettings s = d.readSettings();
  EXPECT_FALSE(s.auto_flags);
  EXPECT_FALSE(s.easy_start);
  EXPECT_FALSE(s.qmarks);
  EXPECT_FALSE(s.batch);
  EXPECT_EQ(s.empty_rows_option, 1);
  EXPECT_EQ(s.distribution, 1);
  EXPECT_TRUE(s.no_guess);
  EXPECT_TRUE(s.hex);
  // The two boxes of one row each hold their own setting only.
  click(*d.no_guess_box);
  EXPECT_TRUE(d.readSettings().hex);
  EXPECT_FALSE(d.readSettings().no_guess);
  click(*d.hex_box);
  EXPECT_FALSE(d.readSettings().hex);
}

// ---- Closing ----

TEST_F(DialogTest, OkAndCancelCloseOnlyOnACompletedLeftClick) {
  open();
  SettingsDialog& d = *dialog;
  const SDL_Point ok = centre(*d.ok_button);
  moveTo(ok.x, ok.y);
  EXPECT_EQ(button(SDL_MOUSEBUTTONDOWN, ok.x, ok.y), SettingsDialog::kStayOpen);
  // Pressed on OK, let go elsewhere: no click.
  moveTo(2, 2);
  EXPECT_EQ(button(SDL_MOUSEBUTTONUP, 2, 2), SettingsDialog::kStayOpen);
  // The right button is not a click.
  moveTo(ok.x, ok.y);
  EXPECT_EQ(button(SDL_MOUSEBUTTONDOWN, ok.x, ok.y, SDL_BUTTON_RIGHT), SettingsDialog::kStayOpen);
  EXPECT_EQ(button(SDL_MOUSEBUTTONUP, ok.x, ok.y, SDL_BUTTON_RIGHT), SettingsDialog::kStayOpen);
  EXPECT_EQ(click(*d.cancel_button), SettingsDialog::kDiscard);
  EXPECT_EQ(click(*d.ok_button), SettingsDialog::kKeep);
}

TEST_F(DialogTest, EscapeReleasedTheCloseButtonAndQuitDiscard) {
  open();
  EXPECT_EQ(key(SDL_KEYDOWN, SDLK_ESCAPE), SettingsDialog::kStayOpen);
  EXPECT_EQ(key(SDL_KEYUP, SDLK_RETURN), SettingsDialog::kStayOpen);
  EXPECT_EQ(key(SDL_KEYUP, SDLK_ESCAPE), SettingsDialog::kDiscard);

  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.windowID = windowId();
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  EXPECT_EQ(send(close), SettingsDialog::kDiscard);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(send(quit), SettingsDialog::kDiscard);
}

TEST_F(DialogTest, DestructionDropsPendingKeyPressesAndNothingElse) {
  open();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.windowID = windowId();
  down.key.keysym.sym = SDLK_ESCAPE;
  ASSERT_EQ(SDL_PushEvent(&down), 1);
  SDL_Event user{};
  user.type = SDL_USEREVENT;
  ASSERT_EQ(SDL_PushEvent(&user), 1);
  dialog.reset();
  SDL_Event event;
  EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 0);
  EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT), 1);
}

// ---- Pictures ----

TEST_F(DialogTest, TheLevelIconOverTheLevelNameFollowsTheLevelAndTheCustomBox) {
  open();
  SettingsDialog& d = *dialog;
  const SDL_Rect icon = levelIconPlace();
  redraw();
  EXPECT_TRUE(shows(icon, "images/small_images/beginner.png"));

  clickEnd(*d.level_slider, true);
  EXPECT_EQ(levelName(), "Advanced (26.9%)");
  EXPECT_TRUE(shows(icon, "images/small_images/expert.png"));

  clickAt(d.level_slider->thumbLeft(1.0f) + 5, d.level_slider->rect.y + 12);
  EXPECT_EQ(levelName(), "Intermediate (24.2%)");
  EXPECT_TRUE(shows(icon, "images/small_images/intermed.png"));

  click(*d.custom_box);
  EXPECT_TRUE(shows(icon, "images/small_images/custom.png"));
}

TEST_F(DialogTest, BackgroundIsLightGreyAndEveryWidgetDraws) {
  open();
  redraw();
  const SettingsDialog& d = *dialog;
  const test::Pixels corner = pixels({0, 0, 4, 4});
  for (Uint32 p : corner) EXPECT_EQ(p, 0xFFEBEBEBu);
  // Each visible widget puts something other than the background inside its rectangle.
  for (const UIControl* control : d.controls->controls) {
    if (!control->visible || control->rect.w == 0) continue;
    const test::Pixels inside = pixels(control->rect);
    EXPECT_NE(std::count(inside.begin(), inside.end(), 0xFFEBEBEBu), static_cast<long>(inside.size()))
        << control->rect << " drew nothing";
  }
}

// ---- The About page ----

TEST_F(DialogTest, AboutAndBackSwitchPagesAndTitlesOnceEvery200Ms) {
  GameSettings settings;
  settings.density = 1200;
  open(settings);
  SettingsDialog& d = *dialog;
  std::vector<UIControl*> about_page{d.back_button.get(), d.tutorial_button.get(), d.about_text.get(),
                                     d.about_heading.get(), d.about_bevel.get()};
  for (UIControl* c : about_page) EXPECT_FALSE(c->visible);

  // The page shows, and changes made before it survive the visit.
  click(*d.qmarks_box);
  EXPECT_EQ(click(*d.about_button), SettingsDialog::kStayOpen);
  EXPECT_STREQ(SDL_GetWindowTitle(d.window), "About Orlvane");
  for (UIControl* c : d.controls->controls) {
    const bool on_page = std::count(about_page.begin(), about_page.end(), c) == 1;
    EXPECT_EQ(c->visible, on_page) << c->rect;
  }

  // Back 199 ms later is the same click seen again: ignored.
  fake_now += 199;
  EXPECT_EQ(click(*d.back_button), SettingsDialog::kStayOpen);
  EXPECT_STREQ(SDL_GetWindowTitle(d.window), "About Orlvane");
  EXPECT_TRUE(d.back_button->visible);

  fake_now += 200;
  EXPECT_EQ(click(*d.back_button), SettingsDialog::kStayOpen);
  EXPECT_STREQ(SDL_GetWindowTitle(d.window), "Game Settings");
  for (UIControl* c : about_page) EXPECT_FALSE(c->visible);
  EXPECT_TRUE(d.about_button->visible);
  // Back on the settings page the custom box still chooses the slider.
  EXPECT_TRUE(d.density_slider->visible);
  EXPECT_FALSE(d.level_slider->visible);

  // And the other way round, with the custom level switched off meanwhile.
  click(*d.custom_box);
  fake_now += 1000;
  click(*d.about_button);
  fake_now += 1000;
  click(*d.back_button);
  EXPECT_TRUE(d.level_slider->visible);
  EXPECT_FALSE(d.density_slider->visible);
  EXPECT_EQ(click(*d.ok_button), SettingsDialog::kKeep);
  EXPECT_FALSE(d.readSettings().qmarks);
  EXPECT_EQ(d.readSettings().density, -1200);
}

TEST_F(DialogTest, TutorialOpensTheAddressAndTheDialogStaysOnTheAboutPage) {
  open();
  SettingsDialog& d = *dialog;
  EXPECT_EQ(tutorialAddress(), std::string("https://") + ORLVANE_TUTORIAL_HOST + "/tutorial.html");
  click(*d.about_button);
  // The pointer never moved: OK, hidden under Tutorial, must not fire.
  EXPECT_EQ(click(*d.tutorial_button), SettingsDialog::kStayOpen);
  EXPECT_EQ(opened_urls, std::vector<std::string>{tutorialAddress()});
  EXPECT_STREQ(SDL_GetWindowTitle(d.window), "About Orlvane");
  EXPECT_TRUE(d.tutorial_button->visible);
}

TEST_F(DialogTest, EscapeOnTheAboutPageCloses) {
  open();
  click(*dialog->about_button);
  EXPECT_EQ(key(SDL_KEYUP, SDLK_ESCAPE), SettingsDialog::kDiscard);
}

TEST_F(DialogTest, AboutPageShowsItsTextsImagesAndFrameApart) {
  open();
  click(*dialog->about_button);
  const SettingsDialog& d = *dialog;
  EXPECT_EQ(narrow(d.about_text->text),
            "Orlvane is available on Linux, Windows and Mac. \n\nSearch for 'Orlvane' in Ubuntu Snap store, "
            "Microsoft Store or Mac Store.\n\nPlease rate this game and leave your review.");
  EXPECT_EQ(d.about_text->wrap_width, 320);
  EXPECT_GT(d.about_heading->rect.h, 0);
  EXPECT_GT(d.about_text->rect.h, 0);

  const SDL_Rect& frame = d.about_bevel->rect;
  const SDL_Rect icon{28, frame.y + frame.h / 2 - 25, 50, 50};
  const SDL_Rect flag{frame.x + frame.w / 2 - 15, frame.y + frame.h + 10, 30, 20};
  // The heading and the icon sit inside the frame, the flag and the text below it, nothing overlaps.
  EXPECT_TRUE(contains(frame, d.about_heading->rect)) << d.about_heading->rect << " in " << frame;
  EXPECT_TRUE(contains(frame, icon)) << icon << " in " << frame;
  EXPECT_FALSE(overlap(icon, d.about_heading->rect));
  EXPECT_FALSE(overlap(flag, d.about_text->rect));
  EXPECT_FALSE(overlap(d.about_text->rect, d.back_button->rect));
  int w = 0, h = 0;
  SDL_GetWindowSize(d.window, &w, &h);
  EXPECT_TRUE(contains({0, 0, w, h}, d.about_text->rect));

  redraw();
  EXPECT_TRUE(shows(icon, "images/large_images/icon50.png"));
  EXPECT_TRUE(shows(flag, "images/large_images/uaFlag60.png"));
  // No level icon on this page: its place shows the About frame's background.
  const SDL_Rect level_icon = levelIconPlace();
  redraw();
  EXPECT_FALSE(shows(level_icon, "images/small_images/beginner.png"));
}

}  // namespace
}  // namespace orlvane
