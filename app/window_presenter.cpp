// Whole swaps, or rectangles copied to the window where its pixels are kept between frames.
#include "app/window_presenter.h"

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
  return copy_sub_buffer_ != nullptr;
#else
  return false;
#endif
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
    case Mode::GlSubBuffer:
      SDL_RenderFlush(renderer_);
      // The copy flushes and reads the current context: after the settings window drew, that
      // may be the other window's.
      if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        SDL_RenderPresent(renderer_);  // the back buffer is undefined after a swap
        pixels_valid_ = false;
        return;
      }
      for (const SDL_Rect& r : last_presented) {
        copy_sub_buffer_(display_, drawable_, r.x, h - r.y - r.h, r.w, r.h);  // GL counts rows upwards
      }
      pixels_valid_ = true;
      return;
  }
}

}  // namespace orlvane
