// The display's scale on Windows: the DPI of the monitor the window is on, and its changes.
#include "app/display_scale.h"

#include <SDL_syswm.h>

#include <windows.h>

#include <atomic>

namespace orlvane {

namespace {

std::atomic<bool> dpi_changed{false};
WNDPROC sdl_window_proc = nullptr;
HWND watched = nullptr;

// Windows sends WM_DPICHANGED to the window procedure (it never reaches the message queue) when the
// window moves to a monitor of another DPI or the player changes the monitor's scale. SDL keeps the
// window's size in pixels; the game then chooses its step again.
LRESULT CALLBACK noteDpiChange(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DPICHANGED) dpi_changed = true;
  return CallWindowProcW(sdl_window_proc, hwnd, message, w, l);
}

}  // namespace

int displayScalePercent(SDL_Window* window, SDL_Renderer* /*renderer*/) {
  if (window == nullptr) return 100;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  // GetDpiForWindow (Windows 10) follows the monitor for a per-monitor aware process; it is looked
  // up rather than imported, so that the game still starts on older Windows.
  if (SDL_GetWindowWMInfo(window, &wm) == SDL_TRUE && wm.subsystem == SDL_SYSWM_WINDOWS) {
    using GetDpiForWindow = UINT(WINAPI*)(HWND);
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const auto get = user32 != nullptr ? reinterpret_cast<GetDpiForWindow>(reinterpret_cast<void*>(
                                             GetProcAddress(user32, "GetDpiForWindow")))
                                       : nullptr;
    if (get != nullptr) {
      const UINT dpi = get(wm.info.win.window);
      if (dpi > 0) return static_cast<int>((dpi * 100 + 48) / 96);
    }
  }
  float dpi = 0;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (SDL_GetDisplayDPI(display < 0 ? 0 : display, nullptr, &dpi, nullptr) == 0 && dpi > 0) {
    return static_cast<int>(dpi * 100 / 96 + 0.5f);
  }
  return 100;
}

void watchDisplayScale(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) == SDL_FALSE || wm.subsystem != SDL_SYSWM_WINDOWS ||
      wm.info.win.window == watched) {
    return;
  }
  const HWND hwnd = wm.info.win.window;
  watched = hwnd;
  sdl_window_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&noteDpiChange)));
}

bool takeDisplayScaleChange() {
  return dpi_changed.exchange(false);
}

}  // namespace orlvane
