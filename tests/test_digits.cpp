// Tests of the header's digit counters: clamping, the glyphs and frame drawn, and the strip choice.
#include "gfx/digits.h"

#include "support/reference_images.h"
#include "support/sdl_env.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace orlvane {
namespace {

// Renderer size in logical pixels: wide and tall enough for a three-place counter at (18, 17) plus
// its frame.
constexpr int kWidth = 80;
constexpr int kHeight = 48;
// Index of the minus glyph: the single strip is 143 wide, eleven glyphs of 13, so glyphs 0 to 9
// are digits and 10 is the minus.
constexpr int kMinus = 10;

using test::kBackground;
using test::kGrey;
using test::kWhite;
using test::Pixels;

// The physical pixels under a logical rectangle of a renderer drawn at `scale` times its logical size.
Pixels readLogical(const test::HeadlessRenderer& env, const SDL_Rect& r, int scale) {
  // Reads the whole output once and uses the output width as the row stride, so the rectangle is
  // scaled into physical pixels; at scale 2 the place {18, 17, 13, 23} yields 26 x 46 pixels, in
  // row-major order.
  const Pixels all = env.readPixels();
  int out_w = 0;
  int out_h = 0;
  SDL_GetRendererOutputSize(env.renderer(), &out_w, &out_h);
  Pixels part;
  for (int row = r.y * scale; row < (r.y + r.h) * scale; ++row) {
    for (int col = r.x * scale; col < (r.x + r.w) * scale; ++col) {
      part.push_back(test::pixelAt(all, out_w, col, row));
    }
  }
  return part;
}

SDL_Rect placeRect(const Digits& d, int place) {
  // Each place is one 13 x 23 glyph cell, set side by side from d.x; with x = 18, place 2 starts
  // at 44.
  return SDL_Rect{d.x + 13 * place, d.y, 13, 23};
}

// What glyph `glyph` of the strip at `path` looks like when copied into a place of `d`.
Pixels expectedGlyph(const test::HeadlessRenderer& env, const std::string& path, int glyph, int scale,
                     const Digits& d) {
  // Builds the expected pixels by copying the glyph straight from the strip onto place 0, so it
  // can be compared with a drawn place at any position.
  test::TexturePtr strip = test::decodeAsset(env.renderer(), path);
  test::clearToBackground(env.renderer());
  // The source is scaled because a double strip holds 26 x 46 glyphs; glyph 7 at scale 2 starts at
  // x = 182.
  const SDL_Rect source{glyph * 13 * scale, 0, 13 * scale, 23 * scale};
  const SDL_Rect place = placeRect(d, 0);
  SDL_RenderCopy(env.renderer(), strip.get(), &source, &place);
  return readLogical(env, place, scale);
}

// Draws the whole counter for `value` on a cleared target, then reads only the given place.
Pixels drawnPlace(const test::HeadlessRenderer& env, Digits& d, int value, int place, int scale) {
  test::clearToBackground(env.renderer());
  d.setValue(value);
  d.draw(env.renderer());
  return readLogical(env, placeRect(d, place), scale);
}

class DigitsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Clears any prefix so asset paths resolve as listed in the table; PNG support must be up
    // before a strip loads.
    unsetenv("ASSET_PREFIX");
    IMG_Init(IMG_INIT_PNG);
  }
  static void TearDownTestSuite() { IMG_Quit(); }
};

TEST(DigitsValue, ClampsToWhatThePlacesCanShow) {
  struct Case {
    int places;
    int input;
    int shown;
  };
  // One place is kept for the minus sign, so three places run from -99 to 999, and a single place
  // cannot show any negative number and clamps it to 0.
  const Case cases[] = {
      {3, 1000, 999},    {3, -150, -99}, {3, 999, 999}, {3, -99, -99}, {3, 42, 42}, {3, INT_MIN, -99},
      {3, INT_MAX, 999}, {2, -20, -9},   {2, -9, -9},   {2, 100, 99},  {1, -3, 0},  {1, 12, 9},
  };
  for (const Case& c : cases) {
    Digits d(0, 0, 0, c.places);
    d.setValue(c.input);
    EXPECT_EQ(d.value, c.shown) << c.places << " places, set " << c.input;
  }
}

// Ten places and more do not fit an int: the bounds stop at the largest int instead of wrapping.
TEST(DigitsValue, WidePlaceCountsKeepSaneBounds) {
  struct Case {
    int places;
    int maximum;
    int minimum;
  };
  // From ten places the all-nines maximum exceeds INT_MAX and is capped there; the minimum stops
  // at -INT_MAX rather than INT_MIN, and setting INT_MIN clamps to it.
  const Case cases[] = {
      {9, 999999999, -99999999},
      {10, INT_MAX, -999999999},
      {11, INT_MAX, -INT_MAX},
      {40, INT_MAX, -INT_MAX},
  };
  for (const Case& c : cases) {
    Digits d(0, 0, 0, c.places);
    EXPECT_EQ(d.maximum, c.maximum) << c.places << " places";
    EXPECT_EQ(d.minimum, c.minimum) << c.places << " places";
    d.setValue(INT_MIN);
    EXPECT_EQ(d.value, c.minimum) << c.places << " places";
  }
}

