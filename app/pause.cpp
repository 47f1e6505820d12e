// The pause: the clock stops where it stands and the board shows covered, so that a paused game
// neither counts the time away nor lets the player study the position meanwhile.
#include "app/game_app.h"

namespace orlvane {

void GameApp::pauseGame() {
  if (!game_field || game_field->paused || !game_field->clock_running || !timer) {
    return;  // only a started game pauses
  }
  // A press held at that moment ends as one dragged away: its release may come after the resume.
  dropPressInProgress();
  paused_ms_ = clockMs(*timer, SDL_GetTicks());
  stopClock();
  game_field->paused = true;
  needs_redraw = true;
}

void GameApp::resumeGame() {
  if (!game_field || !game_field->paused) {
    return;
  }
  game_field->paused = false;
  // The time counts on from where it stopped: the pause is left out of the game's time.
  timer = orlvane::startClock(app_event_type, static_cast<Uint32>(paused_ms_));
  needs_redraw = true;
}

}  // namespace orlvane
