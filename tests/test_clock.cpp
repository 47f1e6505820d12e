// The game clock: what its timer callback pushes and how the seconds are rounded.
#include "app/game_clock.h"
#include "field/field_types.h"
#include "support/sdl_env.h"

#include <gtest/gtest.h>

namespace orlvane {
namespace {

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    type = SDL_RegisterEvents(1);
  }
  void TearDown() override { SDL_Quit(); }
  Uint32 type = 0;
};

TEST_F(ClockTest, CallbackPushesTickAndKeepsItsInterval) {
  EXPECT_EQ(onTimer(1000, packTimerEvent(type, Tick)), 1000u);
  EXPECT_EQ(onTimer(1000, packTimerEvent(type, StateChanged)), 1000u);
  EXPECT_EQ(test::drainAppEvents(type), std::vector<int>({Tick, StateChanged}));
}

TEST_F(ClockTest, StartAddsTheTimerAndStopRemovesIt) {
  const Uint32 before = SDL_GetTicks();
  auto timer = startClock(type);
  EXPECT_GT(timer->timer_id, 0);
  EXPECT_EQ(timer->event_type, type);
  EXPECT_EQ(timer->event_code, Tick);
  EXPECT_GE(timer->start_ticks, before);
  const SDL_TimerID id = timer->timer_id;
  timer.reset();
  EXPECT_EQ(SDL_RemoveTimer(id), SDL_FALSE);  // already gone
}

TEST(ClockSeconds, RoundsHalfAwayFromZeroAcrossTheTickWrap) {
  SDLTimer timer;
  const struct {
    Uint32 start;
    Uint32 now;
    int seconds;
  } cases[] = {
      {1000, 1000, 0},  {1000, 1499, 0}, {1000, 1500, 1},
      {1000, 1996, 1},  {1000, 2600, 2}, {0xFFFFFF00u, 1300, 2},  // the 32-bit tick count wrapped
      {5000, 4000, -1},  // a start read after the tick: negative, rounded away from zero
  };
  for (const auto& c : cases) {
    timer.start_ticks = c.start;
    EXPECT_EQ(clockSeconds(timer, c.now), c.seconds) << c.start << " -> " << c.now;
  }
}

}  // namespace
}  // namespace orlvane
