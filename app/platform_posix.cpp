// Process set-up on Linux and the other POSIX systems.
#include "app/platform.h"

#include <unistd.h>

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orlvane {

void prepareProcess() {
#if defined(__GLIBC__)
  // The renderer allocates and frees large buffers on every frame. By default the C library
  // serves those from fresh mappings and hands the memory back at once, so every frame pays for
  // mapping and faulting it in again; keeping it (up to these sizes) makes a frame several times
  // cheaper on renderers without a GPU.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

bool stderrIsTerminal() {
  return isatty(STDERR_FILENO) != 0;
}

void setEnvironment(const char* name, const char* value) {
  setenv(name, value, 1);
}

}  // namespace orlvane
