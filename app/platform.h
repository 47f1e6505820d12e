// What the game asks of its operating system before anything else starts; one source file per
// platform (platform_posix.cpp, platform_win32.cpp), chosen by the build.
#pragma once

#include <string>

namespace orlvane {

// Called first in main: on Windows, the standard streams of a console the game was started from,
// and per-monitor DPI awareness; with the GNU C library, an allocator that keeps a frame's buffers.
void prepareProcess();

// Whether standard error reaches a terminal the player reads (on Windows: the game was started
// from a console); a game started from a menu has none.
bool stderrIsTerminal();

// Sets an environment variable for the rest of the run (and for SDL, which reads it later).
void setEnvironment(const char* name, const char* value);

// Starts this same program once more, on its own, with the arguments "--replay" and `replay_path`:
// the replay gets its own window while the game goes on. False when it cannot be started.
bool startReplayProcess(const std::string& replay_path);

}  // namespace orlvane
