// The settings window's widgets: labels, the container's event routing, frames, buttons, rounded
// rectangles, check boxes and sliders, drawn on the software renderer and read back.
#include "gfx/font.h"
#include "support/sdl_env.h"
#include "ui/widgets.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace orlvane {
namespace {

using Pixels = std::vector<Uint32>;

constexpr int kWidth = 320;
constexpr int kHeight = 160;
constexpr SDL_Color kTextColour{0, 0, 0, 0};  // stored as the dialog stores it, alpha 0
constexpr Uint32 kPaper = 0xFFC0C0C0u;        // the dialog's grey, cleared to before each drawing

// Texts whose width in Arial 14 the worked examples need.
const std::u16string kSixtyPixels = u"Sound off";
const std::u16string kFortyPixels = u"nnnnn";

class WidgetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { unsetenv("ASSET_PREFIX"); }
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    font = std::make_unique<SDLFont>("assets/arial.ttf", 14);
    ASSERT_NE(font->font, nullptr);
  }
  void TearDown() override {
    font.reset();
    TTF_Quit();
  }

  void clear() {
    SDL_SetRenderDrawColor(env.renderer(), 0xC0, 0xC0, 0xC0, 255);
    SDL_RenderClear(env.renderer());
  }
  // The whole target, cleared, after `paint` drew on it.
  template <typename Paint>
  Pixels drawn(Paint paint) {
    clear();
    paint();
    return env.readPixels();
  }
  static Uint32 at(const Pixels& pixels, int x, int y) { return test::pixelAt(pixels, kWidth, x, y); }
  // Leftmost column with anything but paper on it, or -1.
  static int leftmostInk(const Pixels& pixels) {
    for (int x = 0; x < kWidth; ++x) {
      for (int y = 0; y < kHeight; ++y) {
        if (at(pixels, x, y) != kPaper) return x;
      }
    }
    return -1;
  }
  // Smallest rectangle holding everything but paper; empty when nothing was drawn.
  static SDL_Rect inkBox(const Pixels& pixels) {
    int left = kWidth, top = kHeight, right = -1, bottom = -1;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (at(pixels, x, y) == kPaper) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (right < 0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
  }

  test::HeadlessRenderer env{kWidth, kHeight};
  std::unique_ptr<SDLFont> font;
};

