// What the game's modal windows (the settings and the best times) share: a window modal for the
// main one, drawn by its own software renderer, and kept hidden between openings.
#pragma once

#include <SDL.h>

namespace orlvane {

// Test hooks: the SDL calls whose failures opening a window must survive (SDL's own by default).
using CreateWindowFn = SDL_Window* (*)(const char* title, int x, int y, int w, int h, Uint32 flags);
extern CreateWindowFn create_dialog_window;
using CreateRendererFn = SDL_Renderer* (*)(SDL_Window* window, int index, Uint32 flags);
extern CreateRendererFn create_dialog_renderer;
using SetBlendModeFn = int (*)(SDL_Renderer* renderer, SDL_BlendMode mode);
extern SetBlendModeFn set_dialog_blend_mode;

// Hidden until its widgets are built and sized; it asks for the keyboard when shown.
inline constexpr Uint32 kModalWindowFlags = SDL_WINDOW_HIDDEN | SDL_WINDOW_INPUT_FOCUS |
                                            SDL_WINDOW_MOUSE_FOCUS | SDL_WINDOW_ALLOW_HIGHDPI |
                                            SDL_WINDOW_UTILITY;
static_assert(kModalWindowFlags == 0x22608, "the dialogs' window flags");

// Takes `kept` (a hidden window an earlier modal window handed back) under `title`, or creates a
// hidden window of `width` by `height`; makes it modal for `parent` (a warning when it cannot be)
// and gives it a software renderer that blends. `corner_radius` is the buttons' rounding: 3, or 0
// when blending is not available. False, logged with `what` ("Settings window"), when the window
// or the renderer cannot be made; the window is then left in `window` for the caller to release.
bool openModalWindow(const char* what, const char* title, int width, int height, SDL_Window* parent,
                     SDL_Window* kept, SDL_Window*& window, SDL_Renderer*& renderer, int& corner_radius);

// Sizes `window` to `width` by `height` and shows it raised: beside `beside` where the screen has
// room for it (placeBeside), or centred on the screen when `beside` is null. Where the display packs
// more pixels into each window pixel, `renderer` scales the drawing up to fill the window. The
// caller asks for the keyboard at the first exposure (askFocusOnExposure).
void showModalWindow(SDL_Window* window, SDL_Renderer* renderer, int width, int height,
                     SDL_Window* beside = nullptr);

// The gap between a window placed beside another and that other, in screen pixels.
inline constexpr int kBesideGap = 8;

// Where a window of outer size `size` (frame included) goes so that it hides none of `other` (its
// outer rectangle): to its right, else to its left, else below it, wherever the whole window fits on
// `screen` (the display's usable area), kBesideGap away and level with its top (or its left edge,
// below it) as far as the screen allows; otherwise over `other`'s centre. Never off the screen: a
// window larger than it goes to its top-left corner. Returns the outer top-left corner.
SDL_Point placeBeside(const SDL_Rect& screen, const SDL_Rect& other, SDL_Point size);

// Gives `window` the keyboard at its first exposure after it was shown (`asked` false until then):
// the server gives the keyboard only to a window it shows, which a window manager may do some time
// after the map that SDL_ShowWindow waits for, and the first exposure proves it.
void askFocusOnExposure(const SDL_Event& event, SDL_Window* window, bool& asked);

// Hides `window` and returns it (null in `window` from then on), with the keyboard back with
// `parent`: SDL's threads may still send wake-ups to the newest window, so it must outlive the run.
SDL_Window* hideKeepingWindow(SDL_Window*& window, SDL_Window* parent);

}  // namespace orlvane
