// What the settings and Best Times windows' tests share: SDL's video, the fonts and the pictures,
// and a hidden main window for the modal window to belong to.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

namespace orlvane::test {

// The widgets' captions are UTF-16; the tests' are ASCII.
inline std::string narrow(const std::u16string& text) {
  return std::string(text.begin(), text.end());
}

inline bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

class ModalWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dummy driver has no modal windows; its warning on every open is expected.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_ERROR);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    IMG_Init(IMG_INIT_PNG);
    parent = SDL_CreateWindow("Orlvane", 0, 0, 720, 486, SDL_WINDOW_HIDDEN);
    ASSERT_NE(parent, nullptr) << SDL_GetError();
  }
  // A subclass closes its own window before calling this.
  void TearDown() override {
    if (parent != nullptr) SDL_DestroyWindow(parent);
    IMG_Quit();
    TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  SDL_Window* parent = nullptr;
};

}  // namespace orlvane::test
