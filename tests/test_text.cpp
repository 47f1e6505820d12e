// Fonts opened from the embedded table, text rendered to textures, and the caption helpers.
#include "gfx/assets.h"
#include "gfx/font.h"
#include "support/log_capture.h"
#include "support/sdl_env.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace orlvane {
namespace {

using test::LogCapture;

constexpr const char* kArial = "assets/arial.ttf";
constexpr const char* kNasalization = "assets/nasalization-free.otf";
// SDL's log drops the line's trailing line feed before handing it to the output function.
constexpr const char* kDestructorLine = "SDL font destructor";

class TextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { unsetenv("ASSET_PREFIX"); }
  void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  void TearDown() override { TTF_Quit(); }

  // Renders `text` and hands back the texture's size, destroying it.
  RenderedText renderAndMeasure(TTF_Font* font, const std::u16string& text, int wrap_width) {
    RenderedText result = renderText(env.renderer(), font, text, SDL_Color{0, 0, 0, 0}, wrap_width);
    if (result.texture != nullptr) {
      int w = 0;
      int h = 0;
      SDL_QueryTexture(result.texture, nullptr, nullptr, &w, &h);
      EXPECT_EQ(w, result.width);
      EXPECT_EQ(h, result.height);
      SDL_DestroyTexture(result.texture);
      result.texture = reinterpret_cast<SDL_Texture*>(1);  // only "there was one" is kept
    }
    return result;
  }

  test::HeadlessRenderer env{200, 100};
};

TEST_F(TextTest, EmbeddedFontsOpenAtTheirSizes) {
  const struct {
    const char* path;
    int points;
  } fonts[] = {{kArial, 14}, {kArial, 15}, {kNasalization, 16}};
  for (const auto& f : fonts) {
    SCOPED_TRACE(std::string(f.path) + " at " + std::to_string(f.points));
    LogCapture log;
    {
      SDLFont font(f.path, f.points);
      ASSERT_NE(font.font, nullptr);
      EXPECT_GT(TTF_FontHeight(font.font), f.points / 2);
      EXPECT_LE(TTF_FontHeight(font.font), 2 * f.points);
    }
    ASSERT_EQ(log.appLines().size(), 1u);
    EXPECT_EQ(log.appLines()[0].priority, SDL_LOG_PRIORITY_DEBUG);
    EXPECT_EQ(log.appLines()[0].message, kDestructorLine);
  }
  // The point size really reaches SDL_ttf.
  SDLFont small(kArial, 14);
  SDLFont large(kArial, 15);
  ASSERT_NE(small.font, nullptr);
  ASSERT_NE(large.font, nullptr);
  int small_width = 0;
  int large_width = 0;
  TTF_SizeUTF8(small.font, "Intermediate", &small_width, nullptr);
  TTF_SizeUTF8(large.font, "Intermediate", &large_width, nullptr);
  EXPECT_LT(small_width, large_width);
}