::testing::AssertionResult sameRect(const SDL_Rect& a, const SDL_Rect& b) {
  if (a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "{" << a.x << ", " << a.y << ", " << a.w << ", " << a.h << "} vs {"
                                       << b.x << ", " << b.y << ", " << b.w << ", " << b.h << "}";
}

// ---- Labels ----

TEST_F(WidgetTest, LabelSizeAndAlignmentWithinTheWrapWidth) {
  UILabel probe(kSixtyPixels, font->font, kTextColour, env.renderer(), 0, 0, 0);
  ASSERT_EQ(probe.text_width, 60) << "the examples need a 60-pixel text";
  const int line = probe.height();
  ASSERT_GT(line, 0);

  const struct {
    int wrap_width;
    int align;
    int width;   // rect.w
    int offset;  // where the text starts, right of rect.x
  } cases[] = {
      {0, 0, 60, 0},     {0, 1, 60, 0},     {0, 2, 60, 0},  // one line: as wide as the text
      {140, 0, 140, 0},  {140, 1, 140, 40}, {140, 2, 140, 80},
      {141, 1, 141, 40},  // the half of an odd slack is truncated
      {60, 2, 60, 0},     // no slack
  };
  const int reference_ink = leftmostInk(drawn([&] {
    probe.rect.x = 20;
    probe.rect.y = 30;
    probe.draw();
  }));
  ASSERT_GE(reference_ink, 20);
  for (const auto& c : cases) {
    SCOPED_TRACE("wrap " + std::to_string(c.wrap_width) + " align " + std::to_string(c.align));
    UILabel label(kSixtyPixels, font->font, kTextColour, env.renderer(), 20, 30, c.wrap_width);
    label.align = c.align;
    EXPECT_EQ(label.id, 0);
    EXPECT_EQ(label.width(), c.width);
    EXPECT_EQ(label.height(), c.wrap_width > 0 ? TTF_FontLineSkip(font->font) : line);
    EXPECT_EQ(label.text_width, 60);
    EXPECT_EQ(leftmostInk(drawn([&] { label.draw(); })), reference_ink + c.offset);
  }
}

TEST_F(WidgetTest, LabelRendersOnlyInSetText) {
  auto own_font = std::make_unique<SDLFont>("assets/arial.ttf", 14);
  UILabel label(u"Beginner", own_font->font, kTextColour, env.renderer(), 10, 10, 0);
  EXPECT_EQ(label.text, u"Beginner");
  const Pixels before = drawn([&] { label.draw(); });
  SDL_Texture* const texture = label.texture;
  // With its font closed a label that rendered per frame would read freed memory.
  own_font.reset();
  label.font = nullptr;
  const Pixels after = drawn([&] { label.draw(); });
  EXPECT_EQ(label.texture, texture);
  EXPECT_EQ(before, after);
  EXPECT_NE(leftmostInk(after), -1);
}

TEST_F(WidgetTest, SetTextReplacesTheTextureAndKeepsTheTextWithoutAFont) {
  UILabel label(u"Beginner", font->font, kTextColour, env.renderer(), 10, 10, 0);
  const int beginner = label.width();
  EXPECT_TRUE(label.setText(u"Intermediate"));
  EXPECT_EQ(label.text, u"Intermediate");
  EXPECT_GT(label.width(), beginner);

  // Text that does not render leaves no texture and no size: the label draws nothing.
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(label.setText(u""));
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Unable to render text surface!"), std::string::npos);
  EXPECT_EQ(label.texture, nullptr);
  EXPECT_EQ(label.width(), 0);
  EXPECT_EQ(label.height(), 0);
  EXPECT_EQ(inkBox(drawn([&] {
              label.draw();
              label.drawHalf(50, 50);
            })).w,
            0);

  // Without a font the old text stays and nothing shows.
  EXPECT_TRUE(label.setText(u"Advanced"));
  label.font = nullptr;
  EXPECT_FALSE(label.setText(u"Custom"));
  EXPECT_EQ(label.text, u"Advanced");
  EXPECT_EQ(label.texture, nullptr);
  EXPECT_EQ(label.width(), 0);
  EXPECT_EQ(label.height(), 0);

  UILabel fontless(u"Custom", nullptr, kTextColour, env.renderer(), 10, 10, 100);
  EXPECT_EQ(fontless.text, u"");
  EXPECT_EQ(fontless.width(), 0);
  EXPECT_EQ(fontless.height(), 0);
}

TEST_F(WidgetTest, LabelIsNeverHoveredHitOrActive) {
  UILabel label(u"Beginner", font->font, kTextColour, env.renderer(), 10, 10, 0);
  const SDL_Rect r = label.getRect();
  EXPECT_TRUE(sameRect(r, SDL_Rect{10, 10, label.width(), label.height()}));
  EXPECT_FALSE(label.hitTest(12, 12));
  EXPECT_FALSE(label.isActive());
  label.setHovered(true);
  EXPECT_TRUE(label.hovered);
  EXPECT_FALSE(label.isHovered());
  EXPECT_FALSE(label.onPress(12, 12));
  EXPECT_FALSE(label.onRelease());
  EXPECT_FALSE(label.onDrag(12, 12));
}

TEST_F(WidgetTest, DrawHalfCentresAnEvenCropAtHalfSize) {
  SDLFont counts("assets/nasalization-free.otf", 16);
  ASSERT_NE(counts.font, nullptr);
  const struct {
    std::u16string text;
    int text_width;  // measured, as a precondition
    int height;
    SDL_Rect target;  // around the centre (100, 60)
  } cases[] = {
      // 18 x 15: crop 18 x 14, shown 9 x 7 from (100 - ceil(4.5), 60 - ceil(3.75)).
      {u"12", 18, 15, SDL_Rect{95, 56, 9, 7}},
      // 9 x 15: crop 8 x 14, shown 4 x 7 from (100 - ceil(2.25), 56).
      {u"7", 9, 15, SDL_Rect{97, 56, 4, 7}},
  };
  for (const auto& c : cases) {
    UILabel label(c.text, counts.font, SDL_Color{255, 255, 255, 0}, env.renderer(), 0, 0, 0);
    ASSERT_EQ(label.text_width, c.text_width);
    ASSERT_EQ(label.height(), c.height);
    const Pixels half = drawn([&] { label.drawHalf(100, 60); });
    const SDL_Rect crop{0, 0, c.text_width & ~1, c.height & ~1};
    const Pixels expected = drawn([&] { SDL_RenderCopy(env.renderer(), label.texture, &crop, &c.target); });
    EXPECT_EQ(half, expected);
    const SDL_Rect box = inkBox(half);
    EXPECT_TRUE(SDL_HasIntersection(&box, &c.target));
    EXPECT_GE(box.x, c.target.x);
    EXPECT_LE(box.x + box.w, c.target.x + c.target.w);
    EXPECT_GE(box.y, c.target.y);
    EXPECT_LE(box.y + box.h, c.target.y + c.target.h);
  }
}

}  // namespace
}  // namespace orlvane
