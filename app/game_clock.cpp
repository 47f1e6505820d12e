// The game clock's timer, its callback and the seconds it shows.
#include "app/game_clock.h"

#include "field/field_types.h"

#include <cmath>

namespace orlvane {

// Registered event types lie in 0x8000..0xFFFF and the code is a small number, so both fit in
// the 32 bits of any pointer.
void* packTimerEvent(Uint32 event_type, std::int32_t code) {
  const std::uintptr_t packed = (static_cast<std::uintptr_t>(event_type & 0xFFFFu) << 16) |
                                (static_cast<std::uint32_t>(code) & 0xFFFFu);
  return reinterpret_cast<void*>(packed);
}

SDLTimer::~SDLTimer() {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "SDL timer destructor\n");
  if (timer_id > 0) {
    SDL_RemoveTimer(timer_id);
  }
}

Uint32 onTimer(Uint32, void* param) {
  const auto packed = reinterpret_cast<std::uintptr_t>(param);
  pushAppEvent(static_cast<Uint32>(packed >> 16), static_cast<std::int32_t>(packed & 0xFFFFu));
  return 1000;
}

std::unique_ptr<SDLTimer> startClock(Uint32 event_type, Uint32 already_ms) {
  auto timer = std::make_unique<SDLTimer>();
  timer->event_type = event_type;
  timer->event_code = Tick;
  timer->start_ticks = SDL_GetTicks() - already_ms;
  timer->timer_id =
      SDL_AddTimer(1000 - already_ms % 1000, onTimer, packTimerEvent(timer->event_type, timer->event_code));
  if (timer->timer_id == 0) {
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Timer not started.");
  }
  return timer;
}

std::int32_t clockMs(const SDLTimer& timer, Uint32 now_ticks) {
  return static_cast<std::int32_t>(now_ticks - timer.start_ticks);
}

int clockSeconds(const SDLTimer& timer, Uint32 now_ticks) {
  return static_cast<int>(std::round(clockMs(timer, now_ticks) / 1000.0));
}

}  // namespace orlvane
