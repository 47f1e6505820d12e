// The display's scale as the desktop sets it: how many window pixels a logical pixel should take
// for text and pictures to show at the size the player expects. One source file per platform
// (display_scale_posix.cpp, display_scale_win32.cpp), chosen by the build.
#pragma once

#include <SDL.h>

namespace orlvane {

// The scale of the display `window` is on, in percent: 100 at 96 dots per inch. On Windows the
// monitor's DPI; on X11 the Xft.dpi of the resource database; elsewhere (Wayland) the output's
// scale, as the renderer's output size against the window's size shows it. 100 when none is known.
int displayScalePercent(SDL_Window* window, SDL_Renderer* renderer);

// What the renderer's output holds per window unit, in percent: more than 100 where the desktop
// scales its outputs itself (Wayland) and SDL draws at the output's resolution; 100 when unknown.
int outputScalePercent(SDL_Window* window, SDL_Renderer* renderer);

// Parses the X resource database's text for "Xft.dpi" and returns it in percent of 96; 0 when the
// text names none (or nothing sensible). Built where X11 may be (not on Windows).
int xftDpiPercent(const char* resources);

// Starts following the scale of `window`'s display where the system reports a change that SDL
// does not (WM_DPICHANGED on Windows), for takeDisplayScaleChange; once a run.
void watchDisplayScale(SDL_Window* window);
// Whether the scale of the main window's display changed since the last call.
bool takeDisplayScaleChange();

}  // namespace orlvane
