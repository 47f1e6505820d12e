// The chance view's numbers on the cells: a small pixel font that stays sharp at one window pixel
// per logical pixel, coloured from green (certainly safe) to red (certainly a mine).
#include "field/game_field.h"

#include <array>
#include <cstdio>

namespace orlvane {

namespace {

// Digits 3 pixels wide and 5 high, a row a byte, the left pixel the highest of its three bits: a
// cell 16 pixels wide takes "100" with a pixel between digits. A "%" would not fit beside three
// digits, so the numbers go without it.
constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
constexpr std::array<std::array<std::uint8_t, kGlyphHeight>, 10> kDigits{{
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 3, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 1, 2, 2},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
}};

}  // namespace

SDL_Color chanceColour(int percent) {
  // Through a dark amber rather than yellow: every shade stays dark enough to read on the light
  // covered cells, the blue highlighted ones included.
  const int p = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
  if (p <= 50) {
    return SDL_Color{static_cast<Uint8>(170 * p / 50), static_cast<Uint8>(130 - 10 * p / 50), 0, 255};
  }
  return SDL_Color{static_cast<Uint8>(170 + 40 * (p - 50) / 50),
                   static_cast<Uint8>(120 - 120 * (p - 50) / 50), 0, 255};
}

void GameField::paintChance(SDL_Renderer* renderer, int x, int y, int percent) {
  if (percent < 0) {
    return;
  }
  char text[4];
  const int length = std::snprintf(text, sizeof text, "%d", percent);
  if (length <= 0) {
    return;
  }
  const SDL_Point at = cellCorner(x, y);
  const SDL_Rect& covered = geometry_.covered;
  const int width = length * (kGlyphWidth + 1) - 1;
  const int left = at.x + covered.x + (covered.w - width) / 2;
  const int top = at.y + covered.y + (covered.h - kGlyphHeight + 1) / 2;
  // One rectangle per run of lit pixels in a glyph's row: a whole number is one call.
  std::array<SDL_Rect, 3 * kGlyphHeight * 2> runs{};
  int count = 0;
  for (int k = 0; k < length; ++k) {
    const auto& glyph = kDigits[static_cast<std::size_t>(text[k] - '0')];
    const int glyph_left = left + k * (kGlyphWidth + 1);
    for (int row = 0; row < kGlyphHeight; ++row) {
      const std::uint8_t bits = glyph[static_cast<std::size_t>(row)];
      for (int column = 0; column < kGlyphWidth; ++column) {
        if ((bits & (4 >> column)) == 0) {
          continue;
        }
        SDL_Rect& last = runs[static_cast<std::size_t>(count > 0 ? count - 1 : 0)];
        if (count > 0 && last.y == top + row && last.x + last.w == glyph_left + column) {
          ++last.w;
        } else {
          runs[static_cast<std::size_t>(count++)] = SDL_Rect{glyph_left + column, top + row, 1, 1};
        }
      }
    }
  }
  const SDL_Color c = chanceColour(percent);
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
  SDL_RenderFillRects(renderer, runs.data(), count);
}

}  // namespace orlvane
