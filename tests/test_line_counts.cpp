// The square board's row and column mine counts, read back as pixels and compared with the same
// captions drawn on their own.
#include "field/square_field.h"
#include "gfx/assets.h"
#include "gfx/font.h"
#include "support/board_fixture.h"
#include "support/log_capture.h"
#include "support/sdl_env.h"
#include "ui/widgets.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace orlvane::test {
namespace {

constexpr SDL_Color kRed{192, 0, 0, 0};
constexpr SDL_Color kBlack{0, 0, 0, 0};
constexpr Uint32 kOpaqueBlack = 0xFF000000;
constexpr Uint32 kOpaqueRed = 0xFFC00000;

// What a line shows: its count and whether it is drawn red; count 0 means nothing.
struct Caption {
  int count = 0;
  bool red = false;
};

class LineCounts : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("ASSET_PREFIX");
    ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0) << IMG_GetError();
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  }
  void TearDown() override {
    TTF_Quit();
    IMG_Quit();
  }

  // A screen for a board of the text's size at the given window scale, as the game sets it up.
  void openScreen(const BoardText& board, int scale) {
    width_ = 16 * static_cast<int>(board[0].size()) + 40;
    height_ = 16 * static_cast<int>(board.size()) + 83;
    scale_ = scale;
    screen_ = std::make_unique<HeadlessRenderer>(width_ * scale, height_ * scale);
    ASSERT_NE(screen_->renderer(), nullptr);
    SDL_RenderSetLogicalSize(screen_->renderer(), width_, height_);
  }

  // The field's cells (and counts when `counts`) on a flat background.
  void paint(SquareGameField& field, bool counts) {
    SDL_SetRenderDrawColor(screen_->renderer(), 30, 60, 90, 255);
    SDL_RenderClear(screen_->renderer());
    field.show_line_counts = counts;
    const SDL_Rect clip{0, 0, width_ * scale_, height_ * scale_};
    field.drawBoard(screen_->renderer(), &clip);
    field.show_line_counts = true;
  }

  // The margins: the strip above the cells and the one left of them, in window pixels.
  std::vector<Uint32> margins(int columns, int rows) const {
    const SDL_Rect top{27 * scale_, 55 * scale_, 16 * columns * scale_, 15 * scale_};
    const SDL_Rect left{12 * scale_, 70 * scale_, 15 * scale_, 16 * rows * scale_};
    std::vector<Uint32> pixels = screen_->readPixels(&top);
    const std::vector<Uint32> more = screen_->readPixels(&left);
    pixels.insert(pixels.end(), more.begin(), more.end());
    return pixels;
  }

  // Draws the board without counts, then the expected captions each as a label of its own, and
  // returns the margins.
  std::vector<Uint32> expectedMargins(SquareGameField& field, const std::vector<Caption>& columns,
                                      const std::vector<Caption>& rows) {
    paint(field, false);
    SDLFont font("assets/nasalization-free.otf", 16);
    EXPECT_NE(font.font, nullptr);
    auto caption = [&](const Caption& c, int cx, int cy) {
      if (c.count == 0) return;
      UILabel label(widen(" " + std::to_string(c.count) + " "), font.font, c.red ? kRed : kBlack,
                    screen_->renderer(), 0, 0, 0);
      label.drawHalf(cx, cy);
    };
    for (std::size_t i = 0; i < columns.size(); ++i) caption(columns[i], 35 + 16 * static_cast<int>(i), 64);
    for (std::size_t i = 0; i < rows.size(); ++i) caption(rows[i], 20, 79 + 16 * static_cast<int>(i));
    return margins(field.columns, field.rows);
  }

  std::unique_ptr<HeadlessRenderer> screen_;
  int width_ = 0;
  int height_ = 0;
  int scale_ = 1;
};

