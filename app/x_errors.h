// X errors that must not end the game: one process-wide handler, and traps for requests whose
// failure the caller checks itself.
#pragma once

#include <SDL.h>

namespace orlvane {

// Xlib's default handler ends the process on any error, also on one that only says a request
// came too late for a window that is gone. Installed once, before SDL opens its displays: SDL
// keeps the handler it finds there and puts it back when it closes them, so ours also covers
// errors that arrive while SDL shuts down. Errors the game can go on after are logged once per
// kind and ignored; every other error goes to the handler that was installed before (Xlib's).
// Does nothing where the X library cannot be loaded. Main thread, before SDL_Init.
void installXErrorHandler();

// Notes the X window of `window` before it is destroyed: a request that raced the destruction
// (SDL's wake-up, sent from another thread to the newest window) then fails with a BadWindow that
// the game can go on after. Then destroys it. Accepts null.
void destroyWindowNotingX(SDL_Window* window);

// While a trap lives on a thread, every X error raised on that thread is recorded in the trap
// instead of being handled, so that the caller can check its requests (after an XSync).
class XErrorTrap {
 public:
  XErrorTrap();
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;
  bool failed() const { return failed_; }

 private:
  friend int handleXError(void* display, void* event);
  XErrorTrap* outer_;
  bool failed_ = false;
};

// The handler itself, for tests: `display` and `event` are Xlib's Display and XErrorEvent.
int handleXError(void* display, void* event);
// Test hooks: the handler that errors we do not handle go to, and forgetting which kinds were logged.
using XErrorHandlerFn = int (*)(void* display, void* event);
XErrorHandlerFn setNextXErrorHandlerForTest(XErrorHandlerFn next);
void noteDestroyedXWindowForTest(unsigned long xid);
void forgetLoggedXErrorsForTest();

}  // namespace orlvane
