// Whole swaps, or rectangles copied to the window where its pixels are kept between frames.
#include "app/window_presenter.h"

#include "app/x_errors.h"

#include <SDL_syswm.h>

#include <cstring>

namespace orlvane {

namespace {

// Whether a GL_RENDERER string names one of Mesa's rasterisers that draw on the processor.
bool isSoftwareRasteriser(const char* name) {
  for (const char* known : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (std::strstr(name, known) != nullptr) {
      return true;
    }
  }
  return false;
}

}  // namespace

void WindowPresenter::detach() {
  if (x11_ != nullptr) {
    SDL_UnloadObject(x11_);
  }
  window_ = nullptr;
  renderer_ = nullptr;
  mode_ = Mode::Swap;
  pixels_valid_ = false;
  context_ = nullptr;
  copy_sub_buffer_ = nullptr;
  display_ = nullptr;
  drawable_ = 0;
  x11_ = nullptr;
  sync_ = nullptr;
  get_geometry_ = nullptr;
  buffer_w_ = buffer_h_ = -1;
  last_presented.clear();
}

void WindowPresenter::attach(SDL_Window* window, SDL_Renderer* renderer) {
  detach();
  window_ = window;
  renderer_ = renderer;
  SDL_RendererInfo info{};
  if (window == nullptr || renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 ||
      info.name == nullptr) {
    return;
  }
  if (std::strcmp(info.name, "software") == 0) {
    mode_ = Mode::Surface;
  } else if (std::strcmp(info.name, "opengl") == 0 && attachOpenGl()) {
    mode_ = Mode::GlSubBuffer;
  }
}

bool WindowPresenter::attachOpenGl() {
  // The renderer has just made its context current; that is the one its drawing goes through.
  context_ = SDL_GL_GetCurrentContext();
  if (context_ == nullptr || SDL_GL_GetCurrentWindow() != window_) {
    return false;
  }
  using GetString = const unsigned char* (*)(unsigned int name);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
  if (name == nullptr || !isSoftwareRasteriser(reinterpret_cast<const char*>(name))) {
    return false;
  }
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window_, &wm) == SDL_FALSE || wm.subsystem != SDL_SYSWM_X11) {
    return false;
  }
#if defined(SDL_VIDEO_DRIVER_X11)
  display_ = wm.info.x11.display;
  drawable_ = wm.info.x11.window;
  // A GLX function's address exists whatever the server offers: the extension list decides.
  using QueryExtensions = const char* (*)(void* display, int screen);
  const auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  const char* extensions = query != nullptr ? query(display_, 0) : nullptr;
  if (extensions == nullptr || std::strstr(extensions, "GLX_MESA_copy_sub_buffer") == nullptr) {
    return false;
  }
  copy_sub_buffer_ = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  // SDL has loaded the X library already; this only finds it.
  x11_ = SDL_LoadObject("libX11.so.6");
  if (x11_ != nullptr) {
    sync_ = reinterpret_cast<Sync>(SDL_LoadFunction(x11_, "XSync"));
    get_geometry_ = reinterpret_cast<GetGeometry>(SDL_LoadFunction(x11_, "XGetGeometry"));
  }
  // Creating the renderer bound the context: the buffer has the window's size of that moment.
  SDL_GetRendererOutputSize(renderer_, &buffer_w_, &buffer_h_);
  return copy_sub_buffer_ != nullptr && sync_ != nullptr && get_geometry_ != nullptr;
#else
  return false;
#endif
}

bool WindowPresenter::serverSize(int& w, int& h) const {
  unsigned long root = 0;
  int x = 0;
  int y = 0;
  unsigned int width = 0;
  unsigned int height = 0;
  unsigned int border = 0;
  unsigned int depth = 0;
  if (get_geometry_(display_, drawable_, &root, &x, &y, &width, &height, &border, &depth) == 0) {
    return false;
  }
  w = static_cast<int>(width);
  h = static_cast<int>(height);
  return true;
}

void WindowPresenter::beginFrame() {
  if (mode_ != Mode::GlSubBuffer) {
    return;
  }
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w == buffer_w_ && h == buffer_h_) {
    return;
  }
  // Mesa sizes the buffer from the server's window at the first drawing after a swap. Swapped now,
  // the buffer shows what the window shows already (the copies kept the two alike), and this
  // frame's drawing gets a buffer of the new size, once the server has the size SDL draws for.
  // Until then frames are swapped whole (present), and every frame tries again.
  pixels_valid_ = false;
  int server_w = 0;
  int server_h = 0;
  if (!serverSize(server_w, server_h) || server_w != w || server_h != h ||
      SDL_GL_MakeCurrent(window_, context_) != 0) {
    return;
  }
  SDL_GL_SwapWindow(window_);
  buffer_w_ = w;
  buffer_h_ = h;
}

bool WindowPresenter::copyRects(int h) {
  // A copy reaching past Mesa's back buffer is an X error, which would end the program. The
  // copies are therefore made under a trap and waited for.
  const XErrorTrap trap;
  for (const SDL_Rect& r : last_presented) {
    copy_sub_buffer_(display_, drawable_, r.x, h - r.y - r.h, r.w, r.h);  // GL counts rows upwards
  }
  sync_(display_, 0);
  return !trap.failed();
}

void WindowPresenter::present(const std::vector<SDL_Rect>& areas) {
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const SDL_Rect output{0, 0, w, h};
  last_presented.clear();
  if (areas.empty() || mode_ == Mode::Swap) {
    last_presented.push_back(output);
  } else {
    for (const SDL_Rect& area : areas) {
      SDL_Rect shown{};
      if (SDL_IntersectRect(&area, &output, &shown) == SDL_TRUE) {
        last_presented.push_back(shown);
      }
    }
  }
  switch (mode_) {
    case Mode::Swap:
      SDL_RenderPresent(renderer_);
      return;
    case Mode::Surface:
      if (areas.empty()) {
        SDL_RenderPresent(renderer_);
      } else {
        SDL_RenderFlush(renderer_);
        if (!last_presented.empty()) {
          SDL_UpdateWindowSurfaceRects(window_, last_presented.data(),
                                       static_cast<int>(last_presented.size()));
        }
      }
      pixels_valid_ = true;
      return;
    case Mode::GlSubBuffer: {
      SDL_RenderFlush(renderer_);
      // The copy flushes and reads the current context: after the settings window drew, that
      // may be the other window's.
      const bool sized = w == buffer_w_ && h == buffer_h_;
      if (sized && SDL_GL_MakeCurrent(window_, context_) == 0 && copyRects(h)) {
        pixels_valid_ = true;
        return;
      }
      // Drawn for a size the buffer does not have (yet): swapped whole, and beginFrame tries
      // again. A copy the server refused, or a context that could not be made current: every
      // later frame goes the whole-swap way.
      if (sized) {
        mode_ = Mode::Swap;
      }
      pixels_valid_ = false;
      last_presented.assign(1, output);
      SDL_RenderPresent(renderer_);
      return;
    }
  }
}

}  // namespace orlvane
