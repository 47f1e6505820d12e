// The hint, the loss review's outlines and games dealt to need no guessing, on the field and in
// the running game: which cells are outlined, how they look on both boards at both scales, and a
// game played from its first click by hints alone.
#include "app/game_app.h"
#include "field/hex_field.h"
#include "field/square_field.h"
#include "model/no_guess.h"
#include "model/solver.h"
#include "support/app_fixture.h"
#include "support/board_fixture.h"
#include "support/board_params.h"
#include "support/sdl_env.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orlvane::test {
namespace {

using CellSet = std::set<CellPos>;

// A colour as readPixels returns it.
Uint32 argb(SDL_Color c) {
  return Uint32{c.a} << 24 | Uint32{c.r} << 16 | Uint32{c.g} << 8 | c.b;
}

// A board from text whose game is under way: the first click's rules are behind it.
std::unique_ptr<SquareGameField> runningBoard(const BoardText& text, SDL_Renderer* renderer = nullptr) {
  auto field = makeBoard(text, 0, renderer);
  field->clock_running = true;
  field->empty_rows_option = 2;
  return field;
}

bool besideOpen(const GenericField& field, CellPos p) {
  const BoardView view = field.seenBoard();
  CellPos around[8];
  for (int k = 0, n = view.neighbours(p.x, p.y, around); k < n; ++k) {
    if (view.at(around[k].x, around[k].y).kind == SeenCell::Open) return true;
  }
  return false;
}

// Two mines on a diagonal of a covered 2 x 2 corner, and a third that the 1 below it gives away,
// everything else open: the numbers and the counts beside the lines fit the other diagonal just as
// well (the third mine keeps the cell diagonally off the corner from telling them apart).
const BoardText kFiftyFifty = {"*.oo", ".*oo", "oo*o", "oooo"};
// Nothing open yet, with a mine in each row and column: only the counts, which fit either diagonal.
const BoardText kCoveredPair = {"*.", ".*"};

TEST(Hint, OutlinesACellThePlayerCanProveSafeAndPrefersOneBesideTheOpenArea) {
  struct Case {
    const char* name;
    BoardText board;
    CellSet allowed;  // the cells a player can prove safe that the hint may choose
  };
  const Case cases[] = {
      // The zeros prove (2, 1), (2, 2) and (1, 2).
      {"zeros around a corner mine", {"*.oo", "..oo", "oooo", "oooo"}, {{2, 1}, {2, 2}, {1, 2}}},
      // The empty rows 1 to 3 prove column 1 safe too, but those cells touch nothing open.
      {"counts prove cells away from the open area",
       {"..ooo", "..ooo", "..ooo", "*...."},
       {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto field = runningBoard(c.board);
    ASSERT_TRUE(field->showHint());
    EXPECT_EQ(c.allowed.count(field->hint_cell), 1u) << field->hint_cell;
    EXPECT_TRUE(besideOpen(*field, field->hint_cell));
    EXPECT_TRUE(field->helped);
    EXPECT_EQ(field->cellOutline(field->hint_cell.x, field->hint_cell.y), CellOutline::Safe);
  }
}

// With no cell certainly safe the hint is the safest guess by the exact chances: on both boards
// every cell of the undecided pair is a mine one time in two, and the third mine of the fifty-fifty
// is certain, so it is never the guess.
TEST(Hint, NoCertainCellOutlinesTheSafestGuessAndCountsAsHelp) {
  for (const BoardText& board : {kFiftyFifty, kCoveredPair}) {
    SCOPED_TRACE(::testing::Message() << PrintedBoard{board});
    auto field = runningBoard(board);
    ASSERT_TRUE(field->showHint());
    EXPECT_TRUE(field->hint_guess);
    EXPECT_DOUBLE_EQ(field->hint_chance, 0.5);
    EXPECT_TRUE(CellSet({{1, 1}, {2, 1}, {1, 2}, {2, 2}}).count(field->hint_cell)) << field->hint_cell;
    EXPECT_EQ(field->cellOutline(field->hint_cell.x, field->hint_cell.y), CellOutline::Guess);
    EXPECT_TRUE(field->helped);
    // A move ends it like any hint.
    field->toggleMark(field->hint_cell.x, field->hint_cell.y);
    EXPECT_FALSE(field->hint_guess);
    EXPECT_EQ(field->hint_cell, CellPos{});
  }
}

TEST(Hint, LastsUntilTheNextMoveAndTheHelpedMarkUntilTheNextGame) {
  auto field = runningBoard({"*.oo", "..oo", "oooo", "oooo"});
  ASSERT_TRUE(field->showHint());
  const CellPos hinted = field->hint_cell;
  // A flag is a move as well.
  field->toggleMark(1, 1);
  EXPECT_EQ(field->hint_cell, CellPos{});
  EXPECT_EQ(field->cellOutline(hinted.x, hinted.y), CellOutline::None);
  EXPECT_TRUE(field->helped);
  field->startNewGame(0, -1000, true, false, true, 2, 0, true);
  EXPECT_FALSE(field->helped);
}

// Before the first click any cell is safe to open, so the hint is chosen by the board's shape alone:
// choosing by the layout would give away the mines it passes over. Layouts that differ where the
// middle is (a mine on it, or none near it) get the same hint, on both boards; a flag, which the
// player placed, moves it to the next cell nearest the middle.
TEST(Hint, BeforeTheFirstClickTheCellNearestTheMiddleWhateverTheLayout) {
  for (const BoardText& text : {BoardText{".....", ".....", "..*..", ".....", "....."},
                                BoardText{".....", ".*...", ".***.", ".....", "....."},
                                BoardText{".....", ".....", ".....", ".....", "....*"}}) {
    SCOPED_TRACE(::testing::Message() << PrintedBoard{text});
    auto field = makeBoard(text);
    ASSERT_FALSE(field->clock_running);
    ASSERT_TRUE(field->showHint());
    EXPECT_EQ(field->hint_cell, (CellPos{3, 3}));
  }
  auto flagged = makeBoard({".....", ".....", "..F..", ".....", "....."});
  ASSERT_TRUE(flagged->showHint());
  EXPECT_EQ(flagged->hint_cell, (CellPos{3, 2}));

  const auto saved_seed = GenericField::seed_source;
  std::set<CellPos> hints;
  bool on_a_mine = false, off_a_mine = false;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    GenericField::seed_source = [seed] { return seed; };
    HexGameField hex(303, 253, 0, nullptr, false);  // the window of the 17 x 10 settings
    hex.startNewGame(2, -1000, false, false, false, 2, 0, true);
    ASSERT_TRUE(hex.showHint());
    hints.insert(hex.hint_cell);
    on_a_mine = on_a_mine || hex.cell(hex.hint_cell.x, hex.hint_cell.y).has_mine;
    off_a_mine = off_a_mine || !hex.cell(hex.hint_cell.x, hex.hint_cell.y).has_mine;
  }
  GenericField::seed_source = saved_seed;
  EXPECT_EQ(hints.size(), 1u);
  EXPECT_TRUE(on_a_mine && off_a_mine) << "the layouts tried must differ at the hinted cell";
}

TEST(Hint, NothingAfterTheGameHasEnded) {
  auto field = runningBoard({"*.oo", "..oo", "oooo", "oooo"});
  field->openCell(1, 1);
  ASSERT_TRUE(field->game_over);
  EXPECT_FALSE(field->showHint());
  EXPECT_FALSE(field->helped);
}

TEST(LossReview, OutlinesTheCellsThatWereCertainlySafeOrTheForcedGuess) {
  struct Case {
    const char* name;
    BoardText board;
    CellPos losing;
    CellSet safe;         // outlined Safe on the board before the losing move
    bool forced;          // the losing cell outlined as a guess the board forced
    const char* verdict;  // what the review says of the losing move
  };
  const Case cases[] = {
      {"a corner mine the zeros give away",
       {"*.oo", "..oo", "oooo", "oooo"},
       {1, 1},
       {{2, 1}, {2, 2}, {1, 2}},
       false,
       "A cell was certainly safe: this loss was avoidable."},
      {"a fifty-fifty",
       kFiftyFifty,
       {2, 2},
       {},
       true,
       "Your guess had a 50 % chance of a mine; the safest had 50 %."},
      {"the fifty-fifty's certain mine",
       kFiftyFifty,
       {3, 3},
       {},
       true,
       "Your guess had a 100 % chance of a mine; the safest had 50 %."},
      {"the first move of a game under way, nothing open",
       kCoveredPair,
       {1, 1},
       {},
       true,
       "Your guess had a 50 % chance of a mine; the safest had 50 %."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto field = runningBoard(c.board);
    field->openCell(c.losing.x, c.losing.y);
    ASSERT_TRUE(field->game_over);
    auto outlined = [&](CellOutline kind) {
      CellSet cells;
      for (int x = 1; x <= field->columns; ++x) {
        for (int y = 1; y <= field->rows; ++y) {
          if (field->cellOutline(x, y) == kind) cells.insert(CellPos{x, y});
        }
      }
      return cells;
    };
    // The lost board itself carries none.
    EXPECT_EQ(outlined(CellOutline::None).size(), static_cast<std::size_t>(field->columns * field->rows));
    field->swapSnapshot();
    EXPECT_EQ(outlined(CellOutline::Safe), c.safe);
    EXPECT_EQ(outlined(CellOutline::ForcedGuess), c.forced ? CellSet{c.losing} : CellSet{});
    EXPECT_EQ(field->reviewVerdict(), c.verdict);
    // Beside a guess, the safest one: never the losing cell itself, never a certain mine.
    const CellSet safest = outlined(CellOutline::Guess);
    // A guess safer than the losing one is always outlined; an equal one may be the losing cell.
    const bool safer_exists = c.losing == CellPos{3, 3};
    if (safer_exists) {
      EXPECT_EQ(safest.size(), 1u);
    } else {
      EXPECT_LE(safest.size(), 1u);
    }
    for (const CellPos& p : safest) {
      EXPECT_NE(p, c.losing);
      EXPECT_FALSE(p == (CellPos{3, 3}) && c.board == kFiftyFifty) << "a certain mine is no guess";
    }
    field->swapSnapshot();
    EXPECT_EQ(outlined(CellOutline::None).size(), static_cast<std::size_t>(field->columns * field->rows));
    field->swapSnapshot();
    EXPECT_EQ(outlined(CellOutline::Safe), c.safe) << "the second look shows the same";
  }
}

// A game of the settings' board, dealt at its first click to need no guess, then played by opening
// only the hinted cells: it must end in a win, and the deal must keep the settings' mine count and
// leave the click and its neighbours free.
TEST(NoGuessGame, HintsAloneWinEveryDealtGameOnBothBoards) {
  struct Case {
    bool hex;
    int width, height, level, distribution;
  };
  const Case cases[] = {{false, 12, 10, 2, 0},
                        {false, 20, 12, 1, 1},
                        {false, 16, 12, 2, 2},
                        {true, 12, 10, 2, 0},
                        {true, 20, 14, 1, 0}};
  std::uint32_t seed = 7;
  const auto saved_seed = GenericField::seed_source;
  GenericField::seed_source = [&seed] { return seed++; };
  for (int round = 0; round < 3; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.hex ? "hexagonal" : "square") + " level " + std::to_string(c.level) +
                   " distribution " + std::to_string(c.distribution) + " round " + std::to_string(round));
      const SDL_Point size = logicalSize(c.hex, c.width, c.height);
      std::unique_ptr<GenericField> field;
      if (c.hex) {
        field = std::make_unique<HexGameField>(size.x, size.y, 0, nullptr, false);
      } else {
        field = std::make_unique<SquareGameField>(size.x, size.y, 0, nullptr, false);
      }
      field->no_guess = true;
      // Automatic flags would play part of the game; the hints must do it all.
      field->startNewGame(c.level, -1000, true, false, false, 2, c.distribution, true);
      const int mines = field->mines_left;
      const CellPos click{1 + round * 3, 2 + round};
      field->openCell(click.x, click.y);
      ASSERT_FALSE(field->game_over);
      const BoardView view = field->seenBoard();
      int laid = 0;
      for (int x = 1; x <= view.columns; ++x) {
        for (int y = 1; y <= view.rows; ++y) laid += view.isInside(x, y) && field->cell(x, y).has_mine;
      }
      EXPECT_EQ(laid, mines);
      CellPos around[8];
      for (int k = 0, n = view.neighbours(click.x, click.y, around); k < n; ++k) {
        EXPECT_EQ(field->cell(around[k].x, around[k].y).state, Open) << around[k];
      }
      int hints = 0;
      while (!field->game_over) {
        ASSERT_TRUE(field->showHint()) << "stuck after " << hints << " hints";
        const CellPos p = field->hint_cell;
        ASSERT_FALSE(field->cell(p.x, p.y).has_mine) << p;
        field->openCell(p.x, p.y);
        ++hints;
      }
      EXPECT_TRUE(field->won);
      EXPECT_TRUE(field->helped);
    }
  }
  GenericField::seed_source = saved_seed;
}

