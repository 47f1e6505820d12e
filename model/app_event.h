// The codes of the work the field and the application's threads ask of the main loop.
#pragma once

#include <cstdint>

namespace orlvane {

// Sent by the field's rules through GenericField::notify, and by the clock's timer thread and the
// application through their own event queue.
enum AppEvent : std::int32_t {
  Tick = 0,
  OpenSettings = 1,
  PlayConfirmSound = 2,
  PlaySuccessSound = 3,
  MinesLeftChanged = 4,
  StateChanged = 5,
  // A no-guess deal ran out of time and dealt a board that may need a guess.
  DealMayNeedGuess = 6,
  // The first click's deal, made on a thread of its own, can be laid.
  DealDone = 7,
  // A moment after the main window lost the keyboard: pause when it went to another program.
  FocusCheck = 8,
};

}  // namespace orlvane
