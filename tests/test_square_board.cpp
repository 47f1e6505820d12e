// The square board's geometry and its drawing, checked pixel by pixel against the decoded assets.
#include "field/square_field.h"
#include "support/board_fixture.h"
#include "support/sdl_env.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace orlvane::test {
namespace {

// The window size that gives the asked-for grid: 16 pixels per cell, plus 40 across and 83 down
// for the frame. For example, 12 x 10 gives 232 x 243, the first case of
// SizeAndOriginFollowTheWindow.
std::unique_ptr<SquareGameField> boardOfSize(int columns, int rows) {
  return std::make_unique<SquareGameField>(16 * columns + 40, 16 * rows + 83, 0, nullptr, false);
}

TEST(SquareLayout, SizeAndOriginFollowTheWindow) {
  struct Case {
    int width, height, columns, rows;
  };
  // Each size is exactly 16 per cell plus the frame (808 = 48 * 16 + 40, 723 = 40 * 16 + 83), so
  // the counts are exact and the origin stays at (27, 70) for every size.
  const Case cases[] = {{232, 243, 12, 10}, {360, 243, 20, 10}, {808, 723, 48, 40}};
  for (const Case& c : cases) {
    SquareGameField field(c.width, c.height, 0, nullptr, false);
    EXPECT_EQ(field.columns, c.columns) << c.width;
    EXPECT_EQ(field.rows, c.rows) << c.height;
    EXPECT_EQ(field.cell_count, c.columns * c.rows);
    EXPECT_EQ(field.origin_x, 27);
    EXPECT_EQ(field.origin_y, 70);
    // Cells run from 1 to columns and from 1 to rows; the checks on either side of both ends pin
    // that range.
    EXPECT_TRUE(field.isInside(c.columns, c.rows));
    EXPECT_FALSE(field.isInside(c.columns + 1, c.rows));
    EXPECT_FALSE(field.isInside(c.columns, c.rows + 1));
    EXPECT_FALSE(field.isInside(0, 1));
    EXPECT_FALSE(field.isInside(1, 0));
  }
}

TEST(SquareLayout, PixelToCellMeasuresFromThePanelCorner) {
  struct Case {
    int window_x, window_y, x, y;
  };
  // Cells are 16 pixels wide from the origin (27, 70), and the division rounds down, not towards
  // zero. Window x 10 is 17 pixels left of the origin, so it lands one cell before column 0, in
  // column -1. Window (219, 230) is 192 and 160 pixels in, which gives (13, 11), just past the 12
  // x 10 board.
  const Case cases[] = {
      {27, 70, 1, 1},     {42, 85, 1, 1},     {43, 70, 2, 1},  {26, 70, 0, 1}, {27, 69, 1, 0},
      {218, 229, 12, 10}, {219, 230, 13, 11}, {10, 70, -1, 1}, {0, 0, -1, -4},
  };
  auto field = boardOfSize(12, 10);
  for (const Case& c : cases) {
    // The 99s make a call that leaves x or y untouched fail the comparison.
    int x = 99;
    int y = 99;
    // pixelToCell takes coordinates relative to the panel corner, so the window point is shifted
    // by it first.
    field->pixelToCell(c.window_x - kBoardPanelCorner.x, c.window_y - kBoardPanelCorner.y, x, y);
    EXPECT_EQ((CellPos{x, y}), (CellPos{c.x, c.y})) << "window point " << c.window_x << "," << c.window_y;
  }
}

class SquareDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = std::make_unique<HeadlessRenderer>(400, 400);
    ASSERT_NE(screen_->renderer(), nullptr);
    ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0) << IMG_GetError();
  }
  // The images hold textures made on this renderer, so they are released before the renderer is
  // reset, and both go before IMG_Quit.
  void TearDown() override {
    images_.clear();
    screen_.reset();
    IMG_Quit();
  }

  SDL_Renderer* renderer() const { return screen_->renderer(); }

  void clear() const {
    // Both the drawn and the expected picture start from this same background, so any pixel that
    // one side leaves undrawn still compares equal.
    SDL_SetRenderDrawColor(renderer(), 30, 60, 90, 255);
    SDL_RenderClear(renderer());
  }

  // The asset decoded on its own at single scale, as the expected picture is drawn from it.
  Image& image(const std::string& name) {
    // Each asset is decoded once per test and cached by name, so the expected picture reuses the
    // same texture.
    auto& slot = images_[name];
    if (!slot) {
      slot = std::make_unique<Image>(renderer(), name, false);
      EXPECT_NE(slot->texture, nullptr) << name << " did not load; the comparison would prove nothing";
    }
    return *slot;
  }

  std::unique_ptr<HeadlessRenderer> screen_;
  std::map<std::string, std::unique_ptr<Image>> images_;
};