// The outlines as drawn: the board with an outline differs from the same board without it only
// inside the outlined cell, only in the outline's colour, and along the cell's own shape.
class OutlinePixels : public ::testing::TestWithParam<std::tuple<bool, int>> {
 protected:
  void SetUp() override { ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0) << IMG_GetError(); }
  void TearDown() override { IMG_Quit(); }

  static std::vector<Uint32> draw(HeadlessRenderer& screen, GameField& field, int scale) {
    return drawBoardPixels(screen, field, scale);
  }

  // The bounding box, in the scale's pixels relative to the corner of `cell`, of the pixels where
  // `outlined` differs from `plain` (only those within the cell's reach when `only_cell`); each of
  // them must show `colour` in `outlined`.
  static SDL_Rect outlineBox(const std::vector<Uint32>& plain, const std::vector<Uint32>& outlined,
                             const GameField& field, int scale, CellPos cell, Uint32 colour,
                             bool only_cell = false) {
    const int w = field.width * scale;
    const SDL_Rect reach = field.cellReach(cell.x, cell.y);
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    for (std::size_t i = 0; i < outlined.size(); ++i) {
      if (outlined[i] == plain[i]) continue;
      const int px = static_cast<int>(i) % w;
      const int py = static_cast<int>(i) / w;
      if (only_cell && (px < reach.x * scale || py < reach.y * scale || px >= (reach.x + reach.w) * scale ||
                        py >= (reach.y + reach.h) * scale)) {
        continue;
      }
      EXPECT_EQ(outlined[i], colour) << "pixel " << px << "," << py;
      x0 = std::min(x0, px);
      y0 = std::min(y0, py);
      x1 = std::max(x1, px);
      y1 = std::max(y1, py);
    }
    if (x1 < 0) return SDL_Rect{0, 0, 0, 0};
    const SDL_Point corner = field.cellCorner(cell.x, cell.y);
    return SDL_Rect{x0 - corner.x * scale, y0 - corner.y * scale, x1 - x0 + 1, y1 - y0 + 1};
  }
};

