// X errors never end the game: one process-wide handler for protocol errors, one for a lost
// connection, and traps for requests whose failure the caller checks itself.
#pragma once

#include <SDL.h>

namespace orlvane {

// Xlib's default handler ends the process on any protocol error, and SDL sends requests about
// windows other clients own and may destroy at any moment (a window manager's frame it translates
// coordinates through, a drag source, the root's children). Every protocol error is therefore
// survived and logged once per error and request, as mature X toolkits do. Only the loss of the
// connection ends the game: one line on standard error and exit status 1.
// Installed once, before SDL opens its displays: SDL chains its own handler to ours and puts ours
// back when it closes them, so errors that arrive while SDL shuts down are covered too.
// Does nothing where the X library cannot be loaded. Main thread, before SDL_Init.
void installXErrorHandler();

// While a trap lives on a thread, every X error raised on that thread is recorded in the trap
// instead of being logged, so that the caller can check its requests (after an XSync).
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

// The handlers themselves, for tests: `display` and `event` are Xlib's Display and XErrorEvent.
// handleXError always returns 0 (Xlib ignores the value); handleXIOError does not return.
int handleXError(void* display, void* event);
[[noreturn]] int handleXIOError(void* display);
// Test hook: forget which kinds were logged.
void forgetLoggedXErrorsForTest();

}  // namespace orlvane
