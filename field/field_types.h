// Plain records of the board (cells, positions, face states) and the game's own SDL event codes.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <ostream>

namespace orlvane {

// The inner corner of the board panel in logical window pixels: the tinted panel starts here, and
// every board point (hit tests, marks, chord moves) is measured from it.
inline constexpr SDL_Point kBoardPanelCorner{12, 55};

// Stored as these numbers in every cell; the snapshot copies them verbatim.
enum CellState : std::int32_t {
  Closed = 0,          // covered, no mark
  Open = 1,            // uncovered
  Flagged = 2,         // covered, marked as a mine
  QuestionMarked = 3,  // covered, question mark; opens like Closed
};

// The face the header button shows for the field's state.
enum FaceState : std::int32_t {
  Normal = 1,    // construction, new game, a release that did not end the game
  Lost = 2,      // a release after which the game is lost
  Pressing = 3,  // a button is down on the board
  Won = 4,       // a release after which the game is won
};

struct Cell {
  std::int32_t state = Closed;      // a CellState
  bool has_mine = false;            // never shown while the game runs
  std::int32_t adjacent_mines = 0;  // mines among the neighbours, not counting the cell's own
  bool pressed = false;             // inside the chord highlight, drawn sunken
};

// 1-based column and row.
struct CellPos {
  int x = 0;
  int y = 0;
  bool operator==(const CellPos& o) const { return x == o.x && y == o.y; }
  bool operator!=(const CellPos& o) const { return !(*this == o); }
  bool operator<(const CellPos& o) const { return x != o.x ? x < o.x : y < o.y; }
};

inline std::ostream& operator<<(std::ostream& os, const CellPos& p) {
  return os << "(" << p.x << ", " << p.y << ")";
}

// Codes of the one registered SDL user event through which the field, the clock's timer thread
// and the application ask for work on the main thread.
enum AppEvent : std::int32_t {
  Tick = 0,
  OpenSettings = 1,
  PlayConfirmSound = 2,
  PlaySuccessSound = 3,
  MinesLeftChanged = 4,
  StateChanged = 5,
};

// Safe from any thread: SDL's event queue is the only state shared between threads.
inline void pushAppEvent(Uint32 event_type, std::int32_t code) {
  SDL_Event event;
  SDL_zero(event);
  event.type = event_type;
  event.user.windowID = 0;
  event.user.code = code;
  event.user.data1 = nullptr;
  event.user.data2 = nullptr;
  SDL_PushEvent(&event);
}

}  // namespace orlvane
