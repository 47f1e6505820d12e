// The settings window's widgets: labels, the container's event routing, frames, buttons, rounded
// rectangles, check boxes and sliders, drawn on the software renderer and read back.
#include "gfx/font.h"
#include "support/sdl_env.h"
#include "ui/checkbox.h"
#include "ui/slider.h"
#include "ui/widgets.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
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

// ---- Container ----

SDL_Event motionEvent(Uint32 window, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event buttonEvent(Uint32 type, Uint32 window, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = window;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event windowEvent(Uint32 window, Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window;
  e.window.event = what;
  return e;
}

// A widget that answers the notifications as told and writes down every one it receives.
class Probe : public UIControl {
 public:
  Probe(int id_, std::string name, int x, int y, int w, int h, std::vector<std::string>& log)
      : UIControl(id_, nullptr, x, y), name_(std::move(name)), log_(log) {
    rect.w = w;
    rect.h = h;
  }
  bool isHovered() const override { return hovered; }
  bool isActive() const override { return visible; }
  bool hitTest(int px, int py) const override { return inside(px, py); }
  bool onPress(int, int) override {
    log_.push_back(name_ + ".press");
    return press_result;
  }
  bool onRelease() override {
    log_.push_back(name_ + ".release");
    return release_result;
  }
  bool onDrag(int, int) override {
    log_.push_back(name_ + ".drag");
    return drag_result;
  }
  int width() const override { return rect.w; }
  int height() const override { return rect.h; }
  void draw() override {}

  bool press_result = false;
  bool release_result = false;
  bool drag_result = false;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

TEST_F(WidgetTest, ContainerRoutesMouseEventsToButtons) {
  // A (id 1) covers x 10..109, y 10..38; B (id 2) covers x 60..159, y 20..48; they overlap in
  // x 60..109, y 20..38. Both fire on release only.
  UIButton a(1, u"A", font->font, SDL_Color{}, SDL_Color{}, 0, env.renderer(), 10, 10, 100);
  UIButton b(2, u"B", font->font, SDL_Color{}, SDL_Color{}, 0, env.renderer(), 60, 20, 100);
  ASSERT_TRUE(sameRect(a.getRect(), SDL_Rect{10, 10, 100, 29}));
  ASSERT_TRUE(sameRect(b.getRect(), SDL_Rect{60, 20, 100, 29}));
  UIContainer container(env.window());
  container.add(&a);
  container.add(&b);
  const Uint32 here = SDL_GetWindowID(env.window());
  const Uint32 elsewhere = here + 1;

  enum Kind { Motion, Down, Up, Leave, Hide, Show, Key };
  struct Step {
    Kind kind;
    int x;
    int y;
    Uint8 button;  // for Down and Up
    Uint32 window;
    int reported;
    const char* flags;  // A hovered, A pressed, B hovered, B pressed: "H" / "P" when set, "-" when not
  };
  const Uint8 L = SDL_BUTTON_LEFT;
  const Step steps[] = {
      {Motion, 5, 5, 0, here, 0, "----"},
      {Motion, 20, 15, 0, here, 0, "H---"},  // into A
      {Motion, 80, 30, 0, here, 0, "H-H-"},  // into both
      {Down, 80, 30, L, here, 0, "HPHP"},    // neither fires on press: both pressed
      {Up, 80, 30, L, here, 1, "H-HP"},      // A reports first; B is not asked
      {Up, 80, 30, L, here, 2, "H-H-"},      // the next release finds B still pressed
      {Down, 80, 30, SDL_BUTTON_RIGHT, here, 0, "H-H-"},
      {Down, 80, 30, SDL_BUTTON_MIDDLE, here, 0, "H-H-"},
      {Down, 80, 30, L, here, 0, "HPHP"},
      {Up, 80, 30, SDL_BUTTON_RIGHT, here, 0, "HPHP"},  // other buttons release nothing
      {Up, 80, 30, SDL_BUTTON_MIDDLE, here, 0, "HPHP"},
      {Motion, 200, 100, 0, here, 0, "-P-P"},  // dragged off both
      {Up, 200, 100, L, here, 0, "----"},      // released outside: nothing fires, all released
      {Down, 200, 100, L, here, 0, "----"},    // a press outside presses nothing
      {Up, 20, 15, L, here, 0, "----"},
      {Motion, 20, 15, 0, elsewhere, 0, "----"},  // another window's pointer
      {Motion, 20, 15, 0, here, 0, "H---"},
      {Down, 20, 15, L, elsewhere, 0, "H---"},
      {Down, 20, 15, L, here, 0, "HP--"},
      {Leave, 0, 0, 0, elsewhere, 0, "HP--"},  // another window's leave
      {Leave, 0, 0, 0, here, 0, "----"},       // leaving un-hovers and releases without a click
      {Up, 20, 15, L, here, 0, "----"},
      {Down, 20, 15, L, here, 0, "----"},  // back without a motion: not hovered, not pressed
      {Motion, 20, 15, 0, here, 0, "H---"},
      {Down, 20, 15, L, here, 0, "HP--"},
      {Key, 20, 15, 0, here, 0, "HP--"},  // not a mouse event
      {Up, 20, 15, L, here, 1, "H---"},
      {Hide, 0, 0, 0, here, 0, "H---"},      // hidden while hovered
      {Motion, 25, 15, 0, here, 0, "H---"},  // keeps its hover while the pointer stays on it
      {Down, 25, 15, L, here, 0, "HP--"},    // and a press still reaches it
      {Up, 25, 15, L, here, 1, "H---"},
      {Motion, 5, 5, 0, here, 0, "----"},    // leaving it clears the hover though it is hidden
      {Motion, 20, 15, 0, here, 0, "----"},  // and hidden it cannot gain it back
      {Down, 20, 15, L, here, 0, "----"},
      {Show, 0, 0, 0, here, 0, "----"},
      {Motion, 20, 15, 0, here, 0, "H---"},
  };
  auto flags = [&] {
    std::string f;
    f += a.hovered ? 'H' : '-';
    f += a.pressed ? 'P' : '-';
    f += b.hovered ? 'H' : '-';
    f += b.pressed ? 'P' : '-';
    return f;
  };
  int index = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(index++));
    int reported = -1;
    switch (s.kind) {
      case Motion:
        reported = container.dispatchEvent(motionEvent(s.window, s.x, s.y));
        break;
      case Down:
        reported = container.dispatchEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, s.window, s.button, s.x, s.y));
        break;
      case Up:
        reported = container.dispatchEvent(buttonEvent(SDL_MOUSEBUTTONUP, s.window, s.button, s.x, s.y));
        break;
      case Leave:
        reported = container.dispatchEvent(windowEvent(s.window, SDL_WINDOWEVENT_LEAVE));
        break;
      case Key: {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = s.window;
        reported = container.dispatchEvent(e);
        break;
      }
      case Hide:
        a.visible = false;
        reported = 0;
        break;
      case Show:
        a.visible = true;
        reported = 0;
        break;
    }
    EXPECT_EQ(reported, s.reported);
    EXPECT_EQ(flags(), s.flags);
  }
}

