// How long the main thread is held by the sounds: the start-up's device check, the first turn of
// the loop, the turn that plays a loss's and a win's sound, and the turns while the sound ends and
// its device closes; beside them, what the mixer's open and close cost on the thread that calls
// them, which the main thread paid when it called them itself.
// Usage: sound_stalls [repeats]   (SDL_AUDIODRIVER picks the device, dummy by default; the window is
// SDL's dummy one)
#include "app/game_app.h"
#include "app/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double now_ms() {
  return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

void report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-52s median %8.3f ms   max %8.3f ms   (%zu)\n", what, ms[ms.size() / 2], ms.back(),
              ms.size());
}

// Handles queued events as the loop does, one burst a turn, until the device has closed; returns the
// longest turn. A queue that stays empty means the main thread was never woken.
double turnsUntilClosed(orlvane::GameApp& app, int& turns) {
  double longest = 0;
  const Uint32 deadline = SDL_GetTicks() + 20000;
  while (orlvane::soundDeviceOpen() && SDL_GetTicks() < deadline) {
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      const double t0 = now_ms();
      app.handleEventBurst();
      longest = std::max(longest, now_ms() - t0);
      ++turns;
    } else {
      SDL_Delay(5);
    }
  }
  return longest;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  std::vector<double> open_ms;
  std::vector<double> close_ms;
  if (SDL_Init(SDL_INIT_AUDIO) != 0) return 1;
  for (int i = 0; i < repeats; ++i) {
    double t0 = now_ms();
    if (Mix_OpenAudio(orlvane::kSoundFrequency, orlvane::kSoundFormat, orlvane::kSoundChannels, 2048) != 0) {
      std::fprintf(stderr, "no sound device: %s\n", Mix_GetError());
      return 1;
    }
    open_ms.push_back(now_ms() - t0);
    SDL_Delay(50);  // as after the first frame: the device has played a buffer or two
    t0 = now_ms();
    Mix_CloseAudio();
    close_ms.push_back(now_ms() - t0);
  }
  std::vector<double> check_ms;
  for (int i = 0; i < repeats; ++i) {
    const double t0 = now_ms();
    orlvane::startSoundThread(true);
    const bool ok = orlvane::soundDeviceOpened();
    check_ms.push_back(now_ms() - t0);
    orlvane::stopSoundThread();
    if (!ok) return 1;
  }
  SDL_Quit();

  std::vector<double> first_turn_ms;
  std::vector<double> play_ms[2];
  std::vector<double> ending_ms;
  int woken = 0;
  for (int i = 0; i < repeats; ++i) {
    orlvane::GameSettings settings;
    orlvane::GameApp app(settings);
    const SDL_Point size = orlvane::logicalSize(false, settings.width, settings.height);
    if (!app.init(false, settings.scale, size.x, size.y, settings.blue)) return 1;
    app.newGame(app.settings);
    SDL_Event shown{};
    shown.type = SDL_WINDOWEVENT;
    shown.window.event = SDL_WINDOWEVENT_EXPOSED;
    shown.window.windowID = SDL_GetWindowID(app.window);
    SDL_PushEvent(&shown);
    double t0 = now_ms();
    app.handleEventBurst();  // the first frame, and what the loop did after it
    first_turn_ms.push_back(now_ms() - t0);
    for (int kind = 0; kind < 2; ++kind) {
      orlvane::waitForSoundThread();
      SDL_Event e{};
      e.type = app.app_event_type;
      e.user.code = kind == 0 ? orlvane::PlayConfirmSound : orlvane::PlaySuccessSound;  // a loss, a win
      SDL_PushEvent(&e);
      t0 = now_ms();
      app.handleEventBurst();
      play_ms[kind].push_back(now_ms() - t0);
      orlvane::waitForSoundThread();
      ending_ms.push_back(turnsUntilClosed(app, woken));
    }
    app.cleanup();
  }

  std::printf("sound device %s, %d repeats\n", std::getenv("SDL_AUDIODRIVER"), repeats);
  std::printf("On the calling thread, as the main thread once did:\n");
  report("  Mix_OpenAudio", open_ms);
  report("  Mix_CloseAudio", close_ms);
  std::printf("On the main thread now:\n");
  report("  device check at start-up, nothing overlapping it", check_ms);
  report("  first turn of the loop (draws the first frame)", first_turn_ms);
  report("  the turn that plays a loss's sound", play_ms[0]);
  report("  the turn that plays a win's sound", play_ms[1]);
  report("  longest turn while the sound ends (0: none)", ending_ms);
  std::printf("  turns while sounds ended and the device closed: %d\n", woken);
  return 0;
}