// Mines minus flags of every column and row, read from the text: columns red when negative.
void countsOf(const BoardText& board, std::vector<Caption>& columns, std::vector<Caption>& rows) {
  const std::string mines = "*F!B";
  columns.assign(board[0].size(), Caption{});
  rows.assign(board.size(), Caption{});
  for (std::size_t y = 0; y < board.size(); ++y) {
    for (std::size_t x = 0; x < board[y].size(); ++x) {
      const char ch = board[y][x];
      const int left = (mines.find(ch) != std::string::npos ? 1 : 0) - (ch == 'F' || ch == 'x' ? 1 : 0);
      columns[x].count += left;
      rows[y].count += left;
    }
  }
  for (Caption& c : columns) c.red = c.count < 0;
}

// A right click's mark on cell (x, y).
void markCell(SquareGameField& field, SDL_Renderer* renderer, int x, int y) {
  const SDL_Point p = cellCentre(field, x, y);
  (void)renderer;
  field.onRightPress(false, p.x, p.y);
}

bool contains(const std::vector<Uint32>& pixels, Uint32 colour) {
  for (Uint32 p : pixels) {
    if (p == colour) return true;
  }
  return false;
}

TEST_F(LineCounts, EachLineShowsItsUnflaggedMines) {
  struct Case {
    std::string name;
    BoardText board;
    int scale;
    bool red, black;  // which caption colours must appear
  };
  const std::vector<Case> cases = {
      {"fresh board: lines without mines show nothing",
       {"*.......*...", "............", "..*.........", "*...........", "............", "............",
        "............", ".......*....", "............", "...........*"},
       1,
       false,
       true},
      {"the same at double scale, rendered at full resolution",
       {"*.......*...", "............", "..*.........", "*...........", "............", "............",
        "............", ".......*....", "............", "...........*"},
       2,
       false,
       true},
      {"a wrong flag in a one-mine column removes its count and leaves -1 on its row",
       {"..*.........", "............", "..x.........", "............", "............", "............",
        "............", "............", "............", "*..........."},
       1,
       false,
       true},
      {"two flags on a one-mine column: -1 in red above it, black beside the rows",
       {"....F.......", "....x.......", "............", "............", "............", "............",
        "............", "............", "............", "*..........."},
       2,
       true,
       true},
      {"two flags on a one-mine row: -1 in black beside it",
       {"F.x.........", "............", "............", "............", "............", "............",
        "............", "............", "............", "...*........"},
       1,
       true,
       true},
      {"a question mark is no flag: the mine under '!' still counts, '?' takes none away",
       {"..!.*.......", "............", "..*.?.......", "............", "....!.......", "............",
        "............", "............", "............", "..?........."},
       1,
       false,
       true},
      {"two-digit counts keep their spaces: 10 mines in a column, 11 flags on a row",
       {"*xxxxxxxxxxx", "*...........", "*...........", "*...........", "*...........", "*...........",
        "*...........", "*...........", "*...........", "*..........."},
       2,
       true,
       true},
      {"every mine flagged: no count at all",
       {"F...........", "............", ".....F......", "............", "............", "............",
        "............", "............", "...........F", "............"},
       1,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << PrintedBoard{c.board});
    openScreen(c.board, c.scale);
    auto field = makeBoard(c.board, 0, screen_->renderer());
    field->reloadImages(screen_->renderer(), c.scale == 2);
    std::vector<Caption> columns;
    std::vector<Caption> rows;
    countsOf(c.board, columns, rows);

    const std::vector<Uint32> expected = expectedMargins(*field, columns, rows);
    paint(*field, true);
    const std::vector<Uint32> actual = margins(field->columns, field->rows);
    EXPECT_TRUE(actual == expected) << "the margins differ from the captions drawn on their own";
    // Opaque text reaches its full colour somewhere; the comparison alone would accept faint text.
    EXPECT_EQ(contains(actual, kOpaqueBlack), c.black);
    EXPECT_EQ(contains(actual, kOpaqueRed), c.red);
    paint(*field, false);
    EXPECT_EQ(margins(field->columns, field->rows) == actual, !c.black && !c.red)
        << "captions expected in the margins, yet they equal the board drawn without counts";
  }
}

