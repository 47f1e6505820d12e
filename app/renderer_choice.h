// Which renderer draws the main window: SDL's software renderer where the accelerated one would be
// OpenGL on a processor-bound rasteriser, the accelerated renderer everywhere else.
#pragma once

#include <string>

namespace orlvane {

// What the choice rests on, gathered before the main window exists: creating an OpenGL window
// just to read GL_RENDERER would cost most of what the software renderer saves.
struct RendererFacts {
  std::string video_driver;           // SDL's current video driver
  bool driver_requested = false;      // SDL_RENDER_DRIVER names a renderer: the player's choice stands
  std::string libgl_always_software;  // Mesa's LIBGL_ALWAYS_SOFTWARE, empty when unset
  std::string gallium_driver;         // Mesa's GALLIUM_DRIVER, empty when unset
  bool render_node = false;    // a DRI render node (renderD*) this user may open for reading and writing
  bool nvidia_device = false;  // the proprietary NVIDIA driver's control device, which needs no render node
  // X11 only: whether the server offers direct rendering (DRI3 or DRI2). Without it Mesa draws on
  // the processor whatever the machine holds (Xvfb, VNC servers). -1: not asked.
  int x_direct_rendering = -1;
  // X11 only: DISPLAY names a server reached over the network (ssh -X, host:0), where no GPU
  // buffer can be shared and OpenGL is drawn on the processor or sent over the wire.
  bool x_remote = false;
};

// Whether the accelerated renderer would draw with OpenGL on the processor (llvmpipe, softpipe,
// swrast), so that the main window is better served by the software renderer. False on every
// platform but X11 and Wayland. The player's SDL_RENDER_DRIVER does not change the answer.
bool drawsOnProcessor(const RendererFacts& facts);

// Gathers the facts of this process. SDL's video must be initialised. The render nodes are looked
// for in `dri_folder`; the X server is asked only when a render node could be used.
RendererFacts gatherRendererFacts(const char* dri_folder = "/dev/dri");

// Whether an X display name ("host:0") names a server reached over the network rather than a local
// socket (":0", "unix:0"). Null: not remote.
bool remoteXDisplay(const char* display_name);

// Whether an X server (a display name; null for DISPLAY) offers DRI3 or DRI2: 1 yes, 0 no, -1 when it
// cannot be asked (no X library, no server).
int xServerOffersDirectRendering(const char* display_name);

// How the main window's renderer is created: its SDL_CreateRenderer flags, and whether it is the
// software renderer chosen here (never when the player named a renderer). Where the machine draws
// on the processor, SDL is also told not to back window surfaces (the software renderer's, the
// settings window's) with an OpenGL texture, which would load the very rasteriser the choice avoids;
// a player's own SDL_FRAMEBUFFER_ACCELERATION stays.
struct RendererChoice {
  bool software = false;
  unsigned int flags = 0;
};
RendererChoice chooseMainRenderer(const RendererFacts& facts);

}  // namespace orlvane