TEST_P(OutlinePixels, HintAndForcedGuessFollowTheCellsShape) {
  const bool hex = std::get<0>(GetParam());
  const int scale = std::get<1>(GetParam());
  // Games under way with nothing open where no cell is certainly safe: on the square board one
  // whose counts beside the lines fit two layouts, on the hexagonal board any, as only the mine
  // total is known.
  const BoardText square_board = {"*..*", ".*..", "*..*", "..*."};
  const SDL_Point size = hex ? logicalSize(true, 12, 10) : windowFor(square_board);
  HeadlessRenderer screen(size.x * scale, size.y * scale);
  ASSERT_NE(screen.renderer(), nullptr);
  ASSERT_EQ(SDL_RenderSetLogicalSize(screen.renderer(), size.x, size.y), 0);
  std::unique_ptr<GameField> field;
  if (hex) {
    field = std::make_unique<HexGameField>(size.x, size.y, 0, screen.renderer(), false);
    field->startNewGame(0, -1000, true, false, false, 2, 0, true);
  } else {
    field = makeBoard(square_board, 0, screen.renderer());
  }
  field->reloadImages(screen.renderer(), scale == 2);
  field->clock_running = true;
  // Where the outline lies in a cell's own pixels: a square's one pixel in from its edge, a
  // hexagon's two, each line two pixels wide.
  const SDL_Rect ring = hex ? SDL_Rect{2, 2, 17, 15} : SDL_Rect{1, 1, 14, 14};
  const SDL_Rect expected{ring.x * scale, ring.y * scale, ring.w * scale, ring.h * scale};
  auto describe = [](const SDL_Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h);
  };

  const CellPos hinted{3, 2};
  const std::vector<Uint32> plain = draw(screen, *field, scale);
  field->hint_cell = hinted;
  const SDL_Rect hint_box =
      outlineBox(plain, draw(screen, *field, scale), *field, scale, hinted, argb(kSafeOutlineColour));
  EXPECT_TRUE(SDL_RectEquals(&hint_box, &expected)) << describe(hint_box);

  // A mine opened with nothing else known: the review outlines it as a guess the board forced.
  field->hint_cell = CellPos{};
  CellPos mine{};
  for (int x = 1; x <= field->columnsOnBoard() && mine == CellPos{}; ++x) {
    for (int y = 1; y <= field->rows && mine == CellPos{}; ++y) {
      if (field->isInside(x, y) && field->cell(x, y).has_mine) mine = CellPos{x, y};
    }
  }
  ASSERT_NE(mine, CellPos{});
  field->openCell(mine.x, mine.y);
  ASSERT_TRUE(field->game_over);
  field->swapSnapshot();
  const std::vector<Uint32> review = draw(screen, *field, scale);
  // The safest guess, outlined beside the losing one.
  CellPos safest{};
  for (int x = 1; x <= field->columnsOnBoard(); ++x) {
    for (int y = 1; y <= field->rows; ++y) {
      if (field->isInside(x, y) && field->cellOutline(x, y) == CellOutline::Guess) safest = CellPos{x, y};
    }
  }
  // The same board as a game in play, which carries no outline.
  field->takeSnapshot();
  const std::vector<Uint32> in_play = draw(screen, *field, scale);
  const SDL_Rect guess_box =
      outlineBox(in_play, review, *field, scale, mine, argb(kGuessOutlineColour), true);
  EXPECT_TRUE(SDL_RectEquals(&guess_box, &expected)) << describe(guess_box);
  if (safest != CellPos{}) {
    const SDL_Rect safest_box =
        outlineBox(in_play, review, *field, scale, safest, argb(kGuessOutlineColour), true);
    EXPECT_TRUE(SDL_RectEquals(&safest_box, &expected)) << "safest guess " << describe(safest_box);
  }
}

