// The zoom steps on both boards: a cell's centre opens that cell at every step, the frames at 3
// and 4 are those at 1 and 2 with each pixel a square of 3 or 2, and the zoom keys and the wheel
// step through them and save the choice.
#include "app/display_scale.h"
#include "app/game_app.h"
#include "field/hex_field.h"
#include "field/square_field.h"
#include "settings/options.h"
#include "support/app_mouse.h"
#include "support/board_fixture.h"
#include "support/config_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace orlvane {
namespace {

// The cells the clicks aim at: the four corners of the board (the first and last cell of its first
// and last rows) and three inside. Next to each lies a mine, so that opening one opens it alone.
std::vector<CellPos> targetsOf(const GenericField& field) {
  const auto rowEnds = [&](int y, std::vector<CellPos>& out) {
    int first = 0;
    int last = 0;
    for (int x = 1; x <= 48; ++x) {
      if (!field.isInside(x, y)) continue;
      if (first == 0) first = x;
      last = x;
    }
    out.push_back({first, y});
    out.push_back({last, y});
  };
  std::vector<CellPos> targets;
  rowEnds(1, targets);
  rowEnds(field.rows, targets);
  targets.insert(targets.end(), {CellPos{15, 2}, CellPos{10, 5}, CellPos{5, 8}});
  return targets;
}

class ZoomTest : public ::testing::TestWithParam<bool>, protected test::AppMouse {
 protected:
  void SetUp() override {
    mouse_target = &app;
    app.fit_to_display = false;  // the headless display is too small for the large steps
    app.settings.hex = GetParam();
    // A click opens its cell and nothing else: no automatic flags, no lines opened for the player.
    app.settings.auto_flags = false;
    app.settings.empty_rows_option = 2;
    logical_ = logicalSize(GetParam(), 20, 10);
    ASSERT_TRUE(app.init(GetParam(), true, logical_.x, logical_.y, true));
    app.newGame(app.settings);
    drain();
  }
  void TearDown() override { app.cleanup(); }

  void showStep(int step) {
    GameSettings next = app.settings;
    next.zoom = step;
    app.applySettings(next);
    ASSERT_EQ(app.zoom, step);
    const SDL_Point size = zoomedSize(logical_, step);
    SDL_Point window{};
    SDL_GetWindowSize(app.window, &window.x, &window.y);
    ASSERT_EQ(window.x, size.x) << "step " << step;
    ASSERT_EQ(window.y, size.y) << "step " << step;
  }
  // Only the mines beside the targets, and the game past its first click (which would move them).
  void layTestBoard() {
    GameField& field = *app.game_field;
    targets_ = targetsOf(field);
    int cells = 0;
    for (int x = 1; x <= 48; ++x) {
      for (int y = 1; y <= 40; ++y) {
        if (!field.isInside(x, y)) continue;
        ++cells;
        field.setMine(x, y, false);
        field.cell(x, y).state = Closed;
      }
    }
    int mines = 0;
    for (const CellPos t : targets_) {
      ASSERT_TRUE(field.isInside(t.x, t.y)) << t;
      // Beside it in its row, or else above it: neighbours on both boards.
      CellPos mine{t.x + 1, t.y};
      if (!field.isInside(mine.x, mine.y)) mine = CellPos{t.x - 1, t.y};
      if (!field.isInside(mine.x, mine.y)) mine = CellPos{t.x, t.y - 1};
      field.setMine(mine.x, mine.y, true);
      ++mines;
    }
    field.mines_left = mines;
    field.safe_cells_left = cells - mines;
    field.takeSnapshot();
    field.clock_running = true;
    app.mines_digits->setValue(field.mines_left);
  }
  int openCells() const {
    int open = 0;
    for (int x = 1; x <= 48; ++x) {
      for (int y = 1; y <= 40; ++y) {
        open += app.game_field->isInside(x, y) && app.game_field->cell(x, y).state == Open ? 1 : 0;
      }
    }
    return open;
  }
  void drain() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) app.dispatchEvent(e);
  }
  // A button event in window pixels, through SDL's queue, which maps it to logical pixels as it does
  // the system's events.
  void push(Uint32 type, SDL_Point at) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(app.window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = at.x;
    e.button.y = at.y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    setHeld(type == SDL_MOUSEBUTTONDOWN ? SDL_BUTTON_LMASK : 0);
    drain();
  }
  std::vector<Uint32> frame(int& width) {
    app.redraw();
    int h = 0;
    SDL_GetRendererOutputSize(app.renderer, &width, &h);
    std::vector<Uint32> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(h));
    EXPECT_EQ(SDL_RenderReadPixels(app.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), width * 4), 0);
    return px;
  }

  GameApp app{GameSettings{}};
  SDL_Point logical_{};
  std::vector<CellPos> targets_;
};

