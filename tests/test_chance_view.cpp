// The chance view (key G): the percents it writes on the covered cells of both boards at both
// scales, what it leaves bare, the kept board picture following a changed percent, and the key in
// the running game.
#include "app/game_app.h"
#include "field/board_layer.h"
#include "field/hex_field.h"
#include "field/square_field.h"
#include "support/app_fixture.h"
#include "support/board_fixture.h"
#include "support/board_params.h"
#include "support/sdl_env.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orlvane::test {
namespace {

Uint32 argb(SDL_Color c) {
  return Uint32{c.a} << 24 | Uint32{c.r} << 16 | Uint32{c.g} << 8 | c.b;
}

// Square: the corner's 2 x 2 block fits either diagonal (50 each), the third mine is given away by
// the 1s around it (100), a flag sits on it, and column 4's count leaves its covered cell no mine (0).
const BoardText kSquare = {"*.oo", ".*oo", "ooFo", "ooo."};

// Hexagonal (the 12 x 10 settings' board): everything covered but two cells, a 1 whose six
// neighbours share its mine (17 each) and a 6 whose neighbours are all mines (100); the board holds
// no other mine (0).
constexpr CellPos kHexOne{3, 4};
constexpr CellPos kHexSix{9, 5};

// The cells around (x, y) that are on the board.
std::vector<CellPos> around(const GenericField& field, CellPos c) {
  std::vector<CellPos> out;
  for (const CellPos& p : field.grid().neighbours(c.x, c.y)) {
    if (field.isInside(p.x, p.y)) out.push_back(p);
  }
  return out;
}

void layHex(HexGameField& field) {
  for (int x = 1; x <= field.columnsOnBoard(); ++x) {
    for (int y = 1; y <= field.rows; ++y) {
      if (field.isInside(x, y)) field.cell(x, y) = Cell{};
    }
  }
  field.setMine(around(field, kHexOne)[0].x, around(field, kHexOne)[0].y, true);
  for (const CellPos& p : around(field, kHexSix)) field.setMine(p.x, p.y, true);
  field.cell(kHexOne.x, kHexOne.y).state = Open;
  field.cell(kHexSix.x, kHexSix.y).state = Open;
  field.mines_left = 7;
  field.safe_cells_left = field.cellsOnBoard() - 9;
  field.clock_running = true;
}

class ChancePixels : public ::testing::TestWithParam<std::tuple<bool, int>> {
 protected:
  void SetUp() override { ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0) << IMG_GetError(); }
  void TearDown() override { IMG_Quit(); }

  static std::vector<Uint32> draw(HeadlessRenderer& screen, GameField& field, int scale) {
    return drawBoardPixels(screen, field, scale);
  }
};