// Smallest rectangle, in logical pixels at `scale`, of the pixels inside `area` that differ between
// two pictures of the whole screen; empty when none does.
SDL_Rect inkBox(const std::vector<Uint32>& with, const std::vector<Uint32>& without, int screen_w,
                const SDL_Rect& area, int scale) {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  for (int y = area.y * scale; y < (area.y + area.h) * scale; ++y) {
    for (int x = area.x * scale; x < (area.x + area.w) * scale; ++x) {
      const std::size_t i =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(screen_w) + static_cast<std::size_t>(x);
      if (with[i] == without[i]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

TEST_F(LineCounts, CaptionInkSitsWhereItWasMeasured) {
  // Expectations made by hand, independent of the label code: the ink of three captions, measured
  // once on a reviewed picture, in window pixels. Column 2 shows " 3 ", column 5 " -1 " in red and
  // row 10 " 12 ": each digit centred on its line, within a pixel of the glyphs' own bearings. At
  // single scale the two digits are drawn at their own size, 9 pixels tall, inside the 15-pixel margin.
  const BoardText board = {".*..x.......", ".*..x.......", "............", "............", "............",
                           "............", "............", "............", "............", "************"};
  const struct {
    const char* name;
    SDL_Rect area;    // logical: the caption's part of the strip
    SDL_Rect ink[2];  // window pixels at scale 1 and 2
  } captions[] = {
      {"column 2", {43, 55, 16, 15}, {{48, 60, 4, 6}, {96, 120, 9, 12}}},
      {"column 5", {91, 55, 16, 15}, {{95, 60, 7, 6}, {191, 120, 13, 12}}},
      {"row 10", {12, 215, 15, 16}, {{15, 219, 11, 9}, {32, 438, 16, 12}}},
  };
  for (const int scale : {1, 2}) {
    openScreen(board, scale);
    auto field = makeBoard(board, 0, screen_->renderer());
    field->reloadImages(screen_->renderer(), scale == 2);
    field->empty_rows_option = 2;
    paint(*field, false);
    const std::vector<Uint32> without = screen_->readPixels(nullptr);
    paint(*field, true);
    const std::vector<Uint32> with = screen_->readPixels(nullptr);
    for (const auto& c : captions) {
      const SDL_Rect ink = inkBox(with, without, width_ * scale, c.area, scale);
      const SDL_Rect& want = c.ink[scale - 1];
      EXPECT_TRUE(SDL_RectEquals(&ink, &want)) << c.name << " at scale " << scale << ": ink at (" << ink.x
                                               << ", " << ink.y << ") " << ink.w << "x" << ink.h;
    }
  }
}

TEST_F(LineCounts, CountsFollowTheCellsFromFrameToFrame) {
  const BoardText board = {"..*.........", "............", "............", "............", "............",
                           "............", "............", "............", "............", "*..........."};
  openScreen(board, 1);
  auto field = makeBoard(board, 0, screen_->renderer());
  field->reloadImages(screen_->renderer(), false);
  field->empty_rows_option = 0;
  paint(*field, true);
  // A wrong flag in column 3: its count goes, its covered cells (the mine among them) show the
  // safe mark, and row 4 now has one flag too many.
  markCell(*field, screen_->renderer(), 3, 4);
  ASSERT_EQ(field->cell(3, 4).state, Flagged);
  paint(*field, true);
  const std::vector<Uint32> after_flag = margins(field->columns, field->rows);
  const std::vector<Caption> rows = {{1, false}, {}, {}, {-1, false}, {}, {}, {}, {}, {}, {1, false}};
  std::vector<Caption> columns(12);
  columns[0] = {1, false};
  EXPECT_TRUE(after_flag == expectedMargins(*field, columns, rows));
  for (int y = 1; y <= 10; ++y) {
    if (y == 4) continue;
    const SDL_Point p = cellCentre(*field, 3, y);
    SDL_Rect cell{p.x - 8, p.y - 8, 16, 16};
    paint(*field, true);
    const std::vector<Uint32> drawn = screen_->readPixels(&cell);
    SDL_SetRenderDrawColor(screen_->renderer(), 30, 60, 90, 255);
    SDL_RenderClear(screen_->renderer());
    const SDL_Rect clip{0, 0, width_, height_};
    field->drawCell(screen_->renderer(), 3, y, &clip, true);
    EXPECT_TRUE(drawn == screen_->readPixels(&cell)) << "cell (3, " << y << ") lacks the safe mark";
  }

  // Taking the flag back restores the first picture.
  field->qmarks = false;
  markCell(*field, screen_->renderer(), 3, 4);
  ASSERT_EQ(field->cell(3, 4).state, Closed);
  std::vector<Caption> fresh_columns;
  std::vector<Caption> fresh_rows;
  countsOf(board, fresh_columns, fresh_rows);
  const std::vector<Uint32> expected = expectedMargins(*field, fresh_columns, fresh_rows);
  paint(*field, true);
  EXPECT_TRUE(margins(field->columns, field->rows) == expected);
}

TEST_F(LineCounts, AWrongFlagUnderOptionOneOpensTheColumn) {
  const BoardText board = {"..*.........", "............", "............", "............", "............",
                           "............", "............", "............", "............", "*..........."};
  openScreen(board, 1);
  auto field = makeBoard(board, 0, screen_->renderer());
  field->empty_rows_option = 1;
  markCell(*field, screen_->renderer(), 3, 4);
  field->openCell(12, 1);
  // The count told the truth: the column's mine was not the flagged cell, and opening the line
  // found it.
  EXPECT_EQ(field->cell(3, 1).state, Open);
  EXPECT_TRUE(field->game_over);
}

TEST_F(LineCounts, TheSafeMarkFollowsTheNumberShownWithQuestionMarksAbout) {
  // Column 3 in each: a '?' must neither stand in for the flag of a mine nor keep a line open.
  struct Case {
    std::string name;
    BoardText board;
    bool column_marked;
  };
  const std::vector<Case> cases = {
      {"a flag and a question-marked mine: one mine left, no mark",
       {"..F...*.....", "............", "............", "............", "..!.........", "............",
        "............", "............", "............", "...........*"},
       false},
      {"the mine flagged, a '?' on a safe cell: nothing left, the covered cells marked",
       {"..F...*.....", "............", "............", "............", "..?.........", "............",
        "............", "............", "............", "...........*"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << PrintedBoard{c.board});
    auto field = makeBoard(c.board);
    field->empty_rows_option = 0;
    std::vector<int> column_left;
    std::vector<int> row_left;
    field->lineCounts(column_left, row_left);
    EXPECT_EQ(column_left[3] == 0, c.column_marked) << "the number shown disagrees with the rule";
    // Cell (3, 10): its row keeps an unflagged mine, so only its column can mark it.
    const std::vector<char> safe = field->safeMarks();
    EXPECT_EQ(safe[static_cast<std::size_t>(2 * field->rows + 9)] != 0, c.column_marked);
  }
}

// A no-guess game lays its mines again at the first click: until then the margins show no count
// and no safe mark of the placeholder layout (which has an empty column and row here), and the
// first click's frame shows the counts of the layout dealt.
TEST_F(LineCounts, ANoGuessBoardShowsNothingOfItsLayoutBeforeTheFirstClick) {
  BoardText board(10, std::string(12, '.'));
  for (std::size_t y = 0; y < board.size(); ++y) {
    if (y == 4) continue;
    for (std::size_t x = 0; x < board[y].size(); ++x) {
      if (x != 6 && (x + 3 * y) % 4 == 0) board[y][x] = '*';
    }
  }
  openScreen(board, 2);
  auto field = makeBoard(board, 0, screen_->renderer());
  field->reloadImages(screen_->renderer(), true);
  field->no_guess = true;
  field->empty_rows_option = 0;
  ASSERT_FALSE(field->clock_running);
  const SDL_Rect whole{0, 0, width_ * 2, height_ * 2};
  // Without the counts and with no line rule, nothing on the board tells the layout.
  field->empty_rows_option = 2;
  paint(*field, false);
  const std::vector<Uint32> bare = screen_->readPixels(&whole);
  field->empty_rows_option = 0;
  paint(*field, true);
  EXPECT_TRUE(screen_->readPixels(&whole) == bare) << "counts or safe marks before the first click";

  const auto saved_seed = GenericField::seed_source;
  GenericField::seed_source = [] { return 20261217u; };
  field->openCell(6, 5);
  GenericField::seed_source = saved_seed;
  ASSERT_TRUE(field->clock_running);
  ASSERT_FALSE(field->game_over);
  paint(*field, true);
  const std::vector<Uint32> drawn = margins(field->columns, field->rows);
  std::vector<Caption> columns(static_cast<std::size_t>(field->columns));
  std::vector<Caption> rows(static_cast<std::size_t>(field->rows));
  int shown = 0;
  for (int x = 1; x <= field->columns; ++x) {
    for (int y = 1; y <= field->rows; ++y) {
      const int left = field->cell(x, y).has_mine - (field->cell(x, y).state == Flagged);
      columns[static_cast<std::size_t>(x - 1)].count += left;
      rows[static_cast<std::size_t>(y - 1)].count += left;
      shown += left != 0;
    }
  }
  for (Caption& c : columns) c.red = c.count < 0;
  ASSERT_GT(shown, 0);
  EXPECT_TRUE(drawn == expectedMargins(*field, columns, rows)) << "the dealt layout's counts after the click";
}

TEST_F(LineCounts, AWinLeavesNoCounts) {
  const BoardText board = {"*..........*", "............", "............", "............", "............",
                           "............", "............", "............", "............", "......*....."};
  openScreen(board, 2);
  auto field = makeBoard(board, 0, screen_->renderer());
  field->reloadImages(screen_->renderer(), true);
  field->empty_rows_option = 2;
  field->openCell(5, 5);
  ASSERT_TRUE(field->won);
  paint(*field, false);
  const std::vector<Uint32> without = margins(field->columns, field->rows);
  paint(*field, true);
  EXPECT_TRUE(margins(field->columns, field->rows) == without);
}

// One count shows in one picture in every place of the margins: on the renderer SDL picks for a
// window (an OpenGL one under an X server, which halved the double-size rendering differently from
// place to place), and on the software renderer drawing the halved pictures the others draw, which
// must be the software renderer's own halving up to the rounding of the blend.
TEST_F(LineCounts, OneCountLooksTheSameInEveryPlace) {
  // Every column holds one mine and every row two: " 1 " above each column, " 2 " beside each row.
  BoardText board(10, std::string(20, '.'));
  for (std::size_t y = 0; y < board.size(); ++y) {
    board[y][y] = '*';
    board[y][y + 10] = '*';
  }
  openScreen(board, 1);  // SDL's video stays up with the screen
  for (const bool halved_on_software : {false, true}) {
    SCOPED_TRACE(halved_on_software ? "halved pictures on the software renderer" : "the renderer SDL picks");
    // The software renderer on a surface of its own, whatever renderer the caller asked SDL for.
    SDL_Window* window =
        halved_on_software ? nullptr : SDL_CreateWindow("counts", 0, 0, width_, height_, SDL_WINDOW_HIDDEN);
    SDL_Surface* surface =
        halved_on_software ? SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888)
                           : nullptr;
    SDL_Renderer* renderer =
        halved_on_software ? SDL_CreateSoftwareRenderer(surface) : SDL_CreateRenderer(window, -1, 0);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::printf("line counts drawn by the %s renderer\n", info.name);
    {
      auto field = makeBoard(board, 0, renderer);
      field->reloadImages(renderer, false);
      const SDL_Rect clip{0, 0, width_, height_};
      auto paintCounts = [&] {
        SDL_SetRenderDrawColor(renderer, 30, 60, 90, 255);
        SDL_RenderClear(renderer);
        field->drawBoard(renderer, &clip);
      };
      // Each place's caption, read back: columns first, then rows.
      auto captions = [&] {
        std::vector<std::vector<Uint32>> read;
        for (const bool column : {true, false}) {
          for (int i = 1; i <= (column ? field->columns : field->rows); ++i) {
            const SDL_Rect area = field->lineCountArea(renderer, column, i, column ? 1 : 2);
            EXPECT_FALSE(SDL_RectEmpty(&area));
            std::vector<Uint32> pixels(static_cast<std::size_t>(area.w * area.h));
            EXPECT_EQ(
                SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 4 * area.w),
                0);
            read.push_back(pixels);
          }
        }
        return read;
      };
      LineCountCaptions::halve_on_software = halved_on_software;
      paintCounts();
      const std::vector<std::vector<Uint32>> drawn = captions();
      LineCountCaptions::halve_on_software = false;
      const auto columns = static_cast<std::size_t>(field->columns);
      for (std::size_t i = 1; i < drawn.size(); ++i) {
        const std::size_t first = i < columns ? 0 : columns;
        EXPECT_TRUE(drawn[i] == drawn[first])
            << (i < columns ? "column " : "row ") << 1 + i - first << " shows its count in another picture";
      }
      if (halved_on_software) {
        paintCounts();
        const std::vector<std::vector<Uint32>> own = captions();
        int worst = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
          for (std::size_t k = 0; k < drawn[i].size(); ++k) {
            for (const int shift : {0, 8, 16}) {
              const int a = static_cast<int>((drawn[i][k] >> shift) & 0xFF);
              const int b = static_cast<int>((own[i][k] >> shift) & 0xFF);
              worst = std::max(worst, std::abs(a - b));
            }
          }
        }
        EXPECT_LE(worst, 2) << "the halved pictures took other texels than the software renderer";
      }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    if (window != nullptr) SDL_DestroyWindow(window);
  }
}

TEST_F(LineCounts, TheFontOpensOnceForTheBoardsLife) {
  const BoardText board = {"*...........", "............", "............", "............", "............",
                           "............", "............", "............", "............", "...........*"};
  openScreen(board, 1);
  LogCapture log;
  {
    auto field = makeBoard(board, 0, screen_->renderer());
    for (int frame = 0; frame < 3; ++frame) paint(*field, true);
    EXPECT_EQ(log.count("SDL font destructor"), 0) << "a redraw closed the font";
  }
  EXPECT_EQ(log.count("SDL font destructor"), 1);
}

TEST_F(LineCounts, AMissingFontLeavesTheMarginsEmptyAndTheGameGoingOn) {
  const BoardText board = {"*...........", "............", "............", "............", "............",
                           "............", "............", "............", "............", "...........*"};
  openScreen(board, 1);
  auto field = makeBoard(board, 0, screen_->renderer());
  paint(*field, false);
  const std::vector<Uint32> without = margins(field->columns, field->rows);
  LogCapture log;
  static const EmbeddedAsset kNone[] = {{nullptr, 0, nullptr}};
  setAssetTableForTesting(std::begin(kNone), std::end(kNone));
  paint(*field, true);
  paint(*field, true);
  setAssetTableForTesting(nullptr, nullptr);
  EXPECT_TRUE(margins(field->columns, field->rows) == without);
  EXPECT_EQ(log.count("Cannot open font: assets/nasalization-free.otf"), 1);
  field->openCell(6, 5);
  EXPECT_TRUE(field->won);
}

}  // namespace
}  // namespace orlvane::test