TEST_F(WidgetTest, ContainerCallsWidgetsInListOrder) {
  std::vector<std::string> log;
  // Two overlapping probes and one off to the side.
  Probe first(1, "first", 0, 0, 50, 50, log);
  Probe second(2, "second", 25, 25, 50, 50, log);
  Probe aside(3, "aside", 200, 0, 20, 20, log);
  UIContainer container(env.window());
  for (Probe* p : {&first, &second, &aside}) container.add(p);
  const Uint32 here = SDL_GetWindowID(env.window());
  auto run = [&](const SDL_Event& e) {
    log.clear();
    return container.dispatchEvent(e);
  };
  using Log = std::vector<std::string>;

  // Drags are offered only under the pointer, and the last widget that reports one wins.
  EXPECT_EQ(run(motionEvent(here, 30, 30)), 0);
  EXPECT_EQ(log, (Log{"first.drag", "second.drag"}));
  first.drag_result = true;
  second.drag_result = true;
  aside.drag_result = true;
  EXPECT_EQ(run(motionEvent(here, 30, 30)), 2);
  EXPECT_EQ(run(motionEvent(here, 10, 10)), 1);
  EXPECT_EQ(log, (Log{"first.drag"}));
  EXPECT_EQ(run(motionEvent(here, 100, 100)), 0);
  EXPECT_TRUE(log.empty());

  // A press is offered to hovered widgets under the pointer; the first that fires ends it.
  EXPECT_EQ(run(motionEvent(here, 30, 30)), 2);
  first.press_result = true;
  EXPECT_EQ(run(buttonEvent(SDL_MOUSEBUTTONDOWN, here, SDL_BUTTON_LEFT, 30, 30)), 1);
  EXPECT_EQ(log, (Log{"first.press"}));
  first.press_result = false;
  EXPECT_EQ(run(buttonEvent(SDL_MOUSEBUTTONDOWN, here, SDL_BUTTON_LEFT, 30, 30)), 0);
  EXPECT_EQ(log, (Log{"first.press", "second.press"}));
  // Hovered but not under the pointer: no press (the motion that would clear it has not come).
  first.hovered = true;
  EXPECT_EQ(run(buttonEvent(SDL_MOUSEBUTTONDOWN, here, SDL_BUTTON_LEFT, 60, 60)), 0);
  EXPECT_EQ(log, (Log{"second.press"}));

  // A release goes to every widget, pointer or not, until one fires.
  EXPECT_EQ(run(buttonEvent(SDL_MOUSEBUTTONUP, here, SDL_BUTTON_LEFT, 300, 150)), 0);
  EXPECT_EQ(log, (Log{"first.release", "second.release", "aside.release"}));
  second.release_result = true;
  EXPECT_EQ(run(buttonEvent(SDL_MOUSEBUTTONUP, here, SDL_BUTTON_LEFT, 300, 150)), 2);
  EXPECT_EQ(log, (Log{"first.release", "second.release"}));

  // Leaving the window un-hovers and releases every widget and reports none of them.
  ASSERT_TRUE(first.hovered && second.hovered);
  EXPECT_EQ(run(windowEvent(here, SDL_WINDOWEVENT_LEAVE)), 0);
  EXPECT_EQ(log, (Log{"first.release", "second.release", "aside.release"}));
  EXPECT_FALSE(first.hovered || second.hovered || aside.hovered);
  // Other window events do nothing.
  EXPECT_EQ(run(windowEvent(here, SDL_WINDOWEVENT_ENTER)), 0);
  EXPECT_TRUE(log.empty());
}

// ---- Bevel ----

constexpr Uint32 kAccent = 0xFFC05F38u;     // (192, 95, 56)
constexpr Uint32 kHoverGrey = 0xFF808080u;  // (128, 128, 128)
constexpr Uint32 kThumbFace = 0xFFE0E0E0u;  // (224, 224, 224)

char pictureChar(Uint32 p) {
  switch (p) {
    case kPaper:
      return '.';
    case 0xFF707070u:
      return 'g';
    case 0xFFFFFFFFu:
      return 'w';
    case 0xFF000000u:
      return 'k';
    case kAccent:
      return 'a';
    case kThumbFace:
      return 't';
    default:
      return '?';
  }
}

// The expected picture around a widget, one character a pixel: '.' paper, 'g' dark grey, 'w' white,
// 'k' black, 'a' accent, 't' thumb face.
void expectPicture(const Pixels& pixels, int left, int top, const std::vector<std::string>& rows) {
  for (size_t row = 0; row < rows.size(); ++row) {
    std::string seen;
    for (size_t col = 0; col < rows[row].size(); ++col) {
      const Uint32 p =
          test::pixelAt(pixels, kWidth, left + static_cast<int>(col), top + static_cast<int>(row));
      seen += pictureChar(p);
    }
    EXPECT_EQ(seen, rows[row]) << "row " << top + static_cast<int>(row);
  }
}

TEST_F(WidgetTest, BevelIsAGrooveOfTwoRings) {
  UIBevel bevel(env.renderer(), 2, 2, 6, 4);
  EXPECT_EQ(bevel.id, 0);
  EXPECT_EQ(bevel.width(), 6);
  EXPECT_EQ(bevel.height(), 4);
  EXPECT_FALSE(bevel.isActive());
  EXPECT_FALSE(bevel.isHovered());
  EXPECT_FALSE(bevel.hitTest(4, 4));
  // Outer ring dark at top and left, light at bottom and right; the inner ring the other way.
  // It covers x 2..8 and y 2..6, one more than the rectangle each way.
  expectPicture(drawn([&] { bevel.draw(); }), 1, 1,
                {
                    ".........",
                    ".ggggggw.",
                    ".gwwwwgw.",
                    ".gw...gw.",
                    ".g.ggggw.",
                    "..wwwwww.",
                    ".........",
                });
}

// ---- Buttons ----

