// The process-wide X error handler and the traps that let a caller check its own X requests.
#include "app/x_errors.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <mutex>
#include <set>
#include <utility>

namespace orlvane {

namespace {

// Error and request codes of the X protocol (X11/X.h, X11/Xproto.h).
constexpr unsigned char kBadWindow = 3;
constexpr unsigned char kBadMatch = 8;
constexpr unsigned char kBadDrawable = 9;
constexpr unsigned char kSetInputFocus = 42;

// The part of Xlib's XErrorEvent the handler reads; the layout is Xlib's.
struct XErrorEventView {
  int type;
  void* display;
  unsigned long resourceid;
  unsigned long serial;
  unsigned char error_code;
  unsigned char request_code;
  unsigned char minor_code;
};
#if defined(SDL_VIDEO_DRIVER_X11)
static_assert(offsetof(XErrorEventView, resourceid) == offsetof(XErrorEvent, resourceid) &&
                  offsetof(XErrorEventView, error_code) == offsetof(XErrorEvent, error_code) &&
                  offsetof(XErrorEventView, request_code) == offsetof(XErrorEvent, request_code),
              "the view must read Xlib's XErrorEvent");
#endif

std::mutex guard;  // the handler runs on whichever thread reads the error: SDL's wake-ups use others
XErrorHandlerFn next_handler = nullptr;
// The last windows destroyed; a late request can only concern one that went shortly before.
std::array<unsigned long, 16> destroyed{};
std::size_t destroyed_next = 0;
std::set<std::pair<int, int>> logged;  // error and request codes already reported
thread_local XErrorTrap* trap = nullptr;

bool wasDestroyed(unsigned long xid) {
  return xid != 0 && std::find(destroyed.begin(), destroyed.end(), xid) != destroyed.end();
}

void noteDestroyed(unsigned long xid) {
  const std::lock_guard<std::mutex> lock(guard);
  destroyed[destroyed_next] = xid;
  destroyed_next = (destroyed_next + 1) % destroyed.size();
}

}  // namespace

int handleXError(void* display, void* event) {
  const auto* e = static_cast<const XErrorEventView*>(event);
  if (trap != nullptr) {
    trap->failed_ = true;
    return 0;
  }
  XErrorHandlerFn next = nullptr;
  {
    const std::lock_guard<std::mutex> lock(guard);
    // A request for a window we destroyed arrived after it: SDL's wake-up from another thread, or
    // anything queued before the destruction. A focus request for a window that a window manager
    // has not shown yet. Neither harms the game.
    const bool late_for_window =
        (e->error_code == kBadWindow || e->error_code == kBadDrawable) && wasDestroyed(e->resourceid);
    const bool focus_too_early = e->error_code == kBadMatch && e->request_code == kSetInputFocus;
    if (late_for_window || focus_too_early) {
      if (logged.insert({e->error_code, e->request_code}).second) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                    "Ignored X error %d for request %d on 0x%lx; further ones of this kind are not reported",
                    e->error_code, e->request_code, e->resourceid);
      }
      return 0;
    }
    next = next_handler;
  }
  return next != nullptr ? next(display, event) : 0;
}

XErrorTrap::XErrorTrap() : outer_(trap) {
  installXErrorHandler();  // a trap catches only what reaches our handler
  trap = this;
}

XErrorTrap::~XErrorTrap() {
  trap = outer_;
}

void installXErrorHandler() {
#if defined(SDL_VIDEO_DRIVER_X11)
  static bool installed = false;
  if (installed) {
    return;
  }
  // Kept loaded for the whole run: SDL loads the same library, and the handler outlives SDL_Quit.
  void* x11 = SDL_LoadObject("libX11.so.6");
  if (x11 == nullptr) {
    SDL_ClearError();  // no X here: nothing can raise an X error
    return;
  }
  using SetErrorHandler = XErrorHandlerFn (*)(XErrorHandlerFn handler);
  const auto set_handler = reinterpret_cast<SetErrorHandler>(SDL_LoadFunction(x11, "XSetErrorHandler"));
  if (set_handler == nullptr) {
    SDL_UnloadObject(x11);
    return;
  }
  installed = true;
  const XErrorHandlerFn previous = set_handler(handleXError);
  const std::lock_guard<std::mutex> lock(guard);
  next_handler = previous;
#endif
}

void destroyWindowNotingX(SDL_Window* window) {
  if (window == nullptr) {
    return;
  }
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) == SDL_TRUE && wm.subsystem == SDL_SYSWM_X11) {
    noteDestroyed(wm.info.x11.window);
  }
#endif
  SDL_DestroyWindow(window);
}

XErrorHandlerFn setNextXErrorHandlerForTest(XErrorHandlerFn next) {
  const std::lock_guard<std::mutex> lock(guard);
  return std::exchange(next_handler, next);
}

void noteDestroyedXWindowForTest(unsigned long xid) {
  noteDestroyed(xid);
}

void forgetLoggedXErrorsForTest() {
  const std::lock_guard<std::mutex> lock(guard);
  logged.clear();
}

}  // namespace orlvane