TEST_P(ChancePixels, CoveredCellsCarryTheirPercentInItsColourAndNothingElseChanges) {
  const bool hex = std::get<0>(GetParam());
  const int scale = std::get<1>(GetParam());
  const SDL_Point size = hex ? logicalSize(true, 12, 10) : windowFor(kSquare);
  HeadlessRenderer screen(size.x * scale, size.y * scale);
  ASSERT_NE(screen.renderer(), nullptr);
  ASSERT_EQ(SDL_RenderSetLogicalSize(screen.renderer(), size.x, size.y), 0);
  std::unique_ptr<GameField> field;
  if (hex) {
    auto board = std::make_unique<HexGameField>(size.x, size.y, 0, screen.renderer(), false);
    layHex(*board);
    field = std::move(board);
  } else {
    field = makeBoard(kSquare, 0, screen.renderer());
    field->clock_running = true;
    field->empty_rows_option = 2;
  }
  field->reloadImages(screen.renderer(), scale == 2);
  // The percents every covered cell must show, from what the board tells a player.
  std::map<CellPos, int> expected;
  for (int x = 1; x <= field->columnsOnBoard(); ++x) {
    for (int y = 1; y <= field->rows; ++y) {
      if (!field->isInside(x, y) || field->cell(x, y).state != Closed) continue;
      const CellPos p{x, y};
      if (hex) {
        const auto one = around(*field, kHexOne);
        const auto six = around(*field, kHexSix);
        expected[p] = std::count(six.begin(), six.end(), p)   ? 100
                      : std::count(one.begin(), one.end(), p) ? 17
                                                              : 0;
      } else {
        expected[p] = x <= 2 && y <= 2 ? 50 : 0;  // the flagged mine is left unlabelled
      }
    }
  }

  const std::vector<Uint32> plain = draw(screen, *field, scale);
  field->chance_view.toggle(*field);
  EXPECT_TRUE(field->helped);
  const std::vector<Uint32> shown = draw(screen, *field, scale);
  const int w = size.x * scale;
  // Each changed pixel lies in a covered cell's own rectangle and shows that cell's colour.
  std::map<CellPos, SDL_Rect> boxes;
  const SDL_Rect covered = hex ? SDL_Rect{0, 0, 20, 18} : SDL_Rect{0, 0, 16, 16};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == plain[i]) continue;
    const int px = static_cast<int>(i) % w, py = static_cast<int>(i) / w;
    CellPos owner{};
    for (const auto& [p, percent] : expected) {
      const SDL_Point at = field->cellCorner(p.x, p.y);
      const SDL_Rect r{(at.x + covered.x) * scale, (at.y + covered.y) * scale, covered.w * scale,
                       covered.h * scale};
      const SDL_Point q{px, py};
      if (SDL_PointInRect(&q, &r)) owner = p;
    }
    ASSERT_NE(owner, CellPos{}) << "pixel " << px << "," << py << " outside every covered cell";
    EXPECT_EQ(shown[i], argb(chanceColour(expected[owner])))
        << "pixel " << px << "," << py << " of " << owner;
    SDL_Rect& box = boxes.emplace(owner, SDL_Rect{px, py, 1, 1}).first->second;
    const SDL_Rect dot{px, py, 1, 1};
    SDL_UnionRect(&box, &dot, &box);
  }
  // Every covered cell has its number, as many digits wide as the percent has (3 pixels each and
  // one between), in the cell's middle.
  for (const auto& [p, percent] : expected) {
    SCOPED_TRACE(::testing::Message() << p << " at " << percent << "%");
    EXPECT_EQ(field->chance_view.percent(field->cellIndex(p.x, p.y)), percent);
    ASSERT_EQ(boxes.count(p), 1u);
    const int digits = static_cast<int>(std::to_string(percent).size());
    EXPECT_EQ(boxes[p].w, (4 * digits - 1) * scale);
    EXPECT_EQ(boxes[p].h, 5 * scale);
  }

  // Off again: the board as before.
  field->chance_view.toggle(*field);
  EXPECT_EQ(draw(screen, *field, scale), plain);
  EXPECT_TRUE(field->helped);
}

INSTANTIATE_TEST_SUITE_P(BothBoardsBothScales, ChancePixels, bothBoardsBothScales(), boardAndScaleName);

TEST(ChanceView, RunsFromGreenThroughAmberToRed) {
  const SDL_Color safe = chanceColour(0), even = chanceColour(50), mine = chanceColour(100);
  EXPECT_GT(safe.g, 100);
  EXPECT_EQ(safe.r, 0);
  EXPECT_GT(even.r, 100);
  EXPECT_GT(even.g, 100);
  EXPECT_GT(mine.r, 200);
  EXPECT_EQ(mine.g, 0);
  // Dark enough everywhere to read on the light covered cells.
  for (int p = 0; p <= 100; ++p) {
    const SDL_Color c = chanceColour(p);
    EXPECT_LT(299 * c.r + 587 * c.g + 114 * c.b, 150 * 1000) << p;
  }
}

TEST(ChanceView, NothingWhileTheMinesAreAPlaceholderOrAfterTheEnd) {
  auto field = makeBoard(kSquare);
  field->clock_running = true;
  field->chance_view.toggle(*field);
  auto shownAnywhere = [&] {
    field->chance_view.refresh(*field);
    for (std::size_t i = 0; i < field->cells.size(); ++i) {
      if (field->chance_view.percent(i) != ChanceView::kNoPercent) return true;
    }
    return false;
  };
  EXPECT_TRUE(shownAnywhere());
  field->no_guess = true;
  field->clock_running = false;  // before the first opening click of a no-guess game
  EXPECT_TRUE(shownAnywhere() == false);
  field->no_guess = false;
  field->clock_running = true;
  EXPECT_TRUE(shownAnywhere());
  field->openCell(1, 1);  // a mine
  ASSERT_TRUE(field->game_over);
  EXPECT_FALSE(shownAnywhere());
  field->swapSnapshot();  // the loss review's board before the losing move
  EXPECT_FALSE(shownAnywhere());
  // A new game turns the view off and starts unhelped.
  field->startNewGame(0, -1000, false, false, false, 2, 0, true);
  EXPECT_FALSE(field->chance_view.on());
  EXPECT_FALSE(field->helped);
}

