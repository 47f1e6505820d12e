// The modal windows' shared lifetime: a window one kind closes and keeps is taken over by the next,
// of either kind, and what a kind draws with is released while its renderer still stands.
#include "support/modal_fixture.h"
#include "windows/best_times_window.h"
#include "windows/modal_window.h"
#include "windows/settings_dialog.h"

#include <gtest/gtest.h>

namespace orlvane {
namespace {

// A kind that draws one texture and notes whether its renderer still stood when asked to let go.
class ProbeWindow : public ModalWindow {
 public:
  bool open(SDL_Window* parent_window) {
    int corner_radius = 0;
    if (!openWindow("Probe window", "Probe", 120, 80, parent_window, nullptr, corner_radius)) return false;
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
    showWindow(120, 80, false);
    return texture != nullptr;
  }

  SDL_Texture* texture = nullptr;
  int releases = 0;
  bool renderer_stood = false;

 private:
  void releaseContents() override {
    ++releases;
    renderer_stood = renderer != nullptr && SDL_GetRenderer(window) == renderer;
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = nullptr;
  }
};

using ModalWindowTest = test::ModalWindowFixture;

bool hidden(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) != 0;
}

void pushKeyDown(SDL_Window* window) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.windowID = SDL_GetWindowID(window);
  down.key.keysym.sym = SDLK_ESCAPE;
  ASSERT_EQ(SDL_PushEvent(&down), 1);
}

bool keyDownPending() {
  SDL_Event event;
  return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) == 1;
}

TEST_F(ModalWindowTest, AKeptWindowIsTakenOverByTheNextModalWindowOfEitherKind) {
  auto settings = std::make_unique<SettingsDialog>();
  ASSERT_TRUE(settings->open(parent, GameSettings{}));
  SDL_Window* const first = settings->window;
  const Uint32 id = SDL_GetWindowID(first);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  pushKeyDown(first);

  // Hidden and handed over, with nothing of the settings left, not even the key pressed in it.
  SDL_Window* kept = settings->closeKeepingWindow();
  EXPECT_EQ(kept, first);
  EXPECT_TRUE(hidden(kept));
  EXPECT_EQ(settings->window, nullptr);
  EXPECT_EQ(settings->renderer, nullptr);
  EXPECT_EQ(SDL_GetRenderer(kept), nullptr);
  EXPECT_FALSE(keyDownPending());
  settings.reset();
  ASSERT_EQ(SDL_GetWindowFromID(id), first) << "destroying the closed dialog took the kept window";

  // The other kind takes it, under its own title, with a renderer of its own.
  auto best = std::make_unique<BestTimesWindow>();
  ASSERT_TRUE(best->open(parent, "Square 20 x 10, 44 mines", KindRecords{}, 0, kept));
  EXPECT_EQ(best->window, first);
  EXPECT_FALSE(hidden(first));
  EXPECT_STREQ(SDL_GetWindowTitle(first), "Best Times");
  EXPECT_EQ(SDL_GetRenderer(first), best->renderer);

  kept = best->closeKeepingWindow();
  best.reset();
  ASSERT_EQ(kept, first);
  EXPECT_TRUE(hidden(kept));

  // And back again; the last one, destroyed without being closed, takes the window with it.
  settings = std::make_unique<SettingsDialog>();
  ASSERT_TRUE(settings->open(parent, GameSettings{}, kept));
  EXPECT_EQ(settings->window, first);
  EXPECT_STREQ(SDL_GetWindowTitle(first), "Game Settings");
  pushKeyDown(first);
  settings.reset();
  EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
  EXPECT_FALSE(keyDownPending());
}

TEST_F(ModalWindowTest, AKindLetsGoOfItsTexturesBeforeItsRendererGoes) {
  ProbeWindow probe;
  ASSERT_TRUE(probe.open(parent));
  SDL_Window* const kept = probe.closeKeepingWindow();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(probe.releases, 1);
  EXPECT_TRUE(probe.renderer_stood);
  SDL_DestroyWindow(kept);
}

}  // namespace
}  // namespace orlvane
