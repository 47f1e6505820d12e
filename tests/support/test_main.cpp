// Entry point of every test program: the headless SDL drivers unless the caller chose others.
#include <gtest/gtest.h>

#include <cstdlib>

// Leaks inside system libraries that the tests load (audio and font stacks) are not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libasound\nleak:libpulse\nleak:libdbus\nleak:libfontconfig\nleak:libX11\n";
}

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