// One image of a cell's expected picture, placed relative to the cell's top-left pixel.
struct Layer {
  std::string name;
  SDL_Rect at;
};
Layer whole(const std::string& name) {
  // whole covers the 16 x 16 cell. symbol reaches 2 pixels past the left and right sides and 1
  // past the top and bottom. A digit is 11 x 10 at (3, 3), the single-scale digit size checked in
  // ReloadingFollowsTheScale.
  return {name, {0, 0, 16, 16}};
}
Layer symbol(const std::string& name) {
  return {name, {-2, -1, 20, 18}};
}  // mine, wrong flag
Layer mark(const std::string& name) {
  return {name, {4, 3, 8, 10}};
}  // flag, question mark
Layer digit(int n) {
  return {"digit" + std::to_string(n) + ".png", {3, 3, 11, 10}};
}
using Layers = std::vector<Layer>;

const char* const kClosed = "closed_square.png";
const char* const kOpened = "opened_square.png";

// A board, an optional hook run after the images are loaded, the layers of each listed cell, and
// the image for all the other cells.
struct Scene {
  std::string name;
  BoardText board;
  std::function<void(SquareGameField&, SDL_Renderer*)> setup;
  std::map<CellPos, Layers> cells;  // every other cell is drawn as `plain`
  std::string plain = kClosed;
};

class SquareScenes : public SquareDrawing {
 protected:
  // Draws the board with drawBoard, then the expected picture (the scene's layers in the board's
  // drawing order, edges over the last row and column) on the cleared screen, and lists the cells
  // whose pixels differ. The compared area reaches one pixel past the cells, where the edges end.
  void expectScene(const Scene& scene) {
    // Every failure inside this call is reported with the scene's name and its board.
    SCOPED_TRACE(testing::Message() << scene.name << PrintedBoard{scene.board});
    auto field = makeBoard(scene.board, 0, renderer());
    field->reloadImages(renderer(), false);
    // Set before the hook, so a scene's hook can still change it. Under option 2,
    // CompletedLinesShowTheSafeMarkOnlyUnderOptionZero shows that completed rows stay plain.
    field->empty_rows_option = 2;
    if (scene.setup) scene.setup(*field, renderer());
    // One pixel past the last column and row, because the 17 x 17 edge images overhang the cells
    // by one pixel.
    const SDL_Rect area{field->origin_x, field->origin_y, 16 * field->columns + 1, 16 * field->rows + 1};
    const SDL_Rect clip{0, 0, 400, 400};

    clear();
    field->drawBoard(renderer(), &clip);
    const std::vector<Uint32> actual = screen_->readPixels(&area);

    clear();
    for (int y = 1; y <= field->rows; ++y) {
      for (int x = 1; x <= field->columns; ++x) {
        const SDL_Rect r{field->origin_x + 16 * (x - 1), field->origin_y + 16 * (y - 1), 16, 16};
        const auto listed = scene.cells.find(CellPos{x, y});
        const Layers layers = listed != scene.cells.end() ? listed->second : Layers{whole(scene.plain)};
        for (const Layer& layer : layers) {
          draw(layer.name, SDL_Rect{r.x + layer.at.x, r.y + layer.at.y, layer.at.w, layer.at.h});
        }
        // The edges are drawn right after that cell's own layers, so the overhang can be covered
        // by a later cell's layers, just as the board's order would leave it.
        if (y == field->rows) draw("bottom_square.png", SDL_Rect{r.x, r.y, 17, 17});
        if (x == field->columns) draw("right_square.png", SDL_Rect{r.x, r.y, 17, 17});
      }
    }
    const std::vector<Uint32> expected = screen_->readPixels(&area);

    ASSERT_EQ(actual.size(), expected.size());
    std::set<CellPos> differing;
    for (std::size_t i = 0; i < actual.size(); ++i) {
      if (actual[i] != expected[i]) {
        // The row-major pixel index becomes a cell, and the clamp folds the extra pixel row and
        // column into the last cell. With 7 columns, area.w is 113, and px 112 gives 112 / 16 = 7,
        // clamped to 6, so column 7.
        const int px = static_cast<int>(i) % area.w;
        const int py = static_cast<int>(i) / area.w;
        differing.insert(
            CellPos{std::min(px / 16, field->columns - 1) + 1, std::min(py / 16, field->rows - 1) + 1});
      }
    }
    EXPECT_EQ(differing, std::set<CellPos>{}) << "cells drawn differently" << PrintedBoard{boardText(*field)};
  }