TEST_F(TextTest, FontsThatCannotOpenAreEmptyAndLogTheCallersPath) {
  const struct {
    const char* path;
    const char* prefix;  // ASSET_PREFIX while opening, or null for none
    const char* why;
  } cases[] = {
      {"assets/missing.ttf", nullptr, "not in the table"},
      {"assets/Arial.ttf", nullptr, "look-up is case-sensitive"},
      {"images/squares/opened_square.png", nullptr, "embedded, but not a font"},
      {"/snap/orlvane/current/assets/arial.ttf", "/snap/orlvane", "another folder's path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    if (c.prefix != nullptr) setenv("ASSET_PREFIX", c.prefix, 1);
    LogCapture log;
    {
      SDLFont font(c.path, 14);
      unsetenv("ASSET_PREFIX");
      EXPECT_EQ(font.font, nullptr);
      ASSERT_EQ(log.appLines().size(), 1u);
      EXPECT_EQ(log.appLines()[0].priority, SDL_LOG_PRIORITY_ERROR);
      EXPECT_EQ(log.appLines()[0].message, std::string("Cannot open font: ") + c.path);

      // Drawing with a failed font shows nothing and says nothing more.
      ::testing::internal::CaptureStdout();
      const RenderedText text = renderText(env.renderer(), font.font, u"Beginner", SDL_Color{}, 0);
      EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
      EXPECT_EQ(text.texture, nullptr);
      EXPECT_EQ(text.width, 0);
      EXPECT_EQ(text.height, 0);
      EXPECT_EQ(log.appLines().size(), 1u);
    }
    // The destructor's line is written for a failed font too.
    ASSERT_EQ(log.appLines().size(), 2u);
    EXPECT_EQ(log.appLines()[1].priority, SDL_LOG_PRIORITY_DEBUG);
    EXPECT_EQ(log.appLines()[1].message, kDestructorLine);
  }
}

TEST_F(TextTest, OneLineUnlessAPositiveWrapWidth) {
  SDLFont font(kArial, 14);
  ASSERT_NE(font.font, nullptr);
  // One line is the font's height; wrapped text takes the line skip for every line.
  const int line = TTF_FontHeight(font.font);
  const int skip = TTF_FontLineSkip(font.font);
  ASSERT_GT(line, 0);
  ASSERT_GE(skip, line);
  const std::u16string sentence = u"The level fixes only the share of cells that hold mines";
  const struct {
    std::u16string text;
    int wrap_width;
    int lines;  // expected number of lines
    const char* why;
  } cases[] = {
      {sentence, 0, 1, "no wrap width: one long line"},
      {sentence, -20, 1, "a negative wrap width is no wrap width"},
      {sentence, 150, 3, "words wrap at 150 pixels"},
      {u"Beginner\nAdvanced", 300, 2, "a line feed breaks the line"},
      {u"One\nTwo\nThree", 300, 3, "every line feed counts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const RenderedText text = renderAndMeasure(font.font, c.text, c.wrap_width);
    ASSERT_NE(text.texture, nullptr);
    if (c.wrap_width > 0) {
      EXPECT_EQ(text.height, c.lines * skip);
      EXPECT_LE(text.width, c.wrap_width);
    } else {
      EXPECT_EQ(text.height, line);
      EXPECT_GT(text.width, 300);
    }
  }
}

TEST_F(TextTest, TextIsOpaqueWhateverAlphaTheColourCarries) {
  SDLFont font(kArial, 14);
  ASSERT_NE(font.font, nullptr);
  // Colours are stored with alpha 0; the glyphs' cores must still cover the background fully.
  for (const Uint8 alpha : {0, 1, 128}) {
    SCOPED_TRACE("alpha " + std::to_string(alpha));
    const RenderedText text = renderText(env.renderer(), font.font, u"HIL", SDL_Color{200, 30, 40, alpha}, 0);
    ASSERT_NE(text.texture, nullptr);
    SDL_SetRenderDrawColor(env.renderer(), 255, 255, 255, 255);
    SDL_RenderClear(env.renderer());
    const SDL_Rect where{10, 10, text.width, text.height};
    SDL_RenderCopy(env.renderer(), text.texture, nullptr, &where);
    SDL_DestroyTexture(text.texture);
    const std::vector<Uint32> pixels = env.readPixels(&where);
    int full = 0;
    int partial = 0;
    for (const Uint32 p : pixels) {
      if (p == 0xFFC81E28u) {
        ++full;
      } else if (p != 0xFFFFFFFFu) {
        ++partial;
      }
    }
    EXPECT_GE(full, 8) << "stems of H, I and L drawn in the full colour";
    EXPECT_GT(partial, 0) << "edges anti-aliased";
  }
}

TEST_F(TextTest, RenderingFailuresAreReportedOnStandardOutput) {
  SDLFont font(kArial, 14);
  ASSERT_NE(font.font, nullptr);

  // SDL_ttf refuses a text of zero width.
  ::testing::internal::CaptureStdout();
  RenderedText text = renderText(env.renderer(), font.font, u"", SDL_Color{}, 0);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(text.texture, nullptr);
  EXPECT_EQ(text.width, 0);
  EXPECT_EQ(text.height, 0);
  EXPECT_EQ(out, std::string("Unable to render text surface! SDL_ttf Error: ") + SDL_GetError() + "\n");
  EXPECT_NE(std::string(SDL_GetError()), "");

  // The surface renders, but there is no renderer to make a texture with.
  ::testing::internal::CaptureStdout();
  text = renderText(nullptr, font.font, u"Beginner", SDL_Color{}, 100);
  out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(text.texture, nullptr);
  EXPECT_EQ(text.width, 0);
  EXPECT_EQ(text.height, 0);
  EXPECT_EQ(out,
            std::string("Unable to create texture from rendered text! SDL Error: ") + SDL_GetError() + "\n");
}

TEST(FormatText, BoundedLikeSnprintf) {
  char buffer[32];
  EXPECT_EQ(formatText(buffer, sizeof buffer, " (%.1f%%)", 21.9), 8);
  EXPECT_STREQ(buffer, " (21.9%)");
  EXPECT_EQ(widen(buffer), u" (21.9%)");

  // Cut short, the result is still the whole text's length and the buffer stays terminated.
  char small[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(formatText(small, sizeof small, "%d mines", 12345), 11);
  EXPECT_STREQ(small, "123");
  EXPECT_EQ(formatText(nullptr, 0, "%dx%d", 48, 40), 5);
  EXPECT_EQ(formatText(nullptr, -1, "%d", 7), 1) << "a negative size writes nothing";

  // A wide character with no byte form in the C locale makes the formatting itself fail.
  EXPECT_EQ(formatText(buffer, sizeof buffer, "%ls", L"\x3b1"), -1);
}

TEST(Widen, EveryByteBecomesOneCodeUnitOfTheSameValue) {
  EXPECT_EQ(widen(""), u"");
  EXPECT_EQ(widen("12 x 10"), u"12 x 10");
  // Bytes above 127 must not be sign-extended: Latin-1 "é" stays U+00E9.
  const std::u16string latin = widen("caf\xe9 \xff");
  ASSERT_EQ(latin.size(), 6u);
  EXPECT_EQ(latin[3], char16_t{0xE9});
  EXPECT_EQ(latin[5], char16_t{0xFF});
}

}  // namespace
}  // namespace orlvane
