// Builds small square boards from text on the drawn field.
#include "support/board_fixture.h"

namespace orlvane::test {

// Width comes from the first row alone, and an empty text gives 40 by 83; a 20 x 10 board gives
// 16*20+40 = 360 by 16*10+83 = 243.
SDL_Point windowFor(const BoardText& text) {
  const int h = static_cast<int>(text.size());
  const int w = h == 0 ? 0 : static_cast<int>(text[0].size());
  return SDL_Point{16 * w + 40, 16 * h + 83};
}

std::unique_ptr<SquareGameField> makeBoard(const BoardText& text, Uint32 event_type, SDL_Renderer* renderer) {
  const SDL_Point window = windowFor(text);
  auto field = std::make_unique<SquareGameField>(window.x, window.y, event_type, renderer, false);
  layBoard(*field, text);
  return field;
}

std::vector<Uint32> drawBoardPixels(HeadlessRenderer& screen, GameField& field, int scale) {
  // The field draws within its own logical size, while the read-back covers it scaled: width 360
  // at scale 2 reads 720 pixels across.
  const SDL_Rect all{0, 0, field.width * scale, field.height * scale};
  const SDL_Rect clip{0, 0, field.width, field.height};
  SDL_SetRenderDrawColor(screen.renderer(), 30, 60, 90, 255);
  SDL_RenderClear(screen.renderer());
  field.drawBoard(screen.renderer(), &clip);
  return screen.readPixels(&all);
}

SDL_Point cellCentre(const SquareGameField& field, int x, int y) {
  // Cells are 16 wide and numbered from 1, so (1, 1) centres 8 right and 8 below the origin and
  // (5, 5) 72 right and 72 below.
  return SDL_Point{field.origin_x + 16 * (x - 1) + 8, field.origin_y + 16 * (y - 1) + 8};
}

}  // namespace orlvane::test