TEST_F(WidgetTest, ButtonSizeFromCaptionAndMinimumWidth) {
  UILabel probe(kFortyPixels, font->font, kTextColour, env.renderer(), 0, 0, 0);
  ASSERT_EQ(probe.text_width, 40) << "the examples need a 40-pixel caption";
  const int line = probe.height();
  const int wrapped_line = TTF_FontLineSkip(font->font);
  const struct {
    TTF_Font* font;
    int min_width;
    int w;
    int h;
    int label_x;  // the labels' rect.x, right of the button's x
    int label_w;
    int caption_x;  // where the caption starts, right of the button's x
  } cases[] = {
      // The labels wrap at 84 and are that wide; the caption is centred in them.
      {font->font, 100, 100, wrapped_line + 12, 8, 84, 30},
      {font->font, 0, 56, line + 12, 8, 40, 8},  // no minimum: caption plus 8 either side
      {font->font, -5, 56, line + 12, 8, 40, 8},
      {font->font, 56, 56, wrapped_line + 12, 8, 40, 8},  // the minimum met exactly
      {nullptr, 100, 100, 12, 50, 0, -1},                 // no caption: the bare padding
      {nullptr, 0, 16, 12, 8, 0, -1},
  };
  const int reference_ink = leftmostInk(drawn([&] {
                              probe.rect.x = 30;
                              probe.draw();
                            })) -
                            30;
  for (const auto& c : cases) {
    SCOPED_TRACE("min_width " + std::to_string(c.min_width) + (c.font ? "" : " without font"));
    UIButton button(7, kFortyPixels, c.font, SDL_Color{255, 255, 255, 0}, SDL_Color{255, 255, 255, 0}, 0,
                    env.renderer(), 30, 40, c.min_width);
    EXPECT_EQ(button.id, 7);
    EXPECT_TRUE(sameRect(button.getRect(), SDL_Rect{30, 40, c.w, c.h}));
    EXPECT_EQ(button.width(), c.w);
    EXPECT_EQ(button.height(), c.h);
    for (const UILabel* label : {&button.dark_label, &button.light_label}) {
      EXPECT_EQ(label->align, 1);
      EXPECT_EQ(label->rect.x, 30 + c.label_x);
      EXPECT_EQ(label->rect.y, 40 + (c.h - label->height()) / 2);
      EXPECT_EQ(label->width(), c.label_w);
    }
    if (c.caption_x >= 0) {
      // On a white face the black caption is the only ink inside the border.
      const Pixels pixels = drawn([&] { button.draw(); });
      const SDL_Rect inner{31, 41, c.w - 2, c.h - 2};
      int ink = -1;
      for (int x = inner.x; x < inner.x + inner.w && ink < 0; ++x) {
        for (int y = inner.y; y < inner.y + inner.h; ++y) {
          if (at(pixels, x, y) != 0xFFFFFFFFu) {
            ink = x;
            break;
          }
        }
      }
      EXPECT_EQ(ink, 30 + c.caption_x + reference_ink);
    }
  }
}

// How the pixel at (x, y) compares with an opaque colour.
Uint32 argb(SDL_Color c) {
  return 0xFF000000u | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;
}

TEST_F(WidgetTest, CaptionIsWhiteOnDarkFacesAndBlackOnLightOnes) {
  const struct {
    SDL_Color face;
    bool white;
  } cases[] = {
      {{32, 160, 64, 0}, true},     // luminance 125.8
      {{196, 196, 255, 0}, false},  // luminance 198.0
      {{20, 20, 20, 0}, true},
      {{128, 128, 128, 0}, false},  // exactly 128 is light
      {{127, 128, 128, 0}, true},
      // 127.99999999999999 in double precision, but 128 in single precision: light.
      {{12, 175, 4, 0}, false},
      {{255, 0, 255, 0}, true},  // 72.6: blue and red count for little
      {{0, 180, 0, 0}, false},   // 128.7: green counts for most
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.face.r} << ", " << int{c.face.g} << ", " << int{c.face.b});
    UIButton button(1, u"Cancel", font->font, c.face, c.face, 0, env.renderer(), 20, 20, 100);
    const Pixels pixels = drawn([&] { button.draw(); });
    int white = 0;
    int black = 0;
    const SDL_Rect caption = button.dark_label.getRect();
    for (int y = caption.y; y < caption.y + caption.h; ++y) {
      for (int x = caption.x; x < caption.x + caption.w; ++x) {
        white += at(pixels, x, y) == 0xFFFFFFFFu;
        black += at(pixels, x, y) == 0xFF000000u;
      }
    }
    if (c.white) {
      EXPECT_GT(white, 10);
      EXPECT_EQ(black, 0);
    } else {
      EXPECT_GT(black, 10);
      EXPECT_EQ(white, 0);
    }
  }
}

TEST_F(WidgetTest, ButtonFaceBorderAndRingInEachState) {
  const SDL_Color colour{32, 160, 64, 0};
  const SDL_Color hover{196, 196, 255, 0};
  const Uint32 face = argb(colour), face_half = 0xFF105020u;
  const Uint32 lit = argb(hover), lit_half = 0xFF62627Fu;
  const Uint32 black = 0xFF000000u;
  const struct {
    int radius;
    bool hovered;
    bool pressed;
    Uint32 face;
    Uint32 border;
    Uint32 ring;  // just inside the border
    bool white_caption;
  } cases[] = {
      // Square corners: the border is always the half colour; the pressed ring black unless hovered.
      {0, false, false, face, face_half, face, true},
      {0, true, false, lit, lit_half, lit, false},
      {0, false, true, lit, lit_half, black, false},
      {0, true, true, lit, lit_half, lit_half, false},
      // Round corners: the border only shows while hovered; pressed adds a ring in the border colour.
      {6, false, false, face, face, face, true},
      {6, true, false, lit, lit_half, lit, false},
      {6, false, true, lit, lit, lit, false},
      {6, true, true, lit, lit_half, lit_half, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << (c.hovered ? " hovered" : "")
                                    << (c.pressed ? " pressed" : ""));
    UIButton button(1, u"OK", font->font, colour, hover, c.radius, env.renderer(), 20, 20, 100);
    button.hovered = c.hovered;
    button.pressed = c.pressed;
    const SDL_Rect r = button.getRect();
    const Pixels pixels = drawn([&] { button.draw(); });
    const int mid_y = r.y + r.h / 2;
    // Midpoints of the four straight edges, then one pixel in from each.
    EXPECT_EQ(at(pixels, r.x + 12, r.y), c.border);
    EXPECT_EQ(at(pixels, r.x + 12, r.y + r.h - 1), c.border);
    EXPECT_EQ(at(pixels, r.x, mid_y), c.border);
    EXPECT_EQ(at(pixels, r.x + r.w - 1, mid_y), c.border);
    EXPECT_EQ(at(pixels, r.x + 12, r.y + 1), c.ring);
    EXPECT_EQ(at(pixels, r.x + 12, r.y + r.h - 2), c.ring);
    EXPECT_EQ(at(pixels, r.x + 1, mid_y), c.ring);
    EXPECT_EQ(at(pixels, r.x + r.w - 2, mid_y), c.ring);
    EXPECT_EQ(at(pixels, r.x + 5, mid_y), c.face);
    EXPECT_EQ(at(pixels, r.x + r.w - 6, mid_y), c.face);
    // Nothing outside the rectangle.
    EXPECT_TRUE(sameRect(inkBox(pixels), r));
    const Uint32 caption = c.white_caption ? 0xFFFFFFFFu : black;
    bool found = false;
    for (int x = r.x + 30; x < r.x + 70 && !found; ++x) found = at(pixels, x, mid_y) == caption;
    EXPECT_TRUE(found) << "caption colour on the middle row";
    if (c.radius > 0) {
      // The corner pixel itself lies outside the arc.
      EXPECT_EQ(at(pixels, r.x, r.y), kPaper);
      EXPECT_EQ(at(pixels, r.x + r.w - 1, r.y + r.h - 1), kPaper);
    } else {
      EXPECT_EQ(at(pixels, r.x, r.y), c.border);
    }
  }
}

