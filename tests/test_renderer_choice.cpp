// The main window's renderer: software where OpenGL would run on the processor, told apart from a
// GPU before any window exists; the player's SDL_RENDER_DRIVER wins either way.
#include "app/renderer_choice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace orlvane {
namespace {

// A desktop with a GPU whose X server offers DRI3: each case changes what it names.
RendererFacts gpuDesktop() {
  // Each fact is set to the answer a desktop with a GPU gives, so a case that changes one field
  // shows that field alone decides; x_direct_rendering takes 1 for offered, 0 for not offered and
  // -1 for unknown, as the cases below use it.
  RendererFacts f;
  f.video_driver = "x11";
  f.render_node = true;
  f.x_direct_rendering = 1;
  return f;
}

// Each case starts from gpuDesktop and applies one change, so a failing row points at the fact it
// altered; together they show an unknown X answer taken as a GPU, the NVIDIA device rescuing only
// a missing local render node, not a remote server, and Windows or the dummy driver ignoring both
// the render node and LIBGL_ALWAYS_SOFTWARE.
TEST(RendererChoice, ProcessorBoundOpenGlIsToldFromTheFacts) {
  const struct {
    const char* name;
    // A captureless lambda converts to this plain function pointer, which lets the rows sit in one
    // aggregate array.
    void (*change)(RendererFacts&);
    bool on_processor;
  } cases[] = {
      {"GPU under X11", [](RendererFacts&) {}, false},
      {"GPU under Wayland",
       [](RendererFacts& f) {
         // With the X answer unknown, the GPU verdict here rests on the render node alone.
         f.video_driver = "wayland";
         f.x_direct_rendering = -1;
       },
       false},
      {"no render node (a VM, a container)", [](RendererFacts& f) { f.render_node = false; }, true},
      {"no render node under Wayland",
       [](RendererFacts& f) {
         f.video_driver = "wayland";
         f.render_node = false;
       },
       true},
      {"an X server without DRI (Xvfb, VNC, remote)", [](RendererFacts& f) { f.x_direct_rendering = 0; },
       true},
      {"an X server that could not be asked", [](RendererFacts& f) { f.x_direct_rendering = -1; }, false},
      {"a remote X server (ssh -X)", [](RendererFacts& f) { f.x_remote = true; }, true},
      {"... with NVIDIA's driver here", [](RendererFacts& f) { f.x_remote = f.nvidia_device = true; }, true},
      {"Mesa told to draw on the processor", [](RendererFacts& f) { f.libgl_always_software = "1"; }, true},
      {"... in words", [](RendererFacts& f) { f.libgl_always_software = "Yes"; }, true},
      {"... told not to", [](RendererFacts& f) { f.libgl_always_software = "0"; }, false},
      {"Gallium's llvmpipe named", [](RendererFacts& f) { f.gallium_driver = "llvmpipe"; }, true},
      {"Gallium's softpipe named", [](RendererFacts& f) { f.gallium_driver = "softpipe"; }, true},
      {"a Gallium GPU driver named", [](RendererFacts& f) { f.gallium_driver = "radeonsi"; }, false},
      {"NVIDIA's driver without a render node",
       [](RendererFacts& f) {
         f.render_node = false;
         f.nvidia_device = true;
       },
       false},
      {"Windows, no render node",
       [](RendererFacts& f) {
         f.video_driver = "windows";
         f.render_node = false;
       },
       false},
      {"Windows, Mesa told to draw on the processor",
       [](RendererFacts& f) {
         f.video_driver = "windows";
         f.libgl_always_software = "1";
       },
       false},
      {"SDL's dummy driver",
       [](RendererFacts& f) {
         f.video_driver = "dummy";
         f.render_node = false;
       },
       false},
  };
  // The facts are rebuilt for every row so no change leaks into the next, and SCOPED_TRACE names
  // the row in any failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RendererFacts facts = gpuDesktop();
    c.change(facts);
    EXPECT_EQ(drawsOnProcessor(facts), c.on_processor);
  }
}

// SDL_GetHint returns null for an unset hint; a fixed text for that case lets unset and set values
// be compared with one EXPECT_EQ.
std::string hint(const char* name) {
  const char* value = SDL_GetHint(name);
  return value != nullptr ? value : "(unset)";
}