TEST_P(ZoomTest, ACellsCentreOpensThatCellAtEveryStep) {
  for (const int step : kZoomSteps) {
    SCOPED_TRACE("step " + std::to_string(step));
    showStep(step);
    app.newGame(app.settings);
    layTestBoard();
    int opened = 0;
    for (const CellPos target : targets_) {
      const SDL_Point centre = app.game_field->cellCentre(target.x, target.y);
      // The middle of the logical pixel, in window pixels.
      const SDL_Point at{(2 * centre.x + 1) * step / 200, (2 * centre.y + 1) * step / 200};
      push(SDL_MOUSEBUTTONDOWN, at);
      push(SDL_MOUSEBUTTONUP, at);
      EXPECT_EQ(app.game_field->cell(target.x, target.y).state, Open) << target;
      EXPECT_EQ(openCells(), ++opened) << "after " << target << ": another cell opened";
    }
  }
}

// A board in play (open cells, a flag) drawn at 1 and 3, and at 2 and 4, by the kept picture and by a
// full repaint alike. The software renderer blends a scaled copy by other arithmetic than a copy at
// its own size, and an edge pixel of an image with soft edges may come out one level apart there;
// every other renderer (and every other pixel) must match exactly.
TEST_P(ZoomTest, TheFramesAtThreeAndFourAreThoseAtOneAndTwoScaledWhole) {
  SDL_RendererInfo info{};
  ASSERT_EQ(SDL_GetRendererInfo(app.renderer, &info), 0);
  const int tolerance = (info.flags & SDL_RENDERER_SOFTWARE) != 0 ? 1 : 0;
  for (const auto& [small, large] : {std::pair{100, 300}, std::pair{200, 400}}) {
    for (const bool kept : {true, false}) {
      SCOPED_TRACE(std::to_string(large) + (kept ? " kept picture" : " full repaint"));
      app.keep_board_picture = kept;
      std::vector<Uint32> frames[2];
      int widths[2] = {0, 0};
      for (int i = 0; i < 2; ++i) {
        showStep(i == 0 ? small : large);
        app.newGame(app.settings);
        layTestBoard();
        for (const std::size_t t : {0u, 3u, 5u}) {
          click(app.game_field->cellCentre(targets_[t].x, targets_[t].y));
        }
        click(app.game_field->cellCentre(targets_[6].x, targets_[6].y), SDL_BUTTON_RIGHT);
        drain();
        app.time_digits->setValue(0);  // the clock runs on between the two frames
        frames[i] = frame(widths[i]);
      }
      const int f = large / small;
      ASSERT_EQ(widths[1], widths[0] * f);
      ASSERT_EQ(frames[1].size(), frames[0].size() * static_cast<std::size_t>(f * f));
      std::size_t differing = 0;
      for (std::size_t i = 0; i < frames[1].size(); ++i) {
        const auto x = static_cast<int>(i % static_cast<std::size_t>(widths[1]));
        const auto y = static_cast<int>(i / static_cast<std::size_t>(widths[1]));
        const Uint32 want = frames[0][static_cast<std::size_t>(y / f * widths[0] + x / f)];
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          worst = std::max(worst, std::abs(static_cast<int>((frames[1][i] >> shift) & 0xFF) -
                                           static_cast<int>((want >> shift) & 0xFF)));
        }
        if (worst > tolerance && differing++ == 0) {
          ADD_FAILURE() << "first difference at (" << x << ", " << y << ") in window pixels: " << std::hex
                        << frames[1][i] << " for " << want;
        }
      }
      EXPECT_EQ(differing, 0u);
    }
  }
}

// The 150 step shows the frame at 200 filtered down: where the frame at 200 is one flat colour (a
// logical pixel and its neighbours alike), the 150 frame shows that colour; elsewhere it blends.
TEST_P(ZoomTest, TheFrameAtOneAndAHalfIsTheFrameAtTwoSmoothedDown) {
  std::vector<Uint32> frames[2];
  int widths[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    showStep(i == 0 ? 200 : 150);
    app.newGame(app.settings);
    layTestBoard();
    click(app.game_field->cellCentre(targets_[5].x, targets_[5].y));
    drain();
    app.time_digits->setValue(0);
    frames[i] = frame(widths[i]);
  }
  const int heights[2] = {static_cast<int>(frames[0].size()) / widths[0],
                          static_cast<int>(frames[1].size()) / widths[1]};
  const auto at200 = [&](int x, int y) {
    return frames[0][static_cast<std::size_t>(y) * static_cast<std::size_t>(widths[0]) +
                     static_cast<std::size_t>(x)];
  };
  std::size_t flat = 0;
  std::size_t blended = 0;
  std::size_t differing = 0;
  // The last row is the half logical pixel that 243 x 1.5 leaves over, outside the picture.
  for (int y = 0; y < heights[1] - 1; ++y) {
    for (int x = 0; x < widths[1]; ++x) {
      const Uint32 shown = frames[1][static_cast<std::size_t>(y) * static_cast<std::size_t>(widths[1]) +
                                     static_cast<std::size_t>(x)];
      // The window pixel covers 200-frame pixels around (4x / 3, 4y / 3).
      const int cx = x * 4 / 3;
      const int cy = y * 4 / 3;
      bool same = true;
      std::vector<Uint32> around;
      for (int dy = -2; dy <= 3; ++dy) {
        for (int dx = -2; dx <= 3; ++dx) {
          const int sx = std::clamp(cx + dx, 0, widths[0] - 1);
          const int sy = std::clamp(cy + dy, 0, heights[0] - 1);
          around.push_back(at200(sx, sy));
          same = same && at200(sx, sy) == at200(cx, cy);
        }
      }
      if (same) {
        ++flat;
        if (shown != at200(cx, cy) && differing++ == 0) {
          ADD_FAILURE() << "at (" << x << ", " << y << ") the flat colour " << std::hex << at200(cx, cy)
                        << " shows as " << shown;
        }
      } else if (std::find(around.begin(), around.end(), shown) == around.end()) {
        ++blended;
      }
    }
  }
  EXPECT_EQ(differing, 0u) << "of " << flat << " pixels in flat areas";
  EXPECT_GT(flat, frames[1].size() / 4);
  EXPECT_GT(blended, 0u) << "nothing was filtered";
}

