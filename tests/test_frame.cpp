// The picture kept between frames: after every kind of change the window shows exactly what a full
// repaint shows, pixel for pixel; and the loop paints once per burst of events.
#include "app/game_app.h"
#include "app/mouse_state.h"
#include "field/hex_field.h"
#include "field/square_field.h"
#include "support/app_mouse.h"
#include "support/board_fixture.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orlvane {
namespace {

// A mine in each corner of the top-left block, a wall of mines down column 10 and a lone mine
// at (15, 5): lines with one, two and no mines, so the margins show counts that flags can change.
const test::BoardText kBoard = {
    "**.......*..........", "*........*..........", ".........*..........", ".........*..........",
    ".........*....*.....", ".........*..........", ".........*..........", ".........*..........",
    ".........*..........", ".........*..........",
};

// Painting only the changed areas into the window's own pixels; keeping the picture in a texture
// (what renderers that swap whole frames use); and the first again with the board's images packed
// into one texture and the count captions halved beforehand (what the accelerated renderers draw
// from), against full repaints from the images' own textures.
enum class Way { Texture, WindowPixels, PackedImages };

class FrameTest : public ::testing::TestWithParam<Way>, protected test::AppMouse {
 protected:
  void SetUp() override {
    mouse_target = &app;
    app.settings.empty_rows_option = 0;  // completed lines get the safe mark
    app.use_window_pixels = GetParam() != Way::Texture;
    GameField::pack_images_on_software = GetParam() == Way::PackedImages;
    LineCountCaptions::halve_on_software = GetParam() == Way::PackedImages;
    const SDL_Point size = logicalSize(false, 20, 10);
    ASSERT_TRUE(app.init(false, true, size.x, size.y, true));
    ASSERT_EQ(app.presenter.mode(), WindowPresenter::Mode::Surface);  // the test renderer's
    app.newGame(app.settings);
    drain();
  }
  void TearDown() override {
    app.cleanup();
    GameField::pack_images_on_software = false;
    LineCountCaptions::halve_on_software = false;
  }

  // The board drawn as text, on the application's renderer and scale, with the game's options.
  void useBoard(const test::BoardText& text) {
    app.game_field.reset();
    app.game_field = test::makeBoard(text, app.app_event_type, app.renderer);
    app.game_field->reloadImages(app.renderer, app.settings.scale);
    app.game_field->empty_rows_option = app.settings.empty_rows_option;
    app.game_field->batch = true;
    app.game_field->qmarks = true;
    app.mines_digits->setValue(app.game_field->mines_left);
  }
  SDL_Point centre(int x, int y) {
    return test::cellCentre(static_cast<const SquareGameField&>(*app.game_field), x, y);
  }

  void drain() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) app.dispatchEvent(e);
  }

  std::vector<Uint32> windowPixels() {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(app.renderer, &w, &h);
    std::vector<Uint32> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    EXPECT_EQ(SDL_RenderReadPixels(app.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0);
    width_ = w;
    return px;
  }

  // Paints with the kept picture and from scratch, and compares the two windows. The window's
  // pixels go back to the kept frame's afterwards, so that the next kept frame builds on its own.
  void expectSameAsFullRepaint(const std::string& step) {
    SCOPED_TRACE(step);
    drain();
    app.keep_board_picture = true;
    app.redraw();
    const std::vector<Uint32> kept = windowPixels();
    SDL_Surface* surface = SDL_GetWindowSurface(app.window);
    ASSERT_NE(surface, nullptr);
    const auto* bytes = static_cast<const Uint8*>(surface->pixels);
    const std::vector<Uint8> kept_surface(bytes,
                                          bytes + static_cast<std::size_t>(surface->pitch) * surface->h);
    // The reference draws every image from its own texture.
    std::vector<std::pair<Image*, std::shared_ptr<SDL_Texture>>> packs;
    for (Image* image : app.game_field->boardImages()) {
      EXPECT_EQ(image->packed != nullptr, GetParam() == Way::PackedImages) << image->name;
      if (!packs.empty()) {
        EXPECT_EQ(image->packed, packs.front().second) << "one texture for all";
      }
      packs.emplace_back(image, std::move(image->packed));
    }
    app.keep_board_picture = false;
    app.redraw();
    const std::vector<Uint32> full = windowPixels();
    for (auto& [image, pack] : packs) image->packed = std::move(pack);
    app.keep_board_picture = true;
    std::copy(kept_surface.begin(), kept_surface.end(), static_cast<Uint8*>(surface->pixels));
    ASSERT_EQ(kept.size(), full.size());
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (kept[i] != full[i] && differing++ == 0) first = i;
    }
    EXPECT_EQ(differing, 0u) << "first at (" << first % static_cast<std::size_t>(width_) << ", "
                             << first / static_cast<std::size_t>(width_) << ") in window pixels";
  }

  GameApp app{GameSettings{}};

 private:
  int width_ = 0;
};