// The player's renderer stands both ways; window surfaces stay off OpenGL wherever it would run on
// the processor, whoever chose the renderer.
TEST(RendererChoice, ThePlayersRendererWins) {
  // requested stands for a player-set SDL_RENDER_DRIVER; software and flags are what
  // chooseMainRenderer must return, framebuffer_hint what it must leave in the framebuffer hint.
  // Row one: no render node, nothing requested, so software with SDL_RENDERER_SOFTWARE and the
  // hint "0"; row two keeps "0" but takes accelerated flags, since the player named a driver.
  const struct {
    const char* name;
    bool render_node;
    bool requested;
    bool software;
    Uint32 flags;
    const char* framebuffer_hint;
  } cases[] = {
      {"processor", false, false, true, SDL_RENDERER_SOFTWARE, "0"},
      {"processor, renderer named", false, true, false, SDL_RENDERER_ACCELERATED, "0"},
      {"GPU", true, false, false, SDL_RENDERER_ACCELERATED, "(unset)"},
      {"GPU, renderer named", true, true, false, SDL_RENDERER_ACCELERATED, "(unset)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The hint is global to SDL, so it is reset before each row; otherwise the "0" left by a
    // processor row would still read "0" in the GPU rows that expect it unset.
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    RendererFacts facts = gpuDesktop();
    facts.render_node = c.render_node;
    facts.driver_requested = c.requested;
    const RendererChoice choice = chooseMainRenderer(facts);
    EXPECT_EQ(choice.software, c.software);
    EXPECT_EQ(choice.flags, c.flags);
    EXPECT_EQ(hint(SDL_HINT_FRAMEBUFFER_ACCELERATION), c.framebuffer_hint);
  }
  // Reset once more so later tests in the same process find the hint unset.
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
}

// Only render nodes this user may open count; the card nodes beside them (display only) do not.
TEST(RendererChoice, RenderNodesAreFoundByNameAndPermission) {
  // mkdtemp rewrites the XXXXXX in place, so folder then holds the real path used by every step
  // below and by rmdir.
  char folder[] = "/tmp/orlvane-dri-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder;
  // Makes an empty regular file with the given mode: only the name and the permission are looked
  // at, not whether it is a device.
  const auto touch = [&](const char* name, mode_t mode) {
    const std::string path = dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    chmod(path.c_str(), mode);
  };
  const auto found = [&] { return gatherRendererFacts(dir.c_str()).render_node; };
  EXPECT_FALSE(found()) << "empty folder";
  touch("card0", 0600);
  EXPECT_FALSE(found()) << "a card node only";
  if (geteuid() != 0) {  // root may open whatever the permissions say
    // Mode 0400 gives read but not write, and a render node must be writable to count.
    touch("renderD128", 0400);
    EXPECT_FALSE(found()) << "a render node this user may not write";
  }
  touch("renderD129", 0600);
  EXPECT_TRUE(found());
  // A folder that does not exist gives no render node rather than an error.
  EXPECT_FALSE(gatherRendererFacts("/no/such/folder").render_node);
  // Every name is removed, including renderD128 when it was never made as root; std::remove on a
  // missing file just fails without effect.
  for (const char* name : {"card0", "renderD128", "renderD129"}) std::remove((dir + "/" + name).c_str());
  rmdir(folder);
}

// The facts read what the process was started with.
TEST(RendererChoice, FactsComeFromTheEnvironmentAndSdl) {
  // The video subsystem must be up for SDL_GetCurrentVideoDriver to name a driver; it is quit at
  // the end so later tests start from the same state.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // The values are passed through as text, so "true" stays "true"; after unsetenv an absent
  // variable reads as an empty string.
  setenv("LIBGL_ALWAYS_SOFTWARE", "true", 1);
  setenv("GALLIUM_DRIVER", "softpipe", 1);
  RendererFacts facts = gatherRendererFacts("/no/such/folder");
  EXPECT_EQ(facts.video_driver, SDL_GetCurrentVideoDriver());
  EXPECT_EQ(facts.libgl_always_software, "true");
  EXPECT_EQ(facts.gallium_driver, "softpipe");
  // Compared against whatever render driver hint the test run itself set, so this holds with or
  // without one.
  EXPECT_EQ(facts.driver_requested, SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr);  // the tests' own
  EXPECT_EQ(facts.x_direct_rendering, -1) << "no render node: the X server is not asked";
  unsetenv("LIBGL_ALWAYS_SOFTWARE");
  unsetenv("GALLIUM_DRIVER");
  facts = gatherRendererFacts("/no/such/folder");
  EXPECT_EQ(facts.libgl_always_software, "");
  EXPECT_EQ(facts.gallium_driver, "");
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A display is local when the part before the colon is empty, unix or a socket path; any named
// host, localhost included, is remote, and an empty or null name counts as local.
TEST(RendererChoice, RemoteDisplaysAreToldByTheirHost) {
  const struct {
    const char* name;
    bool remote;
  } cases[] = {{":0", false},
               {":1.0", false},
               {"unix:0", false},
               {"/tmp/launch-x/org.xquartz:0", false},
               {"localhost:10.0", true},
               {"host.example:0", true},
               {"10.0.0.2:0", true},
               {"", false},
               {nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
    EXPECT_EQ(remoteXDisplay(c.name), c.remote);
  }
}

// A server that cannot be reached is not taken for one without direct rendering.
TEST(RendererChoice, AnUnreachableXServerIsUnknown) {
  // Nothing answers on display 999999, so the connection fails and the result must be -1, never 0.
  EXPECT_EQ(xServerOffersDirectRendering(":999999"), -1);
}

}  // namespace
}  // namespace orlvane
