// The game clock: an SDL timer that only pushes Tick events; seconds are computed on the main thread.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace orlvane {

struct SDLTimer {
  SDL_TimerID timer_id = 0;     // 0 when the timer could not be started
  Uint32 event_type = 0;        // the AppEvent type the callback pushes
  std::int32_t event_code = 0;  // always Tick
  Uint32 start_ticks = 0;       // SDL_GetTicks() when the clock started

  SDLTimer() = default;
  ~SDLTimer();
  SDLTimer(const SDLTimer&) = delete;
  SDLTimer& operator=(const SDLTimer&) = delete;
};

// Adds the one-second timer, for a clock that has counted `already_ms` before (a paused game that
// resumes): its first tick comes when the next whole second is reached. The callback gets the event type and
// code packed by value into its parameter, not a pointer to the record: SDL_RemoveTimer does not wait for a
// callback that is already running, and such a callback must never read a destroyed record.
std::unique_ptr<SDLTimer> startClock(Uint32 event_type, Uint32 already_ms = 0);

// The callback's parameter: the event type and code packed into the pointer's value.
void* packTimerEvent(Uint32 event_type, std::int32_t code);

// The timer callback: pushes the packed event; the next tick is a second later.
Uint32 onTimer(Uint32 interval, void* param);

// Whole seconds since the clock started, rounded half away from zero.
int clockSeconds(const SDLTimer& timer, Uint32 now_ticks);
// Milliseconds since the clock started (its pauses left out, as the start moves past them).
std::int32_t clockMs(const SDLTimer& timer, Uint32 now_ticks);

}  // namespace orlvane
