// Telling, before the main window exists, whether OpenGL here would run on the processor.
#include "app/renderer_choice.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#if !defined(_WIN32)
#include <dirent.h>
#include <unistd.h>
#endif

namespace orlvane {

namespace {

std::string envOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool sameText(const std::string& a, const char* b) {
  return SDL_strcasecmp(a.c_str(), b) == 0;
}

// Mesa's GLX loader reads LIBGL_ALWAYS_SOFTWARE as a boolean: these words switch it on.
bool mesaTrue(const std::string& value) {
  return sameText(value, "1") || sameText(value, "true") || sameText(value, "y") || sameText(value, "yes");
}

bool canReadAndWrite(const std::string& path) {
#if defined(_WIN32)
  (void)path;
  return false;
#else
  return access(path.c_str(), R_OK | W_OK) == 0;
#endif
}

bool usableRenderNode(const char* dri_folder) {
#if defined(_WIN32)
  (void)dri_folder;
  return false;
#else
  DIR* dir = opendir(dri_folder);
  if (dir == nullptr) {
    return false;
  }
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    if (std::string(entry->d_name).rfind("renderD", 0) == 0 &&
        canReadAndWrite(std::string(dri_folder) + "/" + entry->d_name)) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
#endif
}

}  // namespace

bool drawsOnProcessor(const RendererFacts& facts) {
  // Elsewhere (Windows, macOS) the accelerated renderer is not Mesa's, and is kept.
  if (!sameText(facts.video_driver, "x11") && !sameText(facts.video_driver, "wayland")) {
    return false;
  }
  if (mesaTrue(facts.libgl_always_software)) {
    return true;
  }
  for (const char* rasteriser : {"llvmpipe", "softpipe", "swr"}) {
    if (sameText(facts.gallium_driver, rasteriser)) {
      return true;
    }
  }
  if (sameText(facts.video_driver, "x11") && facts.x_remote) {
    return true;
  }
  if (facts.nvidia_device) {
    return false;
  }
  if (!facts.render_node) {
    return true;
  }
  return sameText(facts.video_driver, "x11") && facts.x_direct_rendering == 0;
}

bool remoteXDisplay(const char* display_name) {
  if (display_name == nullptr) {
    return false;
  }
  const std::string name = display_name;
  const std::size_t colon = name.rfind(':');
  if (colon == std::string::npos) {
    return false;
  }
  // A leading slash is a socket's path (as macOS's launchd gives); "unix" is the local socket.
  const std::string host = name.substr(0, colon);
  return !host.empty() && host != "unix" && host[0] != '/';
}

int xServerOffersDirectRendering(const char* display_name) {
  // Loaded by name, as SDL itself does: the game does not link the X library.
  void* x11 = SDL_LoadObject("libX11.so.6");
  if (x11 == nullptr) {
    return -1;
  }
  using Open = void* (*)(const char*);
  using Close = int (*)(void*);
  using Query = int (*)(void*, const char*, int*, int*, int*);
  const auto open = reinterpret_cast<Open>(SDL_LoadFunction(x11, "XOpenDisplay"));
  const auto close = reinterpret_cast<Close>(SDL_LoadFunction(x11, "XCloseDisplay"));
  const auto query = reinterpret_cast<Query>(SDL_LoadFunction(x11, "XQueryExtension"));
  int result = -1;
  if (open != nullptr && close != nullptr && query != nullptr) {
    if (void* display = open(display_name)) {
      int opcode = 0;
      int event = 0;
      int error = 0;
      result = query(display, "DRI3", &opcode, &event, &error) != 0 ||
                       query(display, "DRI2", &opcode, &event, &error) != 0
                   ? 1
                   : 0;
      close(display);
    }
  }
  SDL_UnloadObject(x11);
  return result;
}

RendererFacts gatherRendererFacts(const char* dri_folder) {
  RendererFacts facts;
  const char* driver = SDL_GetCurrentVideoDriver();
  facts.video_driver = driver != nullptr ? driver : "";
  const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  facts.driver_requested = hint != nullptr && *hint != '\0';
  facts.libgl_always_software = envOrEmpty("LIBGL_ALWAYS_SOFTWARE");
  facts.gallium_driver = envOrEmpty("GALLIUM_DRIVER");
  facts.render_node = usableRenderNode(dri_folder);
  facts.nvidia_device = canReadAndWrite("/dev/nvidiactl");
  facts.x_remote = remoteXDisplay(std::getenv("DISPLAY"));
  // The one question that costs a connection to the server, asked only where it decides.
  if (facts.render_node && !facts.nvidia_device && !facts.x_remote && sameText(facts.video_driver, "x11")) {
    facts.x_direct_rendering = xServerOffersDirectRendering(nullptr);
  }
  return facts;
}

RendererChoice chooseMainRenderer(const RendererFacts& facts) {
  RendererChoice choice;
  const bool on_processor = drawsOnProcessor(facts);
  if (on_processor) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  // A renderer named in SDL_RENDER_DRIVER is what SDL_CreateRenderer picks with these flags.
  choice.software = on_processor && !facts.driver_requested;
  choice.flags = choice.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  return choice;
}

}  // namespace orlvane