TEST_F(WidgetTest, APressedButtonsInnerRingFollowsTheCornerOnePixelIn) {
  // Hovered and pressed: border and ring in the half colour 'h' over the lit face 'f'; '+' is an
  // anti-aliased blend, '.' paper. The top-left corner, read on a reviewed picture: the ring's arc
  // (radius - 1) runs one pixel inside the border's, and meets it on the straight edges.
  const SDL_Color colour{32, 160, 64, 0};
  const SDL_Color lit{196, 196, 255, 0};
  const struct {
    int radius;
    std::vector<std::string> corner;
  } cases[] = {
      {3,
       {
           ".++h",
           "+++h",
           "+++f",
           "hhff",
       }},
      {6,
       {
           "...+++h",
           "..++++h",
           ".++h++f",
           "++hffff",
           "+++ffff",
           "+++ffff",
           "hhfffff",
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius);
    UIButton button(1, u"OK", font->font, colour, lit, c.radius, env.renderer(), 20, 20, 100);
    button.hovered = true;
    button.pressed = true;
    const Pixels pixels = drawn([&] { button.draw(); });
    for (size_t y = 0; y < c.corner.size(); ++y) {
      std::string seen;
      for (size_t x = 0; x < c.corner[y].size(); ++x) {
        const Uint32 p = at(pixels, 20 + static_cast<int>(x), 20 + static_cast<int>(y));
        seen += p == kPaper ? '.' : p == 0xFF62627Fu ? 'h' : p == 0xFFC4C4FFu ? 'f' : '+';
      }
      EXPECT_EQ(seen, c.corner[y]) << "row " << y;
    }
  }
}

TEST_F(WidgetTest, ButtonFiresOnlyWhenPressedAndReleasedOverIt) {
  UIButton button(4, u"OK", font->font, SDL_Color{}, SDL_Color{}, 0, env.renderer(), 20, 20, 0);
  EXPECT_TRUE(button.isActive());
  button.visible = false;
  EXPECT_FALSE(button.isActive());
  EXPECT_TRUE(button.hitTest(20, 20));
  EXPECT_FALSE(button.hitTest(20 + button.width(), 20));
  EXPECT_FALSE(button.hitTest(20, 20 + button.height()));
  EXPECT_FALSE(button.hitTest(19, 25));
  EXPECT_FALSE(button.onRelease()) << "no press";
  button.setHovered(true);
  EXPECT_TRUE(button.isHovered());
  EXPECT_FALSE(button.onPress(25, 25)) << "a press never fires";
  EXPECT_TRUE(button.pressed);
  EXPECT_FALSE(button.onDrag(26, 25));
  EXPECT_TRUE(button.onRelease());
  EXPECT_FALSE(button.pressed);
  EXPECT_FALSE(button.onRelease()) << "only once";
  button.onPress(25, 25);
  button.setHovered(false);
  EXPECT_FALSE(button.onRelease());
  EXPECT_FALSE(button.pressed);
}

// ---- Rounded rectangles ----

TEST_F(WidgetTest, RoundedCornersAreSymmetricAndAntiAliased) {
  const SDL_Color colour{30, 60, 200, 0};
  const Uint32 solid = argb(colour);
  const struct {
    SDL_Rect rect;
    int radius;
  } cases[] = {
      {{20, 20, 60, 30}, 6},  // even sizes
      {{20, 20, 61, 31}, 6},  // odd sizes
      {{20, 20, 100, 40}, 12}, {{20, 20, 40, 20}, 1}, {{20, 20, 40, 25}, 3},
  };
  for (const auto& c : cases) {
    for (const bool filled : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.rect.w << " x " << c.rect.h << " radius " << c.radius
                                      << (filled ? " filled" : " outline"));
      const Pixels pixels = drawn([&] { drawRoundedRect(env.renderer(), colour, c.rect, c.radius, filled); });
      EXPECT_TRUE(sameRect(inkBox(pixels), c.rect));
      const int right = c.rect.x + c.rect.w - 1;
      const int bottom = c.rect.y + c.rect.h - 1;
      int partial = 0;
      // Each corner is the top-left one mirrored, pixel for pixel.
      for (int dy = 0; dy <= c.radius + 1; ++dy) {
        for (int dx = 0; dx <= c.radius + 1; ++dx) {
          const Uint32 p = at(pixels, c.rect.x + dx, c.rect.y + dy);
          EXPECT_EQ(at(pixels, right - dx, c.rect.y + dy), p) << dx << ", " << dy;
          EXPECT_EQ(at(pixels, c.rect.x + dx, bottom - dy), p) << dx << ", " << dy;
          EXPECT_EQ(at(pixels, right - dx, bottom - dy), p) << dx << ", " << dy;
          if (p != kPaper && p != solid) ++partial;
          // Against the ideal arc around (x + radius, y + radius): clearly inside is opaque (for a
          // filled shape), clearly outside untouched, and only the band around it blended.
          const double ex = c.rect.x + c.radius - (c.rect.x + dx);
          const double ey = c.rect.y + c.radius - (c.rect.y + dy);
          if (ex < 0 || ey < 0) continue;
          const double distance = std::sqrt(ex * ex + ey * ey);
          if (distance > c.radius + 1.5) {
            EXPECT_EQ(p, kPaper) << dx << ", " << dy;
          } else if (distance < c.radius - 1.5) {
            EXPECT_EQ(p, filled ? solid : kPaper) << dx << ", " << dy;
          }
        }
      }
      if (c.radius > 1) {
        EXPECT_GT(partial, c.radius / 2) << "blended pixels on the arc";
      }
      // Opaque straight edges, and a filled middle.
      EXPECT_EQ(at(pixels, c.rect.x + c.rect.w / 2, c.rect.y), solid);
      EXPECT_EQ(at(pixels, c.rect.x, c.rect.y + c.rect.h / 2), solid);
      EXPECT_EQ(at(pixels, c.rect.x + c.rect.w / 2, c.rect.y + c.rect.h / 2), filled ? solid : kPaper);
    }
  }
}

