// Plain records of the board: one cell, its states, a position, and the face the game shows.
#pragma once

#include <cstdint>
#include <ostream>

namespace orlvane {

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

}  // namespace orlvane