  void draw(const std::string& name, const SDL_Rect& dst) {
    // A null source rectangle stretches the whole texture over dst, as the layer sizes expect.
    SDL_RenderCopy(renderer(), image(name).texture, nullptr, &dst);
  }
};

TEST_F(SquareScenes, EveryCellStateDrawsItsImages) {
  const Scene scenes[] = {
      {"left button held on (1, 1); a pressed cell without a chord is not sunken",
       {".x?*...", "*......", "1.0....", ".......", "......."},
       [](SquareGameField& f, SDL_Renderer*) {
         // Only the held cell (1, 1) draws opened. (5, 3) carries the pressed flag, but with no
         // chord pending it is not listed, so it draws closed.
         f.left_press_pending = true;
         f.pressed_x = 1;
         f.pressed_y = 1;
         f.cell(5, 3).pressed = true;
       },
       {{{1, 1}, {whole(kOpened)}},
        {{2, 1}, {whole(kClosed), mark("flag.png")}},
        {{3, 1}, {whole(kClosed), mark("qmark.png")}},
        {{1, 3}, {whole(kOpened), digit(1)}},
        {{3, 3}, {whole(kOpened)}}}},
      {"chord held on (3, 3): covered cells sink, marked ones do not",
       {".......", ".x?....", "..1....", ".*.....", "......."},
       [](SquareGameField& f, SDL_Renderer*) {
         // The highlight opens the look of (3, 3) and its covered, unmarked neighbours, including
         // the mine at (2, 4). The flag and the question mark keep the closed image under their
         // marks.
         f.chord_press_pending = true;
         f.setChordHighlight(3, 3);
       },
       {{{2, 2}, {whole(kClosed), mark("flag.png")}},
        {{3, 2}, {whole(kClosed), mark("qmark.png")}},
        {{4, 2}, {whole(kOpened)}},
        {{2, 3}, {whole(kOpened)}},
        {{3, 3}, {whole(kOpened), digit(1)}},
        {{4, 3}, {whole(kOpened)}},
        {{2, 4}, {whole(kOpened)}},
        {{3, 4}, {whole(kOpened)}},
        {{4, 4}, {whole(kOpened)}}}},
      {"after a loss",
       {"*.!.F..", ".......", "x.B.?..", ".......", "......."},
       [](SquareGameField& f, SDL_Renderer*) { f.game_over = true; },
       {{{1, 1}, {whole(kOpened), symbol("bomb.png")}},
        {{3, 1}, {whole(kOpened), symbol("bomb.png")}},
        {{5, 1}, {whole(kClosed), mark("flag.png")}},
        {{1, 3}, {whole(kOpened), symbol("error.png")}},
        {{3, 3}, {whole("blast_square.png"), symbol("bomb.png")}},
        {{5, 3}, {whole(kClosed), mark("qmark.png")}}}},
  };
  for (const Scene& scene : scenes) {
    expectScene(scene);
  }
}

