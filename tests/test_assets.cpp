// The embedded asset table, the path rules and image loading from it.
#include "gfx/assets.h"
#include "gfx/image.h"
#include "support/sdl_env.h"

#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace orlvane {
namespace {

// Sets or clears an environment variable for one scope and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DoubleScaleName, Table) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"bomb.png", "bomb@2x.png"},
      {"images/counters/beedig.png", "images/counters/beedig@2x.png"},
      {".png", "@2x.png"},
      {"a.PNG", ""},
      {"font.ttf", ""},
      {"png", ""},
      {"", ""},
      {std::string(252, 'a') + ".png", std::string(252, 'a') + "@2x.png"},  // 256 characters: fits
      {std::string(253, 'a') + ".png", ""},                                 // 257: no room
  };
  for (const auto& c : cases) {
    EXPECT_EQ(doubleScaleName(c.in), c.out) << "name of length " << c.in.size();
  }
}

TEST(FindAsset, ExactPathsOnly) {
  ScopedEnv prefix("ASSET_PREFIX", nullptr);
  const EmbeddedAsset* found = findAsset("images/squares/opened_square.png");
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->path, "images/squares/opened_square.png");
  for (const char* near_miss : {"images//squares/opened_square.png", "./images/squares/opened_square.png",
                                "Images/squares/opened_square.png", "images/squares/opened_square.pn",
                                "images/squares/opened_square.png "}) {
    EXPECT_EQ(findAsset(near_miss), nullptr) << near_miss;
  }
}

TEST(FindAsset, SkipsEntriesWithoutAPath) {
  static const unsigned char kByte = 1;
  const EmbeddedAsset table[] = {{nullptr, 0, nullptr}, {"sounds/a.wav", 1, &kByte}, {nullptr, 0, nullptr}};
  EXPECT_EQ(findAssetIn(std::begin(table), std::end(table), "sounds/a.wav"), &table[1]);
  EXPECT_EQ(findAssetIn(std::begin(table), std::end(table), "sounds/b.wav"), nullptr);
  EXPECT_EQ(findAssetIn(std::begin(table), std::end(table), ""), nullptr);
}

TEST(ResolveAssetPath, PrefixRule) {
  {
    ScopedEnv prefix("ASSET_PREFIX", nullptr);
    EXPECT_EQ(resolveAssetPath("sounds/mid_confirm.wav"), "sounds/mid_confirm.wav");
  }
  {
    ScopedEnv prefix("ASSET_PREFIX", "/snap/orlvane");
    EXPECT_EQ(resolveAssetPath("sounds/mid_confirm.wav"), "/snap/orlvane/sounds/mid_confirm.wav");
  }
  {
    ScopedEnv prefix("ASSET_PREFIX", "");
    EXPECT_EQ(resolveAssetPath("images/small_images/bomb.png"), "/images/small_images/bomb.png");
  }
}

// A prefixed path that is not in the table is looked up without the prefix; a prefixed entry, where
// there is one, comes first. Nothing else is stripped.
TEST(FindAsset, APrefixedPathFallsBackToTheTablesOwn) {
  static const unsigned char kBytes[] = {1, 2};
  const EmbeddedAsset table[] = {{"sounds/a.wav", 1, &kBytes[0]},
                                 {"/snap/x/sounds/b.wav", 1, &kBytes[1]},
                                 {"sounds/b.wav", 1, &kBytes[0]}};
  setAssetTableForTesting(std::begin(table), std::end(table));
  const struct {
    const char* prefix;  // nullptr: unset
    std::string path;
    const EmbeddedAsset* found;
  } cases[] = {
      {"/snap/x", "/snap/x/sounds/a.wav", &table[0]},
      {"/snap/x", "/snap/x/sounds/b.wav", &table[1]},  // the prefixed entry wins
      {"", "/sounds/a.wav", &table[0]},
      {"/snap/x", "sounds/a.wav", &table[0]},        // an unprefixed path is found as ever
      {"/snap/x", "/snap/y/sounds/a.wav", nullptr},  // another prefix is not stripped
      {"/snap/x", "/snap/xsounds/a.wav", nullptr},   // nor a prefix without its separator
      {"/snap/x", "/snap/x/", nullptr},
      {nullptr, "/snap/x/sounds/a.wav", nullptr},
      {"/snap/x", "/snap/x/sounds/c.wav", nullptr},
  };
  for (const auto& c : cases) {
    ScopedEnv prefix("ASSET_PREFIX", c.prefix);
    EXPECT_EQ(findAsset(c.path), c.found) << (c.prefix ? c.prefix : "(unset)") << " " << c.path;
  }
  setAssetTableForTesting(nullptr, nullptr);
  ScopedEnv prefix("ASSET_PREFIX", "/snap/orlvane/x1");
  for (const char* path : {"sounds/mid_confirm.wav", "images/small_images/bomb.png", "assets/arial.ttf"}) {
    const EmbeddedAsset* found = findAsset(resolveAssetPath(path));
    ASSERT_NE(found, nullptr) << path;
    EXPECT_STREQ(found->path, path);
  }
}