// A whole game on the square board: press, drag, flood, marks that change and clear the margins'
// counts (and with them the safe marks), negative counts, a chord, a loss and its review both
// ways, and a new game from the face.
TEST_P(FrameTest, SquareGamePlayShowsWhatAFullRepaintShows) {
  useBoard(kBoard);
  expectSameAsFullRepaint("a fresh board");
  press(centre(5, 5));
  expectSameAsFullRepaint("a sunken cell");
  send(SDL_MOUSEMOTION, 0, centre(6, 6));
  expectSameAsFullRepaint("the press dragged to the next cell");
  release(centre(6, 6));
  expectSameAsFullRepaint("the left side flooded open");
  click(centre(15, 5), SDL_BUTTON_RIGHT);
  expectSameAsFullRepaint("a flag that completes row 5 and column 15");
  click(centre(16, 5), SDL_BUTTON_RIGHT);
  click(centre(16, 6), SDL_BUTTON_RIGHT);
  expectSameAsFullRepaint("wrong flags: negative counts");
  click(centre(16, 6), SDL_BUTTON_RIGHT);
  click(centre(16, 5), SDL_BUTTON_RIGHT);
  expectSameAsFullRepaint("flags turned into question marks");
  click(centre(16, 6), SDL_BUTTON_RIGHT);
  click(centre(16, 5), SDL_BUTTON_RIGHT);
  expectSameAsFullRepaint("question marks taken back");
  press(centre(8, 5));
  press(centre(8, 5), SDL_BUTTON_RIGHT);
  expectSameAsFullRepaint("a chord block held");
  send(SDL_MOUSEMOTION, 0, centre(9, 6));
  expectSameAsFullRepaint("the chord block moved onto the wall");
  release(centre(9, 6), SDL_BUTTON_RIGHT);
  release(centre(9, 6));
  expectSameAsFullRepaint("the chord let go");
  // A fresh board where clicks open no completed lines, so that the wall's mine can be hit.
  useBoard(kBoard);
  app.game_field->empty_rows_option = 2;
  click(centre(5, 5));
  expectSameAsFullRepaint("another board, its left side open");
  click(centre(10, 3));
  ASSERT_TRUE(app.game_field->game_over) << test::PrintedBoard{test::boardText(*app.game_field)};
  expectSameAsFullRepaint("the loss");
  const SDL_Point gear{app.settings_button->x + 6, app.settings_button->y + 6};
  click(gear);
  ASSERT_FALSE(app.game_field->game_over) << test::PrintedBoard{test::boardText(*app.game_field)};
  expectSameAsFullRepaint("the board before the losing move");
  click(gear);
  ASSERT_TRUE(app.game_field->game_over);
  expectSameAsFullRepaint("the lost board again");
  click({app.face_button->x + 12, app.face_button->y + 12});
  expectSameAsFullRepaint("a new game from the face");
}

