// Entry point of Orlvane.
#include "app/command_line.h"
#include "app/game_app.h"

#include <SDL.h>

#include <iostream>

#ifdef _WIN32
#include <windows.h>

#include <cstdio>

namespace {

// A windowed program starts without a console, so its standard output and error go nowhere. When
// it was started from a console, write there: the option summary, the range reports and the
// start-up failures then show where the player typed the command. Streams that the parent already
// sent to a file or pipe are left as they are.
void useParentConsole() {
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  const auto unset = [](DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h == nullptr || h == INVALID_HANDLE_VALUE || GetFileType(h) == FILE_TYPE_UNKNOWN;
  };
  if (unset(STD_OUTPUT_HANDLE)) std::freopen("CONOUT$", "w", stdout);
  if (unset(STD_ERROR_HANDLE)) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  useParentConsole();
#endif
  if (const std::optional<int> status = orlvane::answerCommandLine(argc, argv, std::cout)) {
    return *status;
  }
  return orlvane::runGame(argc, argv);
}
