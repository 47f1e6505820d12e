// The display's scale on Linux and the other POSIX systems: Xft.dpi on X11, the output's scale
// elsewhere.
#include "app/display_scale.h"

#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>

namespace orlvane {

namespace {

// The X resource database of the window's display (xrdb's RESOURCE_MANAGER, read when SDL opened the
// display); null where the window is not on X11 or the database is empty.
const char* xResources(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) == SDL_FALSE || wm.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  // SDL has loaded the X library already; this only finds it, and it stays loaded with SDL.
  static void* const x11 = SDL_LoadObject("libX11.so.6");
  using ResourceManagerString = char* (*)(void* display);
  const auto get =
      x11 != nullptr
          ? reinterpret_cast<ResourceManagerString>(SDL_LoadFunction(x11, "XResourceManagerString"))
          : nullptr;
  return get != nullptr ? get(wm.info.x11.display) : nullptr;
#else
  static_cast<void>(window);
  return nullptr;
#endif
}

}  // namespace

int xftDpiPercent(const char* resources) {
  if (resources == nullptr) return 0;
  // One resource a line, "name:<blanks>value"; the last line for a name wins, as in xrdb.
  int percent = 0;
  for (const char* line = resources; *line != '\0';) {
    const char* end = std::strchr(line, '\n');
    const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - line) : std::strlen(line);
    constexpr const char* kName = "Xft.dpi:";
    if (length > std::strlen(kName) && std::strncmp(line, kName, std::strlen(kName)) == 0) {
      const double dpi = std::strtod(line + std::strlen(kName), nullptr);
      // Beyond this a window of the smallest board is larger than any screen.
      if (dpi >= 24 && dpi <= 1536) percent = static_cast<int>(dpi * 100 / 96 + 0.5);
    }
    line += length;
    if (*line == '\n') ++line;
  }
  return percent;
}

int displayScalePercent(SDL_Window* window, SDL_Renderer* renderer) {
  if (window == nullptr) return 100;
  if (const int xft = xftDpiPercent(xResources(window)); xft > 0) return xft;
  return outputScalePercent(window, renderer);
}

// X11 tells no change of Xft.dpi to a running program, and Wayland's output scale reaches SDL as a
// new output size, which the window's display change covers.
void watchDisplayScale(SDL_Window* /*window*/) {}

bool takeDisplayScaleChange() {
  return false;
}

}  // namespace orlvane
