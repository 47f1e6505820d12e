// Loading and drawing of the header's digit counters.
#include "gfx/digits.h"

#include "gfx/assets.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace orlvane {

namespace {

constexpr int kPlaceWidth = 13;
constexpr int kPlaceHeight = 23;
constexpr int kMinusGlyph = 10;
// Height of the "@2x" strips; the source rectangles double with it.
constexpr int kDoubleStripHeight = 46;

// 10^exponent, held at 10^18 so that it fits: ten places and more no longer fit an int.
std::int64_t powerOfTen(int exponent) {
  std::int64_t result = 1;
  for (int i = 0; i < std::min(exponent, 18); ++i) result *= 10;
  return result;
}

// Symmetric, so that drawing can always take a value's magnitude.
int clampToInt(std::int64_t value) {
  constexpr std::int64_t kLargest = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp<std::int64_t>(value, -kLargest, kLargest));
}

}  // namespace

const char* counterStripPath(int style) {
  switch (style) {
    case 0:
      return "images/counters/beedig.png";
    case 1:
      return "images/counters/beedig_pink.png";
    case 2:
      return "images/counters/beedig_blu2.png";
    default:
      return "images/counters/beedig_custom.png";
  }
}

int counterStyle(int level, int density) {
  if (density > 0) return 3;
  switch (level) {
    case 0:
      return 0;
    case 1:
      return 2;
    case 2:
      return 1;
    default:
      return 3;
  }
}

Digits::Digits(int x_, int y_, int style_, int digit_count_)
    : maximum(clampToInt(powerOfTen(digit_count_) - 1)),
      // One place is kept for the minus sign, so a single place cannot go negative.
      minimum(digit_count_ >= 2 ? clampToInt(1 - powerOfTen(digit_count_ - 1)) : 0),
      digit_count(digit_count_),
      x(x_),
      y(y_),
      style(style_) {}

Digits::~Digits() {
  releaseStrip();
}

void Digits::releaseStrip() {
  if (texture != nullptr) {
    SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  strip_width = 0;
  strip_height = 0;
}

bool Digits::loadStrip(SDL_Renderer* renderer, bool scale) {
  return loadStripFile(counterStripPath(style), renderer, scale);
}

bool Digits::loadStripFile(const std::string& path, SDL_Renderer* renderer, bool scale) {
  releaseStrip();
  std::string chosen = resolveAssetPath(path);
  is_double = false;
  if (scale) {
    const std::string double_name = doubleScaleName(chosen);
    const EmbeddedAsset* asset = double_name.empty() ? nullptr : findAsset(double_name);
    if (asset != nullptr && asset->data != nullptr) {
      chosen = double_name;
      is_double = true;
    }
  }
  bool not_found = false;
  texture = textureFromAsset(chosen, renderer, not_found);
  if (texture == nullptr) {
    // textureFromAsset stays silent about a missing entry; a counter without glyphs deserves a line.
    if (not_found) {
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Counter strip not found %s\n", chosen.c_str());
    }
    return false;
  }
  SDL_QueryTexture(texture, nullptr, nullptr, &strip_width, &strip_height);
  return true;
}

SDL_Rect Digits::bounds() const {
  return SDL_Rect{x - 1, y - 1, kPlaceWidth * digit_count + 2, kPlaceHeight + 2};
}

void Digits::setValue(int v) {
  value = std::max(std::min(v, maximum), minimum);
}

void Digits::setStyle(int new_style, SDL_Renderer* renderer) {
  if (new_style == style) return;
  style = new_style;
  loadStrip(renderer, is_double);
}

void Digits::draw(SDL_Renderer* renderer) {
  const int n = digit_count;
  const int right = x + kPlaceWidth * n;

  // A one-pixel sunken frame just outside the places.
  SDL_SetRenderDrawColor(renderer, 112, 112, 112, 255);
  SDL_RenderDrawLine(renderer, x - 1, y + kPlaceHeight - 1, x - 1, y - 1);
  SDL_RenderDrawLine(renderer, x - 1, y - 1, right, y - 1);
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  SDL_RenderDrawLine(renderer, x, y + kPlaceHeight, right, y + kPlaceHeight);
  SDL_RenderDrawLine(renderer, right, y + kPlaceHeight, right, y - 1);

  if (texture == nullptr) return;

  const int factor = strip_height == kDoubleStripHeight ? 2 : 1;
  int magnitude = value < 0 ? -value : value;
  for (int i = 0; i < n; ++i) {
    int glyph = magnitude % 10;
    if (i == n - 1 && magnitude == 0 && value < 0) glyph = kMinusGlyph;
    const SDL_Rect source{glyph * kPlaceWidth * factor, 0, kPlaceWidth * factor, kPlaceHeight * factor};
    const SDL_Rect place{x + (n - 1 - i) * kPlaceWidth, y, kPlaceWidth, kPlaceHeight};
    SDL_RenderCopy(renderer, texture, &source, &place);
    magnitude /= 10;
  }
}

}  // namespace orlvane