TEST(DigitsValue, StartsAtZeroWithNothingLoaded) {
  // A counter made without loadStrip has no texture and zero strip size.
  const Digits d(18, 17, 2, 3);
  EXPECT_EQ(d.value, 0);
  EXPECT_EQ(d.texture, nullptr);
  EXPECT_EQ(d.strip_width, 0);
  EXPECT_EQ(d.strip_height, 0);
  EXPECT_FALSE(d.is_double);
}

TEST(CounterStyle, LevelPicksTheStripUnlessADensityIsSet) {
  struct Case {
    int level;
    int density;
    const char* strip;
  };
  // Levels 0 to 2 pick their own strip and anything else the custom one; a positive density forces
  // the custom strip, a negative one is ignored.
  const Case cases[] = {
      {0, 0, "images/counters/beedig.png"},         {1, 0, "images/counters/beedig_blu2.png"},
      {2, 0, "images/counters/beedig_pink.png"},    {3, 0, "images/counters/beedig_custom.png"},
      {-1, 0, "images/counters/beedig_custom.png"}, {0, 1, "images/counters/beedig_custom.png"},
      {1, 45, "images/counters/beedig_custom.png"}, {1, -5, "images/counters/beedig_blu2.png"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(counterStripPath(counterStyle(c.level, c.density)), c.strip)
        << "level " << c.level << ", density " << c.density;
  }
  // A style number with no strip of its own also maps to the custom strip.
  EXPECT_STREQ(counterStripPath(17), "images/counters/beedig_custom.png");
}

TEST_F(DigitsTest, PlacesShowTheStripGlyphsWithLeadingZerosAndMinus) {
  test::HeadlessRenderer env(kWidth, kHeight);
  Digits d(18, 17, 0, 3);
  ASSERT_TRUE(d.loadStrip(env.renderer(), false));
  EXPECT_FALSE(d.is_double);
  EXPECT_EQ(d.strip_width, 143);
  EXPECT_EQ(d.strip_height, 23);

  std::vector<Pixels> glyphs;
  // Every glyph must differ from every other, or a wrong place could still match its expected
  // pixels.
  for (int g = 0; g <= kMinus; ++g) glyphs.push_back(expectedGlyph(env, counterStripPath(0), g, 1, d));
  for (int a = 0; a <= kMinus; ++a) {
    for (int b = a + 1; b <= kMinus; ++b) ASSERT_NE(glyphs[a], glyphs[b]) << "glyphs " << a << ", " << b;
  }

  struct Case {
    int value;
    int places[3];
  };
  // Each entry gives the glyph per place: zeros pad the left, and a negative value puts the minus
  // in place 0.
  const Case cases[] = {
      {-5, {kMinus, 0, 5}},  {7, {0, 0, 7}},   {0, {0, 0, 0}},   {-99, {kMinus, 9, 9}},
      {-40, {kMinus, 4, 0}}, {123, {1, 2, 3}}, {860, {8, 6, 0}},
  };
  for (const Case& c : cases) {
    for (int place = 0; place < 3; ++place) {
      EXPECT_EQ(drawnPlace(env, d, c.value, place, 1), glyphs[c.places[place]])
          << "value " << c.value << ", place " << place;
    }
  }
}

TEST_F(DigitsTest, DoubleStripFillsTheSameLogicalPlaces) {
  test::HeadlessRenderer env(2 * kWidth, 2 * kHeight);
  // A renderer of twice the size with the logical size set gives scale 2, which the double strip
  // fills.
  ASSERT_EQ(SDL_RenderSetLogicalSize(env.renderer(), kWidth, kHeight), 0);
  Digits d(18, 17, 2, 3);
  ASSERT_TRUE(d.loadStrip(env.renderer(), true));
  EXPECT_TRUE(d.is_double);
  // The @2x strip is twice the single one: 286 x 46.
  EXPECT_EQ(d.strip_width, 286);
  EXPECT_EQ(d.strip_height, 46);

  // Style 2 is the blue strip; style numbers do not follow the level numbers.
  const std::string strip = "images/counters/beedig_blu2@2x.png";
  const int expected[3] = {kMinus, 0, 5};
  for (int place = 0; place < 3; ++place) {
    const Pixels want = expectedGlyph(env, strip, expected[place], 2, d);
    ASSERT_EQ(want.size(), 26u * 46u);
    EXPECT_EQ(drawnPlace(env, d, -5, place, 2), want) << "place " << place;
  }

  // A new style keeps the counter at the scale it has.
  d.setStyle(1, env.renderer());
  EXPECT_TRUE(d.is_double);
  EXPECT_EQ(d.strip_height, 46);
  EXPECT_EQ(drawnPlace(env, d, 7, 2, 2), expectedGlyph(env, "images/counters/beedig_pink@2x.png", 7, 2, d));
}

TEST_F(DigitsTest, StyleReloadsOnlyOnChange) {
  test::HeadlessRenderer env(kWidth, kHeight);
  // Level 1 with no density gives the blue strip's style.
  Digits d(18, 17, counterStyle(1, 0), 3);
  ASSERT_TRUE(d.loadStrip(env.renderer(), false));
  SDL_Texture* const blue = d.texture;

  // A reload without a renderer could not produce a texture, so an unchanged pointer proves none happened.
  d.setStyle(counterStyle(1, 0), nullptr);
  EXPECT_EQ(d.texture, blue);

  // counterStripPath(2) is the blue strip, and 1 the pink one.
  const Pixels blue_zero = expectedGlyph(env, counterStripPath(2), 0, 1, d);
  const Pixels pink_zero = expectedGlyph(env, counterStripPath(1), 0, 1, d);
  ASSERT_NE(blue_zero, pink_zero);
  EXPECT_EQ(drawnPlace(env, d, 0, 0, 1), blue_zero);

  // Level 2 maps to style 1, which differs from the current style, so the pink strip is loaded.
  d.setStyle(counterStyle(2, 0), env.renderer());
  EXPECT_EQ(d.style, 1);
  ASSERT_NE(d.texture, nullptr);
  EXPECT_FALSE(d.is_double);
  EXPECT_EQ(drawnPlace(env, d, 0, 0, 1), pink_zero);

  d.setStyle(counterStyle(0, 20), env.renderer());
  SDL_Texture* const custom = d.texture;
  ASSERT_NE(custom, nullptr);
  // Level 2 with density 35 gives the same custom style as level 0 with density 20, so nothing
  // reloads and the texture is kept.
  d.setStyle(counterStyle(2, 35), nullptr);
  EXPECT_EQ(d.texture, custom);
}

TEST_F(DigitsTest, FrameIsDrawnEvenWithoutAStrip) {
  test::HeadlessRenderer env(kWidth, kHeight);
  const int x = 6;
  const int y = 5;
  const int n = 2;
  Digits d(x, y, 0, n);
  ASSERT_TRUE(d.loadStrip(env.renderer(), false));

  // A failed load drops the strip it replaces.
  EXPECT_FALSE(d.loadStripFile("images/counters/beedig_none.png", env.renderer(), false));
  EXPECT_EQ(d.texture, nullptr);
  EXPECT_EQ(d.strip_width, 0);
  EXPECT_EQ(d.strip_height, 0);

  d.setValue(-4);
  test::clearToBackground(env.renderer());
  d.draw(env.renderer());
  // The area covers the frame plus a margin: for x = 6, y = 5, n = 2 it is 34 x 29 pixels from (3,
  // 2).
  const SDL_Rect area{x - 3, y - 3, 13 * n + 6, 23 + 6};
  const Pixels got = readLogical(env, area, 1);
  const int right = x + 13 * n;
  for (int row = area.y; row < area.y + area.h; ++row) {
    for (int col = area.x; col < area.x + area.w; ++col) {
      // White is the bottom row y + 23 and the right column x + 13n; grey is the left column x - 1
      // and the top row y - 1. White is tested first, so the corner at (right, y - 1) is white;
      // here right is 32.
      const bool white =
          (row == y + 23 && col >= x && col <= right) || (col == right && row >= y - 1 && row <= y + 23);
      const bool grey =
          (col == x - 1 && row >= y - 1 && row <= y + 22) || (row == y - 1 && col >= x - 1 && col <= right);
      // With no strip loaded, the places and the margin stay background.
      const Uint32 want = white ? kWhite : grey ? kGrey : kBackground;
      // Same row-major order and stride that readLogical produced for this area.
      const size_t at =
          static_cast<size_t>(row - area.y) * static_cast<size_t>(area.w) + static_cast<size_t>(col - area.x);
      EXPECT_EQ(got[at], want) << "pixel (" << col << ", " << row << ")";
    }
  }
}

// A prefixed path is not in the table and falls back to the table's own, the double strip included.
TEST_F(DigitsTest, PrefixedPathsFallBackToTheTable) {
  test::HeadlessRenderer env(kWidth, kHeight);
  Digits d(18, 17, 0, 3);
  // The prefix is removed before any assertion, so later tests resolve paths without it.
  setenv("ASSET_PREFIX", "/snap/orlvane/x1", 1);
  const bool loaded = d.loadStrip(env.renderer(), true);
  unsetenv("ASSET_PREFIX");
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(d.is_double);
  EXPECT_NE(d.texture, nullptr);
}

}  // namespace
}  // namespace orlvane
