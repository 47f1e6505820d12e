// How a frame reaches the screen: a whole swap, or only the rectangles that changed.
#pragma once

#include <SDL.h>

#include <vector>

namespace orlvane {

// Where the window's pixels stay as drawn from one frame to the next, a frame need repaint and show
// only the areas that changed. That holds for the software renderer, which draws into the window's
// own surface and shows it by rectangles, and for OpenGL on a software rasteriser offering
// GLX_MESA_copy_sub_buffer: there the back buffer is never swapped, only copied to the window by
// rectangles. On such a rasteriser a full swap copies the whole window on the processor, which
// costs more than the rest of the frame; elsewhere (a GPU), frames are swapped whole, as SDL does.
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

  // To be called before a frame is drawn. After the window's size changed, it brings the back
  // buffer to the new size where it can, and then the frame must be painted whole (keepsPixels).
  void beginFrame();
  // Shows what was drawn: the given areas (window pixels) or, with none, the whole window.
  void present(const std::vector<SDL_Rect>& areas);

  // What the last present showed, in window pixels (the whole output for a whole frame).
  std::vector<SDL_Rect> last_presented;

 private:
  using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
  using Sync = int (*)(void* display, int discard);
  using GetGeometry = int (*)(void* display, unsigned long drawable, unsigned long* root, int* x, int* y,
                              unsigned int* w, unsigned int* h, unsigned int* border, unsigned int* depth);
  bool attachOpenGl();
  // The window's size as the X server has it now; false when it cannot be asked.
  bool serverSize(int& w, int& h) const;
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
  Sync sync_ = nullptr;
  GetGeometry get_geometry_ = nullptr;
  // The back buffer's size, as far as it is known: Mesa sizes it from the server's window at the
  // first drawing after a swap, and copies flip rows by that size. -1 when not known.
  int buffer_w_ = -1, buffer_h_ = -1;
};

}  // namespace orlvane