TEST_F(WidgetTest, PlotSymmetricMirrorsOnePointFourWays) {
  const SDL_Color colour{255, 0, 0, 0};
  // Half-pixel centres land on whole pixels; coordinates are truncated.
  Pixels pixels =
      drawn([&] { plotSymmetric(env.renderer(), colour, 50.5f, 40.5f, 10.5f, 5.5f, 255, false); });
  for (const auto& [x, y] : {std::pair{61, 46}, {40, 46}, {61, 35}, {40, 35}}) {
    EXPECT_EQ(at(pixels, x, y), 0xFFFF0000u) << x << ", " << y;
  }
  EXPECT_TRUE(sameRect(inkBox(pixels), SDL_Rect{40, 35, 22, 12}));
  EXPECT_EQ(at(pixels, 50, 46), kPaper);

  // With spans the rows between are opaque; the points keep their alpha only without spans.
  pixels = drawn([&] { plotSymmetric(env.renderer(), colour, 50.0f, 40.0f, 10.0f, 5.0f, 128, true); });
  for (int x = 40; x <= 60; ++x) {
    EXPECT_EQ(at(pixels, x, 45), 0xFFFF0000u) << x;
    EXPECT_EQ(at(pixels, x, 35), 0xFFFF0000u) << x;
  }
  pixels = drawn([&] { plotSymmetric(env.renderer(), colour, 50.0f, 40.0f, 10.0f, 5.0f, 128, false); });
  const Uint32 half = at(pixels, 60, 45);
  EXPECT_NE(half, kPaper);
  EXPECT_NE(half, 0xFFFF0000u);
  EXPECT_EQ(at(pixels, 40, 35), half);
  EXPECT_EQ(at(pixels, 50, 45), kPaper);
}

TEST_F(WidgetTest, ARadiusBelowOneIsASquareCorner) {
  // A pressed button of radius 1 asks for its inner ring at radius 0.
  const SDL_Color colour{30, 60, 200, 0};
  const SDL_Rect rect{20, 20, 30, 12};
  Pixels pixels = drawn([&] { drawRoundedRect(env.renderer(), colour, rect, 0, false); });
  EXPECT_TRUE(sameRect(inkBox(pixels), rect));
  EXPECT_EQ(at(pixels, 20, 20), argb(colour));
  EXPECT_EQ(at(pixels, 49, 31), argb(colour));
  EXPECT_EQ(at(pixels, 30, 25), kPaper);
  pixels = drawn([&] { drawRoundedRect(env.renderer(), colour, rect, 0, true); });
  EXPECT_EQ(at(pixels, 30, 25), argb(colour));

  UIButton button(1, u"OK", font->font, colour, colour, 1, env.renderer(), 20, 20, 0);
  button.pressed = true;
  pixels = drawn([&] { button.draw(); });
  const SDL_Rect r = button.getRect();
  EXPECT_EQ(at(pixels, r.x + 1, r.y + 1), argb(colour)) << "the ring's square corner";
}

// ---- Check boxes ----

TEST_F(WidgetTest, CheckboxSizeAndCaptionPlace) {
  UILabel probe(kSixtyPixels, font->font, kTextColour, env.renderer(), 0, 0, 0);
  ASSERT_EQ(probe.text_width, 60);
  const int line = probe.height();
  const int wrapped_line = TTF_FontLineSkip(font->font);
  const struct {
    TTF_Font* font;
    int min_width;
    int w;
    int h;
    int label_w;
  } cases[] = {
      {font->font, 0, 84, line, 60},              // the box and its gap, then the caption
      {font->font, 150, 150, wrapped_line, 126},  // the caption wraps at 126 and is that wide
      {font->font, -3, 84, line, 60},
      {nullptr, 0, 24, 16, 0},  // no caption: the box alone
      {nullptr, 100, 100, 16, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("min_width " + std::to_string(c.min_width) + (c.font ? "" : " without font"));
    UICheckbox box(5, kSixtyPixels, c.font, kTextColour, env.renderer(), 40, 30, c.min_width);
    EXPECT_EQ(box.id, 5);
    EXPECT_FALSE(box.ticked);
    EXPECT_FALSE(box.pressed);
    EXPECT_TRUE(sameRect(box.getRect(), SDL_Rect{40, 30, c.w, c.h}));
    EXPECT_EQ(box.label.align, 0);
    EXPECT_EQ(box.label.width(), c.label_w);
    EXPECT_EQ(box.label.rect.x, 64);
    EXPECT_EQ(box.label.rect.y, 30 + (c.h - box.label.height()) / 2);
    // The whole rectangle, caption included, is the click target.
    EXPECT_TRUE(box.hitTest(40 + c.w - 1, 30 + c.h - 1));
    EXPECT_FALSE(box.hitTest(40 + c.w, 30));
  }
}

TEST_F(WidgetTest, CheckboxTicksOnAClickCompletedOverIt) {
  UICheckbox box(9, u"Easy start", font->font, kTextColour, env.renderer(), 20, 20, 0);
  UIContainer container(env.window());
  container.add(&box);
  const Uint32 here = SDL_GetWindowID(env.window());
  auto down = [&](int x, int y) {
    return container.dispatchEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, here, SDL_BUTTON_LEFT, x, y));
  };
  auto up = [&](int x, int y) {
    return container.dispatchEvent(buttonEvent(SDL_MOUSEBUTTONUP, here, SDL_BUTTON_LEFT, x, y));
  };
  const int caption_x = 20 + 24 + 10;  // on the caption, not the box

  container.dispatchEvent(motionEvent(here, caption_x, 25));
  EXPECT_EQ(down(caption_x, 25), 0) << "a press alone changes nothing";
  EXPECT_TRUE(box.pressed);
  EXPECT_FALSE(box.ticked);
  EXPECT_EQ(up(caption_x, 25), 9);
  EXPECT_TRUE(box.ticked);
  EXPECT_EQ(down(25, 25), 0);
  EXPECT_EQ(up(25, 25), 9);
  EXPECT_FALSE(box.ticked);

  // Pressed, then the pointer leaves before the release: abandoned.
  EXPECT_EQ(down(25, 25), 0);
  container.dispatchEvent(motionEvent(here, 200, 100));
  EXPECT_EQ(up(200, 100), 0);
  EXPECT_FALSE(box.ticked);
  EXPECT_FALSE(box.pressed);

  // Pressed, the pointer leaves the window straight from the box: released without a tick.
  container.dispatchEvent(motionEvent(here, 25, 25));
  EXPECT_EQ(down(25, 25), 0);
  EXPECT_EQ(container.dispatchEvent(windowEvent(here, SDL_WINDOWEVENT_LEAVE)), 0);
  EXPECT_FALSE(box.pressed);
  EXPECT_FALSE(box.hovered);
  EXPECT_EQ(up(25, 25), 0);
  EXPECT_FALSE(box.ticked);

  EXPECT_FALSE(box.onDrag(25, 25));
}

