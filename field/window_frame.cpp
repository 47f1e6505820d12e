// The window's bevels and the board panel tinted by level.
#include "field/game_field.h"

namespace orlvane {

void GameField::drawFrame(SDL_Renderer* renderer) {
  if (renderer == nullptr) {
    return;
  }
  const int w = width;
  const int h = height;
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  for (int i = 0; i < 3; ++i) {
    SDL_RenderDrawLine(renderer, i, h - 1 - i, i, i);
    SDL_RenderDrawLine(renderer, i, i, w - i, i);
  }
  SDL_SetRenderDrawColor(renderer, 112, 112, 112, 255);
  for (int i = 0; i < 3; ++i) {
    SDL_RenderDrawLine(renderer, i + 1, h - i, w - i, h - i);
    SDL_RenderDrawLine(renderer, w - i, h - i, w - i, i);
  }
  for (int k = 0; k < 3; ++k) {
    SDL_RenderDrawLine(renderer, 9 + k, h - 10 - k, 9 + k, 52 + k);
    SDL_RenderDrawLine(renderer, 9 + k, 52 + k, w - 9 - k, 52 + k);
  }
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  for (int k = 0; k < 3; ++k) {
    SDL_RenderDrawLine(renderer, 10 + k, h - 9 - k, w - 9 - k, h - 9 - k);
    SDL_RenderDrawLine(renderer, w - 9 - k, h - 9 - k, w - 9 - k, 52 + k);
  }
  // Half-transparent so the grey shows through: the panel is tinted, not painted.
  const SDL_Color tints[3] = {{0, 255, 0, 127}, {0, 81, 116, 127}, {128, 0, 64, 127}};
  const SDL_Rect panel{kBoardPanelCorner.x, kBoardPanelCorner.y, w - 23, h - 66};
  if (level >= 0 && level <= 2) {
    // The panel always lies on the freshly cleared background grey, so the blend is one colour:
    // work it out once and fill without blending, which spares a renderer without a GPU the
    // per-pixel blend of the whole panel (most of a redraw's cost at double scale).
    const SDL_Color& tint = tints[level];
    auto over_grey = [&](Uint8 channel) {
      return static_cast<Uint8>((channel * tint.a + 192 * (255 - tint.a) + 127) / 255);
    };
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, over_grey(tint.r), over_grey(tint.g), over_grey(tint.b), 255);
    SDL_RenderFillRect(renderer, &panel);
    SDL_SetRenderDrawBlendMode(renderer, mode);
  } else {
    SDL_RenderFillRect(renderer, &panel);  // any other level keeps the white of the last bevel
  }
  SDL_SetRenderDrawColor(renderer, 112, 112, 112, 255);
  for (int k = 0; k < 2; ++k) {
    SDL_RenderDrawLine(renderer, 9 + k, 45 - k, 9 + k, 9 + k);
    SDL_RenderDrawLine(renderer, 9 + k, 9 + k, w - 9 - k, 9 + k);
  }
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  for (int k = 0; k < 2; ++k) {
    SDL_RenderDrawLine(renderer, 10 + k, 46 - k, w - 9 - k, 46 - k);
    SDL_RenderDrawLine(renderer, w - 9 - k, 46 - k, w - 9 - k, 9 + k);
  }
}

}  // namespace orlvane
