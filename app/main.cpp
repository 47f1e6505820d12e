// Entry point of Orlvane.
#include "app/command_line.h"
#include "app/game_app.h"
#include "app/platform.h"
#include "app/replay_viewer.h"

#include <SDL.h>

#include <iostream>

// Prepares the process first, then lets the command line answer with an exit status on its own; a
// replay argument runs the replay viewer instead, and otherwise the game runs.
int main(int argc, char** argv) {
  orlvane::prepareProcess();
  if (const std::optional<int> status = orlvane::answerCommandLine(argc, argv, std::cout)) {
    return *status;
  }
  if (const std::optional<std::string> replay = orlvane::replayArgument(argc, argv)) {
    return orlvane::runReplayViewer(argc, argv, *replay);
  }
  return orlvane::runGame(argc, argv);
}