TEST_F(WidgetTest, CheckboxBoxTickAndFocusFrame) {
  const struct {
    bool hovered;
    bool pressed;
    bool ticked;
    Uint32 frame;  // at the focus frame's corners, 4 pixels out
    Uint32 box;    // outline and tick
  } cases[] = {
      {false, false, false, kPaper, 0xFF000000u},    {false, false, true, kPaper, 0xFF000000u},
      {true, false, false, kHoverGrey, 0xFF000000u}, {true, false, true, kHoverGrey, 0xFF000000u},
      {true, true, false, kAccent, kAccent},         {true, true, true, kAccent, kAccent},
      {false, true, true, kAccent, kAccent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.hovered ? "hovered " : "") << (c.pressed ? "pressed " : "")
                                    << (c.ticked ? "ticked" : "unticked"));
    // A two-line caption makes the widget taller than the box, which is then centred.
    UICheckbox box(1, u"Mines in\nevery row", font->font, kTextColour, env.renderer(), 30, 30, 150);
    ASSERT_GT(box.height(), 30);
    box.hovered = c.hovered;
    box.pressed = c.pressed;
    box.ticked = c.ticked;
    const Pixels pixels = drawn([&] { box.draw(); });
    const SDL_Rect r = box.getRect();
    EXPECT_EQ(at(pixels, r.x - 4, r.y - 4), c.frame);
    EXPECT_EQ(at(pixels, r.x + r.w + 3, r.y + r.h + 3), c.frame);
    EXPECT_EQ(at(pixels, r.x - 4, r.y + r.h / 2), c.frame);
    EXPECT_EQ(at(pixels, r.x - 3, r.y - 3), kPaper);
    const int bx = r.x;
    const int by = r.y + (r.h - 16) / 2;
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(at(pixels, bx + i, by), c.box) << i;
      EXPECT_EQ(at(pixels, bx + i, by + 15), c.box) << i;
      EXPECT_EQ(at(pixels, bx, by + i), c.box) << i;
      EXPECT_EQ(at(pixels, bx + 15, by + i), c.box) << i;
    }
    EXPECT_EQ(at(pixels, bx + 7, by - 1), kPaper) << "the box is centred on the caption";
    EXPECT_EQ(at(pixels, bx + 7, by + 16), kPaper);
    // The tick fills 3 .. 12 inside the box; a gap of paper surrounds it.
    for (int i = 3; i <= 12; ++i) {
      EXPECT_EQ(at(pixels, bx + i, by + i), c.ticked ? c.box : kPaper) << i;
    }
    EXPECT_EQ(at(pixels, bx + 2, by + 2), kPaper);
    EXPECT_EQ(at(pixels, bx + 13, by + 13), kPaper);
    EXPECT_EQ(at(pixels, bx + 2, by + 7), kPaper);
    EXPECT_EQ(at(pixels, bx + 7, by + 13), kPaper);
    // The caption is drawn beside the box.
    const SDL_Rect caption = box.label.getRect();
    bool ink = false;
    for (int x = caption.x; x < caption.x + caption.w && !ink; ++x) ink = at(pixels, x, r.y + 5) != kPaper;
    EXPECT_TRUE(ink);
  }
}

// ---- Sliders ----

TEST(SliderArithmetic, TickStepGivesTwoToSixteenIntervals) {
  const struct {
    int min;
    int max;
    int step;
  } cases[] = {
      {0, 2, 1},  {12, 20, 1}, {0, 30, 2},  {12, 48, 3}, {250, 1000, 50},  // the worked examples
      {0, 16, 1}, {0, 32, 2},  {0, 34, 17}, {0, 3, 1},   {-10, 10, 2},
      {0, 1, 0},  {10, 27, 0}, {0, 19, 0},  {5, 5, 0},   {9, 3, 0},  // too few, prime or no range
  };
  for (const auto& c : cases) {
    UISlider slider(1, c.min, c.max, nullptr, 0, 0, 100);
    EXPECT_EQ(slider.tick_step, c.step) << c.min << " to " << c.max;
  }
}

TEST(SliderArithmetic, ThumbPlaceAndValueUnderThePointer) {
  // 12 to 48 on 200 pixels at x = 30: 190 pixels of travel for 36 units.
  UISlider slider(1, 12, 48, nullptr, 30, 50, 200);
  EXPECT_TRUE(sameRect(slider.getRect(), SDL_Rect{30, 50, 200, 24}));
  EXPECT_EQ(slider.value, 12.0f);
  const struct {
    float value;
    int left;
  } thumbs[] = {
      {12, 30},    {48, 220}, {30, 125}, {13, 35},  // 35.28 rounds down
      {14.5f, 43},                                  // 43.19
      {47, 215},                                    // 214.72 rounds up
  };
  for (const auto& t : thumbs) EXPECT_EQ(slider.thumbLeft(t.value), t.left) << t.value;

  const struct {
    int p;
    float value;
  } points[] = {
      {35, 12.0f},
      {225, 48.0f},  // the track's two ends
      {34, 12.0f},
      {0, 12.0f},
      {-50, 12.0f},  // left of it
      {226, 48.0f},
      {400, 48.0f},  // right of it
      {130, 30.0f},  // the middle
      {40, 12.0f + 5.0f * 36.0f / 190.0f},
  };
  for (const auto& pt : points) EXPECT_FLOAT_EQ(slider.valueAt(pt.p), pt.value) << pt.p;

  for (const auto& [v, expected] :
       {std::pair{0, 12.0f}, {12, 12.0f}, {30, 30.0f}, {48, 48.0f}, {49, 48.0f}}) {
    slider.setValue(v);
    EXPECT_EQ(slider.value, expected) << v;
  }
}