TEST(AssetRegistry, PathsAreUniqueAndCarryData) {
  const AssetRegistry& table = assetRegistry();
  for (const EmbeddedAsset& entry : table) {
    EXPECT_NE(entry.data, nullptr) << entry.path;
    EXPECT_GT(entry.size, 0u) << entry.path;
    EXPECT_EQ(findAsset(entry.path), &entry) << "duplicate or unreachable: " << entry.path;
  }
}

// Pixel size every image of the table must have: "@2x" files twice their twin.
struct ExpectedSize {
  const char* path;
  int w;
  int h;
};

class EmbeddedDecoding : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0);
    ASSERT_EQ(TTF_Init(), 0);
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048), 0) << Mix_GetError();
    window_ = SDL_CreateWindow("t", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    Mix_CloseAudio();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// Every image decodes at its listed size, every sound through the mixer, every font through SDL_ttf.
TEST_F(EmbeddedDecoding, EveryEntryDecodes) {
  ScopedEnv prefix("ASSET_PREFIX", nullptr);
  const ExpectedSize sizes[] = {
#include "support/asset_sizes.inc"
  };
  int images = 0;
  for (const EmbeddedAsset& entry : assetRegistry()) {
    const std::string path = entry.path;
    const std::string ext = path.substr(path.rfind('.'));
    SCOPED_TRACE(path);
    if (ext == ".png") {
      bool not_found = true;
      SDL_Texture* texture = textureFromAsset(path, renderer_, not_found);
      ASSERT_NE(texture, nullptr);
      EXPECT_FALSE(not_found);
      int w = 0;
      int h = 0;
      SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
      SDL_DestroyTexture(texture);
      bool listed = false;
      for (const ExpectedSize& s : sizes) {
        if (path == s.path) {
          listed = true;
          EXPECT_EQ(w, s.w);
          EXPECT_EQ(h, s.h);
        }
      }
      EXPECT_TRUE(listed);
      ++images;
    } else if (ext == ".wav") {
      Mix_Chunk* chunk = Mix_LoadWAV_RW(openAssetStream(&entry), 1);
      ASSERT_NE(chunk, nullptr) << Mix_GetError();
      EXPECT_GT(chunk->alen, 0u);
      Mix_FreeChunk(chunk);
    } else {
      TTF_Font* font = TTF_OpenFontRW(openAssetStream(&entry), 1, 16);
      ASSERT_NE(font, nullptr) << TTF_GetError();
      int w = 0;
      EXPECT_EQ(TTF_SizeUTF8(font, "Orlvane 123", &w, nullptr), 0);
      EXPECT_GT(w, 0);
      TTF_CloseFont(font);
    }
  }
  EXPECT_EQ(images, 84);
}

// The window's icon is the 64-pixel desktop icon, outside the table.
TEST_F(EmbeddedDecoding, TheWindowIconDecodes) {
  SDL_Surface* icon = IMG_LoadTyped_RW(openAssetStream(&windowIconAsset()), 1, "PNG");
  ASSERT_NE(icon, nullptr) << IMG_GetError();
  EXPECT_EQ(icon->w, 64);
  EXPECT_EQ(icon->h, 64);
  EXPECT_NE(icon->format->Amask, 0u);
  SDL_FreeSurface(icon);
  EXPECT_EQ(findAsset(windowIconAsset().path), nullptr);
}

TEST_F(EmbeddedDecoding, MissingAndUndecodableTextures) {
  bool not_found = false;
  EXPECT_EQ(textureFromAsset("images/none.png", renderer_, not_found), nullptr);
  EXPECT_TRUE(not_found);
  // A font's bytes are in the table but are no PNG.
  EXPECT_EQ(textureFromAsset("assets/arial.ttf", renderer_, not_found), nullptr);
  EXPECT_FALSE(not_found);
}

TEST_F(EmbeddedDecoding, ImageSearchAtBothScales) {
  ScopedEnv prefix("ASSET_PREFIX", nullptr);
  const struct {
    const char* name;
    bool want_double;
    bool is_double;
    int w;
    int h;
  } cases[] = {
      {"bomb.png", false, false, 20, 18},         {"bomb.png", true, true, 40, 36},
      {"digit3.png", false, false, 11, 10},       {"digit3.png", true, true, 22, 20},
      {"opened_square.png", true, false, 16, 16},  // no double variant: the single file serves
      {"face_smile16.png", true, true, 34, 34},   {"icon50.png", true, false, 50, 50},
      {"beginner.png", true, false, 32, 32},  // "@20x" never matches a double-scale name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.want_double ? " @2x" : " @1x"));
    Image image(renderer_, c.name, c.want_double);
    ASSERT_NE(image.texture, nullptr);
    EXPECT_EQ(image.is_double, c.is_double);
    EXPECT_EQ(image.width, c.w);
    EXPECT_EQ(image.height, c.h);
    EXPECT_EQ(image.name, c.name);
  }
}

TEST_F(EmbeddedDecoding, ReloadSwitchesScaleAndKeepsMatchingTexture) {
  Image image(renderer_, "flag.png", false);
  SDL_Texture* single = image.texture;
  image.reload(renderer_, false);
  EXPECT_EQ(image.texture, single);  // same scale: untouched
  image.reload(renderer_, true);
  EXPECT_TRUE(image.is_double);
  EXPECT_EQ(image.width, 16);
  EXPECT_EQ(image.height, 20);
  image.reload(renderer_, false);
  EXPECT_FALSE(image.is_double);
  EXPECT_EQ(image.width, 8);
}

// Loading into an image that holds a texture replaces it: the old one must be released, which
// shows in SDL's count of outstanding allocations staying level over repeated loads.
TEST_F(EmbeddedDecoding, LoadingAgainReleasesTheTextureHeld) {
  ScopedEnv prefix("ASSET_PREFIX", nullptr);
  Image image(renderer_, "bomb.png", false);
  ASSERT_TRUE(loadImageTexture(image, renderer_, "bomb.png", true));
  const int settled = SDL_GetNumAllocations();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(loadImageTexture(image, renderer_, "bomb.png", i % 2 == 0));
    ASSERT_NE(image.texture, nullptr);
  }
  ASSERT_TRUE(loadImageTexture(image, renderer_, "bomb.png", true));
  EXPECT_EQ(SDL_GetNumAllocations(), settled);
}

