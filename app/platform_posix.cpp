// Process set-up on Linux and the other POSIX systems.
#include "app/platform.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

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

bool startReplayProcess(const std::string& replay_path) {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    return false;
  }
  self[n] = '\0';
  std::string flag = "--replay";
  std::string file = replay_path;
  char* argv[] = {self, flag.data(), file.data(), nullptr};
  // Twice forked, so that the replay's process is nobody's child to wait for: no zombie stays
  // behind while the game runs. Between the forks and exec, only calls a forked thread may make.
  const pid_t child = fork();
  if (child < 0) {
    return false;
  }
  if (child == 0) {
    setsid();
    if (fork() == 0) {
      execv(self, argv);
      _exit(127);
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace orlvane