// Settings that change how the board is drawn: level (the panel's tint), highlight, completed
// lines' safe marks, the window scale both ways, the hexagonal board and a new size.
TEST_P(FrameTest, SettingsChangesShowWhatAFullRepaintShows) {
  useBoard(kBoard);
  click(centre(5, 5));
  click(centre(15, 5), SDL_BUTTON_RIGHT);
  expectSameAsFullRepaint("a game under way");
  GameSettings next = app.settings;
  next.empty_rows_option = 2;
  app.applySettings(next);
  expectSameAsFullRepaint("safe marks switched off");
  for (const bool blue : {false, true}) {  // one of the two is a change
    next.blue = blue;
    app.applySettings(next);
    expectSameAsFullRepaint(blue ? "the highlighted closed-cell image" : "the plain closed-cell image");
  }
  next.scale = false;
  app.applySettings(next);
  expectSameAsFullRepaint("single scale");
  click(centre(15, 5), SDL_BUTTON_RIGHT);
  expectSameAsFullRepaint("a mark at single scale");
  next.scale = true;
  app.applySettings(next);
  expectSameAsFullRepaint("double scale again");
  next.level = 2;
  app.applySettings(next);
  expectSameAsFullRepaint("a new game at another level");

  next.hex = true;
  app.applySettings(next);
  ASSERT_FALSE(app.game_field->isSquareBoard());
  expectSameAsFullRepaint("the hexagonal board");
  const auto& hex = static_cast<const HexGameField&>(*app.game_field);
  const SDL_Rect cell = hex.closedRect(4, 4);
  const SDL_Point inside{cell.x + 10, cell.y + 9};
  press(inside);
  expectSameAsFullRepaint("a sunken hexagon");
  release(inside);
  expectSameAsFullRepaint("the first opening on the hexagonal board");
  const SDL_Rect other = hex.closedRect(hex.columnsOnBoard(), hex.rows);
  click({other.x + 10, other.y + 9}, SDL_BUTTON_RIGHT);
  expectSameAsFullRepaint("a flag in the hexagonal board's corner");

  next.hex = false;
  next.width = 30;
  next.height = 16;
  app.applySettings(next);
  expectSameAsFullRepaint("a larger square board");
}

