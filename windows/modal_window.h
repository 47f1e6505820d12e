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

// A modal window's lifetime, written once for every kind of it: the window (created, or taken over
// from an earlier modal window that kept it), its renderer, its parent, showing it, the keyboard at
// its first exposure, and hiding it for the next one. What it draws belongs to the kind, which
// releases that in releaseContents, before the renderer goes.
class ModalWindow {
 public:
  ModalWindow(const ModalWindow&) = delete;
  ModalWindow& operator=(const ModalWindow&) = delete;
  // Releases the renderer and destroys the window; the kind's members, destroyed before this runs,
  // have released their textures already. Key presses made in the window are dropped so that none
  // of them reaches the main window.
  virtual ~ModalWindow();

  // Releases what destruction releases, but hides the window instead of destroying it, hands the
  // keyboard back to the parent and returns the window (null if there was none): the caller keeps
  // it for the next modal window. SDL wakes its event wait by a message to its newest window, sent
  // from whichever thread pushes an event; a window destroyed while such a message is on its way
  // makes the X server answer with an error, so the window that receives them must outlive the run.
  SDL_Window* closeKeepingWindow();
  // Brings the window to the front with the keyboard: the main window takes no input meanwhile.
  void raise();

  SDL_Window* window = nullptr;
  SDL_Window* parent = nullptr;  // not owned
  SDL_Renderer* renderer = nullptr;

 protected:
  ModalWindow() = default;

  // Takes `kept` (a hidden window an earlier modal window handed back) under `title`, or creates a
  // hidden window of `width` by `height`; makes it modal for `parent_window` (a warning when it
  // cannot be) and gives it a software renderer that blends. `corner_radius` is the buttons'
  // rounding: 3, or 0 when blending is not available. False, logged with `what` ("Settings
  // window"), when the window or the renderer cannot be made; the destructor releases what was made.
  bool openWindow(const char* what, const char* title, int width, int height, SDL_Window* parent_window,
                  SDL_Window* kept, int& corner_radius);
  // Sizes the window to `width` by `height` and shows it raised: beside the parent where the screen
  // has room for it (placeBeside) when `beside_parent`, otherwise centred on the screen. Where the
  // display packs more pixels into each window pixel, the renderer scales the drawing up to fill the
  // window. The keyboard is asked for at the first exposure (askFocusOnExposure).
  void showWindow(int width, int height, bool beside_parent);
  // Gives the window the keyboard at its first exposure after it was shown: the server gives the
  // keyboard only to a window it shows, which a window manager may do some time after the map that
  // SDL_ShowWindow waits for, and the first exposure proves it. Every event of the window passes here.
  void askFocusOnExposure(const SDL_Event& event);
  // Every texture of the kind's widgets and images, and its fonts; the window and renderer stay.
  virtual void releaseContents() = 0;

 private:
  void releaseRenderer();

  bool focus_asked_ = false;  // the keyboard was asked for once the window could be seen
};

// The gap between a window placed beside another and that other, in screen pixels.
inline constexpr int kBesideGap = 8;

// Where a window of outer size `size` (frame included) goes so that it hides none of `other` (its
// outer rectangle): to its right, else to its left, else below it, wherever the whole window fits on
// `screen` (the display's usable area), kBesideGap away and level with its top (or its left edge,
// below it) as far as the screen allows; otherwise over `other`'s centre. Never off the screen: a
// window larger than it goes to its top-left corner. Returns the outer top-left corner.
SDL_Point placeBeside(const SDL_Rect& screen, const SDL_Rect& other, SDL_Point size);

}  // namespace orlvane
