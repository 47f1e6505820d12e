// Mouse events handed straight to a GameApp, with the buttons it reads as held kept in step
// (injected events do not change SDL's own mouse state).
#pragma once

#include "app/game_app.h"
#include "app/mouse_state.h"

#include <SDL.h>

namespace orlvane::test {

// A base for test fixtures: it puts a fake button state (nothing held) in place of the app's
// read_mouse_buttons for its lifetime. Set `mouse_target` before the first event.
class AppMouse {
 public:
  AppMouse();
  ~AppMouse();
  AppMouse(const AppMouse&) = delete;
  AppMouse& operator=(const AppMouse&) = delete;

  void send(Uint32 type, Uint8 button, SDL_Point at);
  void press(SDL_Point at, Uint8 button = SDL_BUTTON_LEFT);
  void release(SDL_Point at, Uint8 button = SDL_BUTTON_LEFT);
  void move(SDL_Point at) { send(SDL_MOUSEMOTION, 0, at); }
  void click(SDL_Point at, Uint8 button = SDL_BUTTON_LEFT);
  // What the app reads as held from now on, without an event.
  static void setHeld(Uint32 buttons);

  GameApp* mouse_target = nullptr;

 private:
  MouseButtonsFn saved_hook_ = nullptr;
};

}  // namespace orlvane::test