INSTANTIATE_TEST_SUITE_P(Boards, ZoomTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Hex" : "Square";
});

class ZoomKeysTest : public ZoomTest {
 protected:
  void ctrl(SDL_Keycode label) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(app.window);
    e.key.keysym.sym = label;
    e.key.keysym.mod = KMOD_LCTRL;
    app.dispatchEvent(e);
  }
  void wheel(int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(app.window);
    e.wheel.y = y;
    app.dispatchEvent(e);
  }
  int savedZoom() {
    GameSettings read;
    EXPECT_TRUE(readConfigText(test::readFile(home_.configPath()), "saved", read));
    return read.zoom;
  }
  test::ConfigHome home_;
};

TEST_P(ZoomKeysTest, CtrlPlusMinusZeroAndTheWheelStepAndAreSaved) {
  ASSERT_EQ(app.zoom, 200);  // the headless display's scale is 96 dpi, doubled by `scale`
  const struct {
    const char* what;
    std::function<void()> act;
    int step;
    int saved;
  } steps[] = {
      {"Ctrl =", [&] { ctrl(SDLK_EQUALS); }, 300, 300},
      {"Ctrl +", [&] { ctrl(SDLK_PLUS); }, 400, 400},
      {"Ctrl + at the top", [&] { ctrl(SDLK_KP_PLUS); }, 400, 400},
      {"Ctrl -", [&] { ctrl(SDLK_MINUS); }, 300, 300},
      {"Ctrl with the wheel down", [&] { wheel(-1); }, 200, 200},
      {"the wheel without Ctrl",
       [&] {
         SDL_SetModState(KMOD_NONE);
         wheel(-1);
         SDL_SetModState(KMOD_LCTRL);
       },
       200, 200},
      {"Ctrl with the wheel down", [&] { wheel(-1); }, 100, 100},
      {"Ctrl with the wheel up", [&] { wheel(1); }, 200, 200},
      {"Ctrl with the wheel up", [&] { wheel(2); }, 300, 300},
      {"Ctrl 0: the display's choice again", [&] { ctrl(SDLK_0); }, 200, 0},
      {"Ctrl with another key zooms nothing", [&] { ctrl(SDLK_n); }, 200, 0},
  };
  SDL_SetModState(KMOD_LCTRL);
  for (const auto& s : steps) {
    s.act();
    EXPECT_EQ(app.zoom, s.step) << s.what;
    EXPECT_EQ(app.shows_double, s.step == 200 || s.step == 400) << s.what;
    EXPECT_EQ(app.time_digits->is_double, app.shows_double) << s.what;
    SDL_Point window{};
    SDL_GetWindowSize(app.window, &window.x, &window.y);
    EXPECT_EQ(window.x, zoomedSize(logical_, s.step).x) << s.what;
    EXPECT_EQ(savedZoom(), s.saved) << s.what;
  }
  SDL_SetModState(KMOD_NONE);
}

INSTANTIATE_TEST_SUITE_P(Boards, ZoomKeysTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Hex" : "Square";
                         });

// Xft.dpi as xrdb writes it into the resource database.
TEST(DisplayScale, XftDpiFromTheResourceDatabase) {
  const struct {
    const char* resources;
    int percent;
  } cases[] = {
      {"Xft.dpi:\t192\n", 200},
      {"Xcursor.size:\t24\nXft.dpi:\t144\nXft.antialias:\t1\n", 150},
      {"Xft.dpi: 96", 100},
      {"Xft.dpi:\t120.5\n", 126},
      {"Xft.dpi:\t96\nXft.dpi:\t192\n", 200},  // the last one wins, as in xrdb
      {"Xft.dpiX:\t192\n", 0},
      {"*dpi:\t192\n", 0},
      {"Xft.dpi:\tlots\n", 0},
      {"Xft.dpi:\t0\n", 0},
      {"", 0},
      {nullptr, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xftDpiPercent(c.resources), c.percent) << (c.resources ? c.resources : "(none)");
  }
}

}  // namespace
}  // namespace orlvane