// The kept picture repaints a cell whose percent changed though its look did not: opening one of
// the 1's neighbours changes the chances of the others.
TEST(ChanceView, KeptBoardPictureFollowsAChangedPercent) {
  ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0) << IMG_GetError();
  const SDL_Point size = logicalSize(true, 12, 10);
  HeadlessRenderer screen(size.x, size.y);
  ASSERT_NE(screen.renderer(), nullptr);
  ASSERT_EQ(SDL_RenderSetLogicalSize(screen.renderer(), size.x, size.y), 0);
  HexGameField field(size.x, size.y, 0, screen.renderer(), false);
  layHex(field);
  field.reloadImages(screen.renderer(), false);
  field.chance_view.toggle(field);
  BoardLayer layer;
  auto kept = [&] {
    SDL_RenderClear(screen.renderer());
    EXPECT_TRUE(layer.draw(screen.renderer(), field));
    return screen.readPixels();
  };
  auto full = [&] {
    SDL_SetRenderDrawColor(screen.renderer(), 192, 192, 192, 255);
    SDL_RenderClear(screen.renderer());
    field.drawFrame(screen.renderer());
    const SDL_Rect clip{0, 0, size.x, size.y};
    field.drawBoard(screen.renderer(), &clip);
    return screen.readPixels();
  };
  EXPECT_EQ(kept(), full());
  auto percents = [&] {
    std::vector<int> out;
    for (std::size_t i = 0; i < field.cells.size(); ++i) out.push_back(field.chance_view.percent(i));
    return out;
  };
  const std::vector<int> before = percents();
  const CellPos safe = around(field, kHexOne)[1];
  ASSERT_FALSE(field.cell(safe.x, safe.y).has_mine);
  field.cell(safe.x, safe.y).state = Open;
  --field.safe_cells_left;
  field.chance_view.refresh(field);
  const std::vector<int> after = percents();
  // A cell still covered whose percent changed.
  bool changed = false;
  for (int x = 1; x <= field.columnsOnBoard(); ++x) {
    for (int y = 1; y <= field.rows; ++y) {
      const std::size_t i = field.cellIndex(x, y);
      changed = changed || (field.isInside(x, y) && field.cell(x, y).state == Closed && before[i] >= 0 &&
                            after[i] >= 0 && before[i] != after[i]);
    }
  }
  ASSERT_TRUE(changed);
  EXPECT_EQ(kept(), full());
  layer.release();
  IMG_Quit();
}

// The key in the running game: on and off, the game marked helped, and the message when the
// square board's counts put the position past the count's bound, once each time it is turned on.
TEST_F(AppTest, KeyGTogglesTheViewAndSaysWhenTheChancesAreNotComputed) {
  auto pressG = [this] {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(app.window);
    key.key.keysym.sym = SDLK_g;
    key.key.keysym.scancode = SDL_SCANCODE_G;
    SDL_PushEvent(&key);
    app.handleEventBurst();
  };
  // Twenty mines over the whole covered board: every row tied to every column.
  useBoard({"*...*.....*.....*...", ".*....*.....*.....*.", "..*....*.....*.....*", "*..*.....*.....*....",
            ".*..*.....*.....*...", "..*..*.....*.....*..", "...*..*.....*.....*.", "....*..*.....*......",
            "*....*..*.....*.....", ".*....*..*.....*...."});
  field().clock_running = true;
  ASSERT_FALSE(field().helped);
  testing::internal::CaptureStdout();
  pressG();
  EXPECT_TRUE(field().chance_view.on());
  EXPECT_TRUE(field().helped);
  // A move meanwhile does not repeat it.
  field().toggleMark(20, 10);
  SDL_Event nudge{};
  nudge.type = app.app_event_type;
  nudge.user.code = StateChanged;
  SDL_PushEvent(&nudge);
  app.handleEventBurst();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Chances not computed for this position.\n");
  testing::internal::CaptureStdout();
  pressG();
  EXPECT_FALSE(field().chance_view.on());
  pressG();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Chances not computed for this position.\n");
}

}  // namespace
}  // namespace orlvane::test