TEST_F(SquareScenes, CompletedLinesShowTheSafeMarkOnlyUnderOptionZero) {
  // Row 1 holds no mines, so it is completed from the start; every column has a mine below it.
  const BoardText board{".?.....", "*...*..", ".*...*.", "..*...*", "...*..."};
  std::map<CellPos, Layers> safe_row;
  for (int x = 1; x <= 7; ++x) {
    // All seven cells of row 1 take the green closed image. (2, 1) then adds its question mark on
    // top.
    safe_row[CellPos{x, 1}] = {whole("closed_square_green.png")};
  }
  safe_row[CellPos{2, 1}].push_back(mark("qmark.png"));
  const Scene marked{"option 0", board, [](SquareGameField& f, SDL_Renderer*) { f.empty_rows_option = 0; },
                     safe_row};
  expectScene(marked);

  Scene blue = marked;
  blue.name = "option 0, highlighted closed cells";
  // The blue image replaces only the plain closed cells. The listed cells of row 1 still expect
  // the green one.
  blue.setup = [](SquareGameField& f, SDL_Renderer* r) {
    f.empty_rows_option = 0;
    f.loadClosedCellImage(r, true);
    f.reloadImages(r, false);
  };
  blue.plain = "closed_square_blue.png";
  expectScene(blue);

  // Under options 1 and 2, row 1 is drawn like any other closed row.
  for (const int option : {1, 2}) {
    Scene unmarked{"option " + std::to_string(option),
                   board,
                   [option](SquareGameField& f, SDL_Renderer*) { f.empty_rows_option = option; },
                   {{{2, 1}, {whole(kClosed), mark("qmark.png")}}}};
    expectScene(unmarked);
  }
}

TEST_F(SquareScenes, EachNumberShowsItsDigit) {
  const CellPos ring[] = {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}};
  for (int n = 1; n <= 8; ++n) {
    BoardText board{"....", ".o..", "....", "...."};
    // The first n cells of the ring around (2, 2) become mines. For n = 3 that is the whole top
    // row, so the open cell at (2, 2) must show digit 3.
    for (int i = 0; i < n; ++i) {
      board[static_cast<std::size_t>(ring[i].y - 1)][static_cast<std::size_t>(ring[i].x - 1)] = '*';
    }
    expectScene(
        Scene{std::to_string(n) + " mines around", board, nullptr, {{{2, 2}, {whole(kOpened), digit(n)}}}});
  }
}

TEST_F(SquareDrawing, ReloadingFollowsTheScale) {
  auto field = makeBoard({"...", "..."}, 0, renderer());
  // The pointers are taken once and read after every reload, so the test relies on reloadImages
  // refilling these same Image objects.
  const Image* const with_double[] = {field->bomb_image.get(),   field->flag_image.get(),
                                      field->qmark_image.get(),  field->error_image.get(),
                                      field->closed_image.get(), field->closed_safe_image.get()};
  const Image* const single_only[] = {field->opened_image.get(), field->blast_image.get(),
                                      field->bottom_edge_image.get(), field->right_edge_image.get()};
  for (const bool scale2x : {false, true}) {
    SCOPED_TRACE(testing::Message() << "double scale " << scale2x);
    field->reloadImages(renderer(), scale2x);
    for (const Image* img : with_double) {
      ASSERT_NE(img, nullptr);
      EXPECT_EQ(img->is_double, scale2x) << img->name;
      EXPECT_NE(img->texture, nullptr) << img->name;
    }
    for (const Image* img : single_only) {
      ASSERT_NE(img, nullptr);
      EXPECT_FALSE(img->is_double) << img->name;  // no "@2x" file: the single one serves both
      EXPECT_NE(img->texture, nullptr) << img->name;
    }
    for (const auto& d : field->digit_images) {
      ASSERT_NE(d, nullptr);
      // A doubled digit is exactly twice the single size, 22 x 20 against 11 x 10.
      EXPECT_EQ(d->width, scale2x ? 22 : 11) << d->name;
      EXPECT_EQ(d->height, scale2x ? 20 : 10) << d->name;
    }
  }
}