TEST(SliderArithmetic, EmptyRangeOrTrackKeepsTheThumbAtTheLeft) {
  // Nothing to divide by: the thumb stays at the left end and every point means the minimum.
  UISlider empty(1, 5, 5, nullptr, 30, 0, 100);
  EXPECT_EQ(empty.thumbLeft(5), 30);
  EXPECT_EQ(empty.valueAt(80), 5.0f);
  UISlider narrow(1, 0, 10, nullptr, 30, 0, 10);
  EXPECT_EQ(narrow.valueAt(80), 0.0f);
  EXPECT_EQ(narrow.thumbLeft(0), 30);
}

TEST(SliderPress, OnTheThumbDragsOnTheTrackJumps) {
  // 0 to 10 at x = 10, 110 wide: the thumb's left edge is 10 + 10 v.
  const struct {
    int start;
    int px;
    bool reported;
    bool dragging;
    int drag_offset;
    float value;
    const char* why;
  } cases[] = {
      {5, 60, false, true, -5, 5, "thumb's left edge"},
      {5, 69, false, true, 4, 5, "thumb's right edge"},
      {5, 70, false, false, 0, 5, "the column just right of the thumb"},
      {5, 71, true, false, 0, 6, "track right of the thumb: 5.6 rounds to 6"},
      {5, 59, true, false, 0, 4, "track left of it: 4.4 rounds to 4"},
      {5, 115, true, false, 0, 10, "the track's right end"},
      {5, 12, true, false, 0, 0, "left of the track's start"},
      {10, 121, false, false, 0, 10, "already at the right end"},
      {0, 5, false, false, 0, 0, "already at the left end"},
      {0, 21, true, false, 0, 1, "0.6 rounds to 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    UISlider slider(3, 0, 10, nullptr, 10, 40, 110);
    slider.setValue(c.start);
    EXPECT_EQ(slider.onPress(c.px, 50), c.reported);
    EXPECT_TRUE(slider.pressed);
    EXPECT_EQ(slider.dragging, c.dragging);
    EXPECT_EQ(slider.drag_offset, c.drag_offset);
    EXPECT_EQ(slider.value, c.value);
    // The release reports the slider while the pointer is over it, whatever the press did.
    slider.hovered = true;
    EXPECT_TRUE(slider.onRelease());
    EXPECT_FALSE(slider.pressed);
    EXPECT_FALSE(slider.dragging);
    EXPECT_FALSE(slider.onRelease()) << "nothing left to release";
  }
  // On the thumb's columns but below the slider: not a grip, not the track.
  UISlider slider(3, 0, 10, nullptr, 10, 40, 110);
  slider.setValue(5);
  EXPECT_FALSE(slider.onPress(65, 64));
  EXPECT_FALSE(slider.dragging);
  EXPECT_EQ(slider.value, 5.0f);
}

TEST(SliderPress, DraggingIsFractionalAndTheReleaseRoundsHalvesAwayFromZero) {
  // -10 to 10 at x = 0, 50 wide: valueAt(p) = (p - 5) / 2 - 10, thumb left = v + 10 doubled.
  UISlider slider(4, -10, 10, nullptr, 0, 0, 50);
  slider.hovered = true;
  const struct {
    int grab;  // where the thumb is pressed, its value being 0 (thumb 20..29)
    int to;    // where the pointer is dragged
    float dragged;
    float released;
  } cases[] = {
      {25, 20, -2.5f, -3.0f},                            // halves go away from zero on both sides
      {25, 30, 2.5f, 3.0f},       {21, 27, 3.0f, 3.0f},  // the grab point keeps its distance from the centre
      {25, 26, 0.5f, 1.0f},       {25, 24, -0.5f, -1.0f}, {25, 200, 10.0f, 10.0f},  // clamped at the ends
      {25, -200, -10.0f, -10.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("grab " + std::to_string(c.grab) + " to " + std::to_string(c.to));
    slider.setValue(0);
    EXPECT_FALSE(slider.onPress(c.grab, 5));
    ASSERT_TRUE(slider.dragging);
    EXPECT_TRUE(slider.onDrag(c.to, 5));
    EXPECT_FLOAT_EQ(slider.value, c.dragged);
    EXPECT_TRUE(slider.onRelease());
    EXPECT_EQ(slider.value, c.released);
  }
  // A press on the track does not drag.
  slider.setValue(0);
  EXPECT_TRUE(slider.onPress(40, 5));
  const float jumped = slider.value;
  EXPECT_FALSE(slider.onDrag(45, 5));
  EXPECT_EQ(slider.value, jumped);
  slider.onRelease();
  EXPECT_FALSE(slider.onDrag(45, 5)) << "not pressed";
}

TEST_F(WidgetTest, SliderThroughTheContainerStopsFollowingOutsideIt) {
  UISlider slider(6, 0, 10, env.renderer(), 10, 40, 110);
  slider.setValue(5);
  UIContainer container(env.window());
  container.add(&slider);
  const Uint32 here = SDL_GetWindowID(env.window());
  container.dispatchEvent(motionEvent(here, 65, 50));
  EXPECT_EQ(container.dispatchEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, here, SDL_BUTTON_LEFT, 65, 50)), 0);
  EXPECT_EQ(container.dispatchEvent(motionEvent(here, 88, 50)), 6);
  EXPECT_FLOAT_EQ(slider.value, 7.3f);
  EXPECT_EQ(container.dispatchEvent(motionEvent(here, 100, 70)), 0) << "below the slider";
  EXPECT_FLOAT_EQ(slider.value, 7.3f);
  EXPECT_EQ(container.dispatchEvent(buttonEvent(SDL_MOUSEBUTTONUP, here, SDL_BUTTON_LEFT, 100, 70)), 0);
  EXPECT_EQ(slider.value, 7.0f);
  // A press on the track reports at once.
  container.dispatchEvent(motionEvent(here, 110, 50));
  EXPECT_EQ(container.dispatchEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, here, SDL_BUTTON_LEFT, 110, 50)), 6);
  EXPECT_EQ(slider.value, 10.0f);
  EXPECT_EQ(container.dispatchEvent(buttonEvent(SDL_MOUSEBUTTONUP, here, SDL_BUTTON_LEFT, 110, 50)), 6);
}

