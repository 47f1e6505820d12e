// Mouse events handed straight to a GameApp, with the held buttons kept in step.
#include "support/app_mouse.h"

#include <cassert>

namespace orlvane::test {

namespace {

// One button mask shared by every AppMouse in the process, which is why setHeld can be static;
// each new AppMouse clears it, so a fixture starts with nothing held even if an earlier test ended
// mid-press.
Uint32 held_buttons = 0;
Uint32 heldButtons() {
  return held_buttons;
}

}  // namespace

// Keeps whatever read_mouse_buttons held before, so the destructor puts back that exact function.
AppMouse::AppMouse() : saved_hook_(read_mouse_buttons) {
  held_buttons = 0;
  read_mouse_buttons = heldButtons;
}

AppMouse::~AppMouse() {
  read_mouse_buttons = saved_hook_;
}

void AppMouse::send(Uint32 type, Uint8 button, SDL_Point at) {
  assert(mouse_target != nullptr);
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = at.x;
    e.motion.y = at.y;
  } else {
    e.button.button = button;
    e.button.x = at.x;
    e.button.y = at.y;
  }
  mouse_target->dispatchEvent(e);
}

void AppMouse::press(SDL_Point at, Uint8 button) {
  // The mask changes before the event is dispatched, so a handler reading held buttons during the
  // press already sees this button down; release clears it first, so the up handler sees it gone.
  held_buttons |= SDL_BUTTON(button);
  send(SDL_MOUSEBUTTONDOWN, button, at);
}

void AppMouse::release(SDL_Point at, Uint8 button) {
  held_buttons &= ~SDL_BUTTON(button);
  send(SDL_MOUSEBUTTONUP, button, at);
}

void AppMouse::click(SDL_Point at, Uint8 button) {
  press(at, button);
  release(at, button);
}

void AppMouse::setHeld(Uint32 buttons) {
  held_buttons = buttons;
}

}  // namespace orlvane::test