// One turn of the loop handles a press, the state change it queues and a motion behind them, and
// paints once.
TEST_P(FrameTest, OneBurstOfEventsMakesOneFrame) {
  useBoard(kBoard);
  app.needs_redraw = false;
  const std::uint64_t before = app.frames_presented;
  setHeld(SDL_BUTTON(SDL_BUTTON_LEFT));
  for (auto [type, at] : {std::pair<Uint32, SDL_Point>{SDL_MOUSEBUTTONDOWN, centre(5, 5)},
                          std::pair<Uint32, SDL_Point>{SDL_MOUSEMOTION, centre(6, 5)}}) {
    // Queued events are in window pixels: the renderer scales them to logical ones as they enter.
    at = {2 * at.x, 2 * at.y};
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(app.window);
      e.motion.x = at.x;
      e.motion.y = at.y;
    } else {
      e.button.windowID = SDL_GetWindowID(app.window);
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = at.x;
      e.button.y = at.y;
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  app.handleEventBurst();
  EXPECT_EQ(app.frames_presented, before + 1);
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
  EXPECT_EQ(app.face_button->face_state, Pressing);  // the queued state change was handled too
  EXPECT_EQ(app.game_field->pressed_x, 6);
  EXPECT_FALSE(app.needs_redraw);
}

// The sound device is closed while nothing plays, opened to play at the volume in force, and
// closed again when the sound has ended, by the sound thread alone: the main thread is not woken.
TEST_P(FrameTest, TheSoundDeviceIsOpenOnlyWhileASoundPlays) {
  pushAppEvent(app.app_event_type, Tick);
  app.handleEventBurst();
  waitForSoundThread();
  EXPECT_FALSE(soundDeviceOpen());

  app.settings.sound = 9;
  pushAppEvent(app.app_event_type, PlaySuccessSound);
  app.handleEventBurst();
  waitForSoundThread();
  EXPECT_TRUE(soundDeviceOpen());
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(Mix_VolumeChunk(app.success_sound->chunk, -1), 9);

  const Uint32 deadline = SDL_GetTicks() + 10000;
  while (soundDeviceOpen() && SDL_GetTicks() < deadline) {
    SDL_Delay(20);
  }
  EXPECT_FALSE(soundDeviceOpen());
  SDL_PumpEvents();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
}

// Where the window keeps its pixels, a tick of the clock repaints and shows the time counter alone,
// and a press the cell and the face.
class AreaFrameTest : public FrameTest {};
TEST_P(AreaFrameTest, SmallChangesShowOnlyTheirAreas) {
  useBoard(kBoard);
  app.redraw();
  auto covers = [](const std::vector<SDL_Rect>& shown, SDL_Rect r) {
    r = {2 * r.x, 2 * r.y, 2 * r.w, 2 * r.h};  // double scale
    int area = 0;
    for (const SDL_Rect& s : shown) {
      SDL_Rect common{};
      if (SDL_IntersectRect(&s, &r, &common)) area += common.w * common.h;
    }
    return area >= r.w * r.h;
  };
  auto total = [](const std::vector<SDL_Rect>& shown) {
    int area = 0;
    for (const SDL_Rect& s : shown) area += s.w * s.h;
    return area;
  };
  app.time_digits->setValue(7);
  app.redraw();
  const std::vector<SDL_Rect> tick = app.presenter.last_presented;
  EXPECT_TRUE(covers(tick, app.time_digits->bounds()));
  EXPECT_LE(total(tick), 2 * 2 * 2 * 48 * 30);  // the counter's old and new rectangles at most

  press(centre(5, 5));
  drain();
  app.redraw();
  const std::vector<SDL_Rect> pressed = app.presenter.last_presented;
  const auto& field = static_cast<const SquareGameField&>(*app.game_field);
  EXPECT_TRUE(covers(pressed, {field.origin_x + 16 * 4, field.origin_y + 16 * 4, 16, 16}));
  EXPECT_TRUE(covers(pressed, {app.face_button->x, app.face_button->y, 24, 24}));
  EXPECT_LT(total(pressed), 2 * 2 * 2 * (20 * 18 + 28 * 28));
  expectSameAsFullRepaint("after the small frames");
}

// A lost game with every look a cell has: numbers, a blast, mines, flags right and wrong, question
// marks, safe marks (column 14's one mine is flagged), and margins with counts of one and two digits,
// a red one above column 6 and a black negative one beside row 6.
const test::BoardText kLostBoard = {
    "oo*..x****!**F*.*.**", "o**..x.........*....", "ooo.......B.........", "..........o.*.......",
    ".....?....o.........", "*....x...xx.........", "..*.................", "........*...........",
    "....*...........*...", "*..................*",
};

// Clip rectangles that stop part-way through `r`: each one-pixel column and row across it, from a
// pixel before it to a pixel after, and `r` less one pixel on the left and top and two on the
// right and bottom.
std::vector<SDL_Rect> cutsAcross(const SDL_Rect& r) {
  std::vector<SDL_Rect> cuts;
  for (int i = -1; i <= r.w; ++i) cuts.push_back({r.x + i, r.y - 1, 1, r.h + 2});
  for (int j = -1; j <= r.h; ++j) cuts.push_back({r.x - 1, r.y + j, r.w + 2, 1});
  cuts.push_back({r.x + 1, r.y + 1, r.w - 3, r.h - 3});
  return cuts;
}

// The painter on its own: rectangles that cut captions and cells at every offset, painted over a
// whole repaint, each into the window's pixels as the kept picture's repaints are.
class ClipFrameTest : public FrameTest {
 protected:
  // Repaints every rectangle of `cuts` over a whole repaint; no pixel may change. The window's
  // surface is read straight, since the software renderer paints into it.
  void expectCutsPaintTheWholeRepaint(const std::string& what, const std::vector<SDL_Rect>& cuts) {
    SCOPED_TRACE(what);
    app.keep_board_picture = false;
    app.redraw();
    SDL_Surface* surface = SDL_GetWindowSurface(app.window);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->format->BytesPerPixel, 4);
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    const auto stride = static_cast<std::size_t>(surface->pitch / 4);
    const std::vector<Uint32> whole(pixels, pixels + stride * static_cast<std::size_t>(surface->h));
    const SDL_Rect window{0, 0, surface->w, surface->h};
    const int f = app.shows_double ? 2 : 1;
    std::size_t differing = 0;
    for (const SDL_Rect& cut : cuts) {
      BoardLayer::repaint(app.renderer, *app.game_field, cut);
      SDL_RenderSetClipRect(app.renderer, nullptr);
      SDL_RenderFlush(app.renderer);
      SDL_Rect in_window{};
      const SDL_Rect scaled{cut.x * f, cut.y * f, cut.w * f, cut.h * f};
      if (SDL_IntersectRect(&scaled, &window, &in_window) == SDL_FALSE) continue;
      for (int y = in_window.y; y < in_window.y + in_window.h; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * stride;
        const auto from = static_cast<std::size_t>(in_window.x);
        const auto to = from + static_cast<std::size_t>(in_window.w);
        const auto at = std::mismatch(pixels + row + from, pixels + row + to, whole.begin() + row + from);
        if (at.first != pixels + row + to) {
          if (differing++ < 3) {
            ADD_FAILURE() << "the cut {" << cut.x << ", " << cut.y << ", " << cut.w << ", " << cut.h
                          << "} differs first at (" << at.first - (pixels + row) << ", " << y
                          << ") in window pixels";
          }
          // The next cut starts from the whole repaint again.
          std::copy(whole.begin(), whole.end(), pixels);
          break;
        }
      }
    }
    EXPECT_EQ(differing, 0u) << "of " << cuts.size() << " cuts";
  }
};