// Packed images share one texture; each one's place there holds its own pixels, framed by copies of
// its outermost pixels. An image without a texture stays out.
TEST_F(EmbeddedDecoding, PackedImagesKeepTheirPixelsFramedByTheirEdges) {
  ScopedEnv prefix("ASSET_PREFIX", nullptr);
  Image bomb(renderer_, "bomb.png", true);              // translucent, at double scale
  Image opened(renderer_, "opened_square.png", false);  // opaque
  Image digit(renderer_, "digit3.png", false);
  Image missing(renderer_, "nothing.png", false);
  ASSERT_TRUE(packImages(renderer_, {&bomb, &opened, &digit, &missing}));
  EXPECT_EQ(missing.packed, nullptr);
  ASSERT_NE(bomb.packed, nullptr);
  SDL_SetTextureBlendMode(bomb.packed.get(), SDL_BLENDMODE_NONE);  // compare every pixel as stored
  auto pixels = [this](SDL_Texture* texture, const SDL_Rect* from, const SDL_Rect& to) {
    SDL_SetRenderDrawColor(renderer_, 1, 2, 3, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture, from, &to);
    std::vector<Uint32> out(static_cast<std::size_t>(64 * 64));
    EXPECT_EQ(SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), 64 * 4), 0);
    return out;
  };
  for (Image* image : {&bomb, &opened, &digit}) {
    SCOPED_TRACE(image->name);
    ASSERT_EQ(image->packed, bomb.packed);
    const SDL_Rect& at = image->packed_source;
    ASSERT_EQ(at.w, image->width);
    ASSERT_EQ(at.h, image->height);
    SDL_SetTextureBlendMode(image->texture, SDL_BLENDMODE_NONE);
    const SDL_Rect inside{1, 1, at.w, at.h};
    const std::vector<Uint32> own = pixels(image->texture, nullptr, inside);
    const SDL_Rect framed{at.x - 1, at.y - 1, at.w + 2, at.h + 2};
    const std::vector<Uint32> packed = pixels(bomb.packed.get(), &framed, SDL_Rect{0, 0, at.w + 2, at.h + 2});
    auto px = [](const std::vector<Uint32>& p, int x, int y) {
      return p[static_cast<std::size_t>(y * 64 + x)];
    };
    for (int y = 0; y < at.h + 2; ++y) {
      for (int x = 0; x < at.w + 2; ++x) {
        // The nearest pixel of the image itself.
        const int ix = std::clamp(x, 1, at.w);
        const int iy = std::clamp(y, 1, at.h);
        ASSERT_EQ(px(packed, x, y), px(own, ix, iy)) << "at " << x << "," << y;
      }
    }
  }
}

TEST_F(EmbeddedDecoding, MissingImageHasNoTexture) {
  Image image(renderer_, "nothing.png", true);
  EXPECT_EQ(image.texture, nullptr);
  EXPECT_EQ(image.width, 0);
  EXPECT_EQ(image.height, 0);
  // A prefix names no folder of the table: the image is found under the table's own path.
  ScopedEnv prefix("ASSET_PREFIX", "/elsewhere");
  Image prefixed(renderer_, "bomb.png", true);
  EXPECT_NE(prefixed.texture, nullptr);
  EXPECT_TRUE(prefixed.is_double);
}

}  // namespace
}  // namespace orlvane
