// Entry point of Orlvane.
#include "app/game_app.h"

#include <SDL.h>

int main(int argc, char** argv) {
  return orlvane::runGame(argc, argv);
}