TEST_F(SquareDrawing, FrameTintsThePanelByLevel) {
  struct Case {
    int level;
    SDL_Color colour;
  };
  // Other levels leave the white of the last bevel in the brush, unblended.
  const Case cases[] = {
      {0, {0, 255, 0, 127}}, {1, {0, 81, 116, 127}}, {2, {128, 0, 64, 127}}, {3, {255, 255, 255, 255}}};
  // This matches the window of boardOfSize(12, 10), so the panel sits at the pixels checked below.
  HeadlessRenderer window(232, 243);
  ASSERT_NE(window.renderer(), nullptr);
  auto field = boardOfSize(12, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    field->level = c.level;
    SDL_SetRenderDrawColor(window.renderer(), 192, 192, 192, 255);
    SDL_RenderClear(window.renderer());
    field->drawFrame(window.renderer());
    const std::vector<Uint32> px = window.readPixels();
    auto at = [&](int x, int y) { return pixelAt(px, 232, x, y); };
    // Red, green and blue are read at bit shifts 16, 8 and 0 of each pixel, and a difference of 1
    // is allowed for rounding in the blend.
    auto channel = [](Uint32 p, int shift) { return static_cast<int>((p >> shift) & 0xff); };
    const double a = c.colour.a / 255.0;
    const int expected[3] = {static_cast<int>(c.colour.r * a + 192 * (1 - a) + 0.5),
                             static_cast<int>(c.colour.g * a + 192 * (1 - a) + 0.5),
                             static_cast<int>(c.colour.b * a + 192 * (1 - a) + 0.5)};
    int wrong = 0;
    // The panel spans x 12 to 220 and y 55 to 231. The bevel checks that follow sit one pixel
    // outside it on each side.
    for (int y = 55; y < 55 + 177; ++y) {
      for (int x = 12; x < 12 + 209; ++x) {
        const Uint32 p = at(x, y);
        if (std::abs(channel(p, 16) - expected[0]) > 1 || std::abs(channel(p, 8) - expected[1]) > 1 ||
            std::abs(channel(p, 0) - expected[2]) > 1) {
          ++wrong;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "panel pixels off the tint; (12,55) is " << std::hex << at(12, 55);
    // Just outside the panel: the sunken bevel, grey on the left and top, white right and below.
    EXPECT_EQ(at(11, 100) & 0xffffff, 0x707070u);
    EXPECT_EQ(at(100, 54) & 0xffffff, 0x707070u);
    EXPECT_EQ(at(221, 100) & 0xffffff, 0xffffffu);
    EXPECT_EQ(at(100, 232) & 0xffffff, 0xffffffu);
    // The raised outer border and the header panel.
    EXPECT_EQ(at(0, 100) & 0xffffff, 0xffffffu);
    EXPECT_EQ(at(9, 30) & 0xffffff, 0x707070u);
    EXPECT_EQ(at(100, 46) & 0xffffff, 0xffffffu);
  }
}

TEST_F(SquareDrawing, CellsOffTheBoardDrawNothing) {
  auto field = makeBoard({"*.", ".."}, 0, renderer());
  field->reloadImages(renderer(), false);
  const SDL_Rect clip{0, 0, 400, 400};
  clear();
  const std::vector<Uint32> before = screen_->readPixels();
  // The list covers positions just past each side and one far outside. After each one the whole
  // screen must still match the cleared picture.
  for (const CellPos& p : {CellPos{0, 1}, CellPos{3, 1}, CellPos{1, 0}, CellPos{1, 3}, CellPos{-5, -5}}) {
    field->drawCell(renderer(), p.x, p.y, &clip, false);
    EXPECT_TRUE(screen_->readPixels() == before) << p;
  }
}

TEST(SquareDrawingWithoutRenderer, DrawsNothingAndLoadsNothing) {
  auto field = makeBoard({"*.", ".."});
  EXPECT_EQ(field->bomb_image, nullptr);
  EXPECT_EQ(field->closed_image, nullptr);
  const SDL_Rect clip{0, 0, 100, 100};
  // With a null renderer, every drawing and loading call must return without touching the board,
  // which still reads as it was made.
  field->drawFrame(nullptr);
  field->drawBoard(nullptr, &clip);
  field->drawCell(nullptr, 1, 1, &clip, false);
  field->reloadImages(nullptr, true);
  EXPECT_EQ(boardText(*field), (BoardText{"*.", ".."}));
}

}  // namespace
}  // namespace orlvane::test
