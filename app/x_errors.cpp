// The process-wide X error handlers and the traps that let a caller check its own X requests.
#include "app/x_errors.h"

#include <SDL_syswm.h>

#include <unistd.h>

#include <cstddef>
#include <iterator>
#include <mutex>
#include <set>
#include <utility>

namespace orlvane {

namespace {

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

// Names of the core protocol's errors (X11/X.h) and of the requests SDL sends about windows that
// may vanish under it (X11/Xproto.h), so that a log line reads without the headers at hand.
const char* errorName(unsigned char code) {
  static const char* const names[] = {
      "Success",   "BadRequest", "BadValue",    "BadWindow",   "BadPixmap", "BadAtom",
      "BadCursor", "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",
      "BadColor",  "BadGC",      "BadIDChoice", "BadName",     "BadLength", "BadImplementation"};
  return code < std::size(names) ? names[code] : "an extension's error";
}

const char* requestName(unsigned char code) {
  switch (code) {
    case 2:
      return "X_ChangeWindowAttributes";
    case 3:
      return "X_GetWindowAttributes";
    case 12:
      return "X_ConfigureWindow";
    case 15:
      return "X_QueryTree";
    case 18:
      return "X_ChangeProperty";
    case 20:
      return "X_GetProperty";
    case 25:
      return "X_SendEvent";
    case 38:
      return "X_QueryPointer";
    case 40:
      return "X_TranslateCoords";
    case 42:
      return "X_SetInputFocus";
    case 72:
      return "X_PutImage";
    default:
      return code >= 128 ? "an extension's request" : "a core request";
  }
}

std::mutex guard;  // the handler runs on whichever thread reads the error: SDL's wake-ups use others
std::set<std::pair<int, int>> logged;  // error and request codes already reported
thread_local XErrorTrap* trap = nullptr;

}  // namespace

int handleXError(void* /*display*/, void* event) {
  const auto* e = static_cast<const XErrorEventView*>(event);
  if (trap != nullptr) {
    trap->failed_ = true;
    return 0;
  }
  const std::lock_guard<std::mutex> lock(guard);
  // Nothing the game asks of the server is worth its life: the usual cause is a request about a
  // window that went away first (our own, destroyed while another thread's request was on its
  // way, or another client's, such as a window manager's frame).
  if (logged.insert({e->error_code, e->request_code}).second) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                "Ignored X error %d (%s) for request %d (%s) on resource 0x%lx; further ones of this "
                "kind are not reported",
                e->error_code, errorName(e->error_code), e->request_code, requestName(e->request_code),
                e->resourceid);
  }
  return 0;
}

int handleXIOError(void* /*display*/) {
  // The server is gone, and the game's window with it; nothing is left to save. Xlib must not get
  // control back (it would exit with its own message), and no cleanup may talk to the server again.
  static const char line[] = "Orlvane: the connection to the X server was lost; the game cannot go on.\n";
  (void)!write(STDERR_FILENO, line, sizeof line - 1);
  _exit(1);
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
  using XErrorHandlerFn = int (*)(void* display, void* event);
  using XIOErrorHandlerFn = int (*)(void* display);
  using SetErrorHandler = XErrorHandlerFn (*)(XErrorHandlerFn handler);
  using SetIOErrorHandler = XIOErrorHandlerFn (*)(XIOErrorHandlerFn handler);
  const auto set_handler = reinterpret_cast<SetErrorHandler>(SDL_LoadFunction(x11, "XSetErrorHandler"));
  const auto set_io_handler =
      reinterpret_cast<SetIOErrorHandler>(SDL_LoadFunction(x11, "XSetIOErrorHandler"));
  if (set_handler == nullptr || set_io_handler == nullptr) {
    SDL_UnloadObject(x11);
    return;
  }
  installed = true;
  set_handler(handleXError);
  set_io_handler(handleXIOError);
#endif
}

void forgetLoggedXErrorsForTest() {
  const std::lock_guard<std::mutex> lock(guard);
  logged.clear();
}

}  // namespace orlvane
