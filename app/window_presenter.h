// How a frame reaches the screen: a whole swap, or only the rectangles that changed.
#pragma once

#include <SDL.h>

#include <vector>

namespace orlvane {

// Where the window's pixels stay as drawn from one frame to the next, a frame need repaint and show
// only the areas that changed. That holds for the software renderer, which draws into the window's
// own surface and shows it by rectangles, and for OpenGL on a software rasteriser offering
// GLX_MESA_copy_sub_buffer: there the back buffer is never swapped, only copied to the window by
// rectangles, for as long as the window keeps the size it was made with. On such a rasteriser a
// full swap copies the whole window on the processor, which costs more than the rest of the frame;
// elsewhere (a GPU), and after a resize, frames are swapped whole, as SDL does.
class WindowPresenter {
 public:
  enum class Mode {
    Swap,        // SDL_RenderPresent; nothing is known of the pixels afterwards
    Surface,     // the software renderer's window surface, updated by rectangles
    GlSubBuffer  // an OpenGL back buffer copied to the window by rectangles
  };

  // Chooses the mode for a renderer just created for `window` (its OpenGL context still current).
  void attach(SDL_Window* window, SDL_Renderer* renderer);
  void detach();
  ~WindowPresenter() { detach(); }
  WindowPresenter() = default;
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  Mode mode() const { return mode_; }
  // Whether the window still holds the last frame's pixels, so that a frame may paint only areas.
  bool keepsPixels() const { return mode_ != Mode::Swap && pixels_valid_; }
  // The window's pixels are no longer what was drawn (exposed, resized, a lost device): the next
  // frame must be painted and shown whole.
  void invalidate() { pixels_valid_ = false; }

  // Shows what was drawn: the given areas (window pixels) or, with none, the whole window.
  void present(const std::vector<SDL_Rect>& areas);

  // What the last present showed, in window pixels (the whole output for a whole frame).
  std::vector<SDL_Rect> last_presented;

 private:
  using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
  using XErrorHandler = int (*)(void* display, void* event);
  using SetErrorHandler = XErrorHandler (*)(XErrorHandler handler);
  using Sync = int (*)(void* display, int discard);
  bool attachOpenGl();
  // Copies last_presented to the window; false when the server refused a copy.
  bool copyRects(int h);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  Mode mode_ = Mode::Swap;
  bool pixels_valid_ = false;
  SDL_GLContext context_ = nullptr;
  CopySubBuffer copy_sub_buffer_ = nullptr;
  void* display_ = nullptr;
  unsigned long drawable_ = 0;
  void* x11_ = nullptr;
  SetErrorHandler set_error_handler_ = nullptr;
  Sync sync_ = nullptr;
  int attached_w_ = 0, attached_h_ = 0;  // the output's size when the renderer was made
};

}  // namespace orlvane