TEST_P(ClipFrameTest, RepaintsCutThroughCaptionsAndCellsMatchAWholeRepaint) {
  for (const bool scale : {false, true}) {
    GameSettings next = app.settings;
    next.scale = scale;
    next.hex = false;
    app.applySettings(next);
    ASSERT_EQ(app.shows_double, scale);
    useBoard(kLostBoard);
    app.game_field->game_over = true;
    auto& square = static_cast<SquareGameField&>(*app.game_field);
    std::vector<int> column_left;
    std::vector<int> row_left;
    square.lineCounts(column_left, row_left);
    std::vector<SDL_Rect> cuts;
    int counts = 0;
    int captions = 0;
    for (const bool column : {true, false}) {
      const std::vector<int>& left = column ? column_left : row_left;
      for (std::size_t i = 1; i < left.size(); ++i) {
        counts += left[i] != 0 ? 1 : 0;
        const SDL_Rect area = square.lineCountArea(app.renderer, column, static_cast<int>(i), left[i]);
        if (!SDL_RectEmpty(&area)) {
          ++captions;
          const std::vector<SDL_Rect> across = cutsAcross(area);
          cuts.insert(cuts.end(), across.begin(), across.end());
        }
      }
    }
    ASSERT_GT(counts, 0);
    ASSERT_EQ(captions, counts) << "a caption without its picture";
    expectCutsPaintTheWholeRepaint(scale ? "the captions at double scale" : "the captions at single scale",
                                   cuts);
    cuts.clear();
    // The blast, a wrong flag, a mine, a safe-marked cell, a number beside the margins, the corner.
    for (const CellPos& p :
         {CellPos{11, 3}, CellPos{6, 1}, CellPos{13, 4}, CellPos{14, 5}, CellPos{1, 2}, CellPos{20, 10}}) {
      const std::vector<SDL_Rect> across =
          cutsAcross({square.origin_x + 16 * (p.x - 1) - 2, square.origin_y + 16 * (p.y - 1) - 1, 20, 18});
      cuts.insert(cuts.end(), across.begin(), across.end());
    }
    expectCutsPaintTheWholeRepaint(scale ? "square cells at double scale" : "square cells at single scale",
                                   cuts);

    next.hex = true;
    app.applySettings(next);
    auto& hex = static_cast<HexGameField&>(*app.game_field);
    // Uncovered cells along the bottom and the right show the outline; then the game is lost.
    for (int x = 1; x <= hex.columnsOnBoard(); ++x) {
      for (int y = 1; y <= hex.rows; ++y) {
        if (hex.isInside(x, y) && (x >= hex.columnsOnBoard() - 3 || y >= hex.rows - 2)) {
          hex.cell(x, y).state = hex.cell(x, y).has_mine ? Flagged : Open;
        }
      }
    }
    hex.cell(2, 3).state = hex.cell(2, 3).has_mine ? Open : Flagged;
    hex.game_over = true;
    cuts.clear();
    for (const CellPos& p : {CellPos{2, 3}, CellPos{3, 3}, CellPos{hex.columnsOnBoard(), hex.rows - 1},
                             CellPos{hex.columnsOnBoard() - 1, hex.rows}, CellPos{5, hex.rows - 1}}) {
      ASSERT_TRUE(hex.isInside(p.x, p.y)) << p;
      const std::vector<SDL_Rect> across = cutsAcross(hex.openRect(p.x, p.y));
      cuts.insert(cuts.end(), across.begin(), across.end());
    }
    expectCutsPaintTheWholeRepaint(scale ? "hexagons at double scale" : "hexagons at single scale", cuts);
  }
}