TEST_F(WidgetTest, SliderDrawsTicksGrooveAndThumbInOrder) {
  // 0 to 4 on 30 pixels: ticks every 5 pixels from x + 5, the groove 10 rows down, the thumb on top.
  UISlider slider(1, 0, 4, env.renderer(), 5, 5, 30);
  ASSERT_EQ(slider.tick_step, 1);
  expectPicture(drawn([&] { slider.draw(); }), 4, 4,
                {
                    ".................................", ".wwwwwwwwwwg.....................",
                    ".wtttttttttg....k....k....k......", ".wtttttttttg....k....k....k......",
                    ".wtttttttttg....k....k....k......", ".wtttttttttg....k....k....k......",
                    ".wtttttttttg....k....k....k......", ".wtttttttttg....k....k....k......",
                    ".wtttttttttg.....................", ".wtttttttttg.....................",
                    ".wtttttttttg.....................", ".wtttttttttgggggggggggggggw......",
                    ".wtttttttttg..............w......", ".wtttttttttg..............w......",
                    ".wtttttttttg..............w......", ".wtttttttttgwwwwwwwwwwwwwww......",
                    ".wtttttttttg.....................", ".wtttttttttg.....................",
                    ".wtttttttttg.....................", ".wtttttttttg.....................",
                    ".wtttttttttg.....................", ".wtttttttttg.....................",
                    ".wtttttttttg.....................", ".wtttttttttg.....................",
                    ".wtttttttttg.....................", "..gggggggggg.....................",
                    ".................................",
                });
  // Pressed at 3: an accent thumb over the ticks it covers, and the accent focus frame.
  slider.setValue(3);
  slider.pressed = true;
  const Pixels pressed = drawn([&] { slider.draw(); });
  expectPicture(pressed, 4, 4,
                {
                    ".................................", "................wwwwwwwwwwg......",
                    "......k....k....waaaaaaaaag......", "......k....k....waaaaaaaaag......",
                    "......k....k....waaaaaaaaag......", "......k....k....waaaaaaaaag......",
                    "......k....k....waaaaaaaaag......", "......k....k....waaaaaaaaag......",
                    "................waaaaaaaaag......", "................waaaaaaaaag......",
                    "................waaaaaaaaag......", "......ggggggggggwaaaaaaaaag......",
                    "......g.........waaaaaaaaag......", "......g.........waaaaaaaaag......",
                    "......g.........waaaaaaaaag......", ".......wwwwwwwwwwaaaaaaaaag......",
                    "................waaaaaaaaag......", "................waaaaaaaaag......",
                    "................waaaaaaaaag......", "................waaaaaaaaag......",
                    "................waaaaaaaaag......", "................waaaaaaaaag......",
                    "................waaaaaaaaag......", "................waaaaaaaaag......",
                    "................waaaaaaaaag......", ".................gggggggggg......",
                    ".................................",
                });
  for (const auto& [x, y] : {std::pair{1, 1}, {38, 1}, {1, 32}, {38, 32}, {20, 1}}) {
    EXPECT_EQ(at(pressed, x, y), kAccent) << x << ", " << y;
  }
  slider.pressed = false;
  slider.hovered = true;
  const Pixels hovered = drawn([&] { slider.draw(); });
  EXPECT_EQ(at(hovered, 1, 1), kHoverGrey);
  EXPECT_EQ(at(hovered, 38, 32), kHoverGrey);
  EXPECT_EQ(at(hovered, 25, 10), kThumbFace);

  // Dragging is pressed and hovered at once: the accent wins over the hover grey.
  slider.pressed = true;
  const Pixels dragging = drawn([&] { slider.draw(); });
  for (const auto& [x, y] : {std::pair{1, 1}, {38, 1}, {1, 32}, {38, 32}}) {
    EXPECT_EQ(at(dragging, x, y), kAccent) << "pressed and hovered, at " << x << ", " << y;
  }
  EXPECT_EQ(at(dragging, 25, 10), kAccent);
  slider.pressed = false;
  slider.hovered = false;

  // A prime range draws no ticks.
  UISlider bare(1, 0, 17, env.renderer(), 5, 5, 100);
  bare.setValue(17);
  const Pixels no_ticks = drawn([&] { bare.draw(); });
  for (int x = 5; x < 95; ++x) EXPECT_EQ(at(no_ticks, x, 8), kPaper) << x;
}

TEST_F(WidgetTest, SliderTicksOfTheDialogsSlidersRoundToTheNearestPixel) {
  // The dialog's width, height and volume sliders at their widths. Their spacings (11.5, 9.2 and
  // 38.75 pixels) put many ticks at or past a half pixel; the places below are worked out by hand,
  // halves rounded up. A whole-pixel shift of x moves every tick alike, so two of them are moved left
  // to fit the canvas.
  const struct {
    const char* name;
    int min, max, x, w;
    std::vector<int> ticks;
  } cases[] = {
      {"width 12 to 48", 12, 48, 24, 148, {29, 41, 52, 64, 75, 87, 98, 110, 121, 133, 144, 156, 167}},
      {"height 10 to 40",
       10,
       40,
       8,
       148,
       {13, 22, 31, 41, 50, 59, 68, 77, 87, 96, 105, 114, 123, 133, 142, 151}},
      {"volume 0 to 8", 0, 8, 0, 320, {5, 44, 83, 121, 160, 199, 238, 276, 315}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UISlider slider(1, c.min, c.max, env.renderer(), c.x, 40, c.w);
    // The thumb hides the ticks under it: take them from the thumb at either end.
    std::vector<int> seen;
    for (const int value : {c.min, c.max}) {
      slider.setValue(value);
      const Pixels pixels = drawn([&] { slider.draw(); });
      for (int x = 0; x < kWidth; ++x) {
        if (at(pixels, x, 43) == 0xFF000000u && std::find(seen.begin(), seen.end(), x) == seen.end()) {
          seen.push_back(x);
        }
      }
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, c.ticks);
  }
}

}  // namespace
}  // namespace orlvane