INSTANTIATE_TEST_SUITE_P(BothBoardsBothScales, OutlinePixels, bothBoardsBothScales(), boardAndScaleName);

// The key in the running game: the outline reaches the window through the kept board picture,
// and goes with the next move; with no certain cell the face says so, and comes back.
TEST_F(AppTest, HintKeyOutlinesACellAndTheFaceSaysWhenThereIsNone) {
  auto pressH = [this] {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(app.window);
    key.key.keysym.sym = SDLK_h;
    key.key.keysym.mod = KMOD_LSHIFT;  // a plain h moves the keyboard's cursor
    app.dispatchEvent(key);
  };
  auto greenIn = [this](int x, int y) {
    const std::vector<Uint32> px = cellPixels(x, y);
    return std::count(px.begin(), px.end(), argb(kSafeOutlineColour));
  };
  // Column 10 is a wall of mines; the left side opens at the first click.
  startGame();
  render();
  pressH();
  const CellPos hinted = field().hint_cell;
  ASSERT_NE(hinted, CellPos{});
  EXPECT_FALSE(field().cell(hinted.x, hinted.y).has_mine);
  render();
  EXPECT_GT(greenIn(hinted.x, hinted.y), 0);
  click(centre(hinted.x, hinted.y));
  drain();
  render();
  EXPECT_EQ(greenIn(hinted.x, hinted.y), 0);

  // The corner's fifty-fifty, on the application's board.
  useBoard({"*.oooooooooooooooooo", ".*oooooooooooooooooo", "oo*ooooooooooooooooo", "oooooooooooooooooooo",
            "oooooooooooooooooooo", "oooooooooooooooooooo", "oooooooooooooooooooo", "oooooooooooooooooooo",
            "oooooooooooooooooooo", "oooooooooooooooooooo"});
  field().clock_running = true;
  testing::internal::CaptureStdout();
  pressH();
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      "No hint: no covered cell is certainly safe; the safest guess is column 2, row 2 (50 % chance of a "
      "mine).\n");
  EXPECT_TRUE(field().hint_guess);
  EXPECT_TRUE(field().helped);
  EXPECT_EQ(app.face_button->face_state, Normal) << "a guess is a hint: the face stays";
  render();
  const std::vector<Uint32> px = cellPixels(2, 2);
  EXPECT_GT(std::count(px.begin(), px.end(), argb(kGuessOutlineColour)), 0);

  // A counter that contradicts the numbers admits no layout at all: no hint of either kind.
  useBoard({"*.oooooooooooooooooo", ".*oooooooooooooooooo", "oo*ooooooooooooooooo", "oooooooooooooooooooo",
            "oooooooooooooooooooo", "oooooooooooooooooooo", "oooooooooooooooooooo", "oooooooooooooooooooo",
            "oooooooooooooooooooo", "oooooooooooooooooooo"});
  field().clock_running = true;
  field().mines_left = 0;
  testing::internal::CaptureStdout();
  pressH();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "No hint: no covered cell is certainly safe.\n");
  EXPECT_EQ(app.face_button->face_state, Pressing);
  EXPECT_FALSE(field().helped);
  // The timer's event brings the field's own face back.
  const Uint32 deadline = SDL_GetTicks() + 5000;
  while (app.face_button->face_state == Pressing && SDL_GetTicks() < deadline) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 100) != 0) app.dispatchEvent(e);
  }
  EXPECT_EQ(app.face_button->face_state, Normal);
}

}  // namespace
}  // namespace orlvane::test