// Areas that overlap or touch become one (also through a chain); separate ones and their order stay.
TEST(MergeTouchingAreas, JoinsNeighboursAndKeepsTheRest) {
  struct Case {
    const char* what;
    std::vector<SDL_Rect> in, out;
  };
  const Case cases[] = {
      {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},
      {"side by side", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 20, 10}}},
      {"a pixel apart", {{0, 0, 10, 10}, {11, 0, 10, 10}}, {{0, 0, 10, 10}, {11, 0, 10, 10}}},
      {"a chain", {{0, 0, 4, 4}, {20, 0, 4, 4}, {4, 0, 16, 2}}, {{0, 0, 24, 4}}},
      {"empty ones dropped", {{0, 0, 0, 5}, {3, 3, 2, 2}, {9, 9, 4, 0}}, {{3, 3, 2, 2}}},
  };
  for (const Case& c : cases) {
    std::vector<SDL_Rect> areas = c.in;
    mergeTouchingAreas(areas);
    ASSERT_EQ(areas.size(), c.out.size()) << c.what;
    for (std::size_t i = 0; i < areas.size(); ++i) {
      EXPECT_TRUE(SDL_RectEquals(&areas[i], &c.out[i])) << c.what << " #" << i;
    }
  }
}

std::string wayName(const ::testing::TestParamInfo<Way>& info) {
  switch (info.param) {
    case Way::Texture:
      return "Texture";
    case Way::WindowPixels:
      return "WindowPixels";
    case Way::PackedImages:
      return "PackedImages";
  }
  return "";
}

INSTANTIATE_TEST_SUITE_P(Ways, FrameTest,
                         ::testing::Values(Way::Texture, Way::WindowPixels, Way::PackedImages), wayName);
INSTANTIATE_TEST_SUITE_P(WindowPixels, AreaFrameTest, ::testing::Values(Way::WindowPixels));
INSTANTIATE_TEST_SUITE_P(Ways, ClipFrameTest, ::testing::Values(Way::WindowPixels, Way::PackedImages),
                         wayName);

}  // namespace
}  // namespace orlvane
