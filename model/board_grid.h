// The board's geometry for both shapes, without a pixel drawn: which cells exist, who neighbours
// whom and in which order each operation visits them, the steps between cells, the middle cell, and
// the window size a board is laid out in.
#pragma once

#include "model/cell.h"

#include <array>
#include <cstdint>
#include <functional>

namespace orlvane {

enum class BoardShape : std::uint8_t {
  Square,  // eight neighbours
  Hex,     // six neighbours on offset columns
};

// Up to eight positions around a cell, in the order one operation visits them. Some may lie off
// the board; every operation skips those, so the orders need not filter them.
struct Neighbours {
  std::array<CellPos, 8> pos{};
  int count = 0;

  void add(int x, int y) { pos[static_cast<std::size_t>(count++)] = CellPos{x, y}; }
  const CellPos* begin() const { return pos.data(); }
  const CellPos* end() const { return pos.data() + count; }
};

// The orders in which operations visit the neighbours. They matter only where an operation can
// stop part-way (a loss or a win), and for repeatable layouts.
enum class Visit : std::uint8_t {
  Around,    // mine counts, placement, the first click's moves; the square board's chord block
  Flood,     // the flood fill
  Chord,     // the chord's count and openings; the hexagonal board's chord block
  AutoFlag,  // the auto-flag test
  Scan,      // column by column, as the cells are stored: the solver's reading
  Block,     // the chord's sunken block: Around on the square board, Chord on the hexagonal one
};

// One step of the keyboard cursor or of an outline's test, from a cell to a neighbour. On the
// hexagonal board Left and Right name no single cell (the column beside has two neighbours) and
// step to the upper one.
enum class Step : std::uint8_t { Up, Down, Left, Right, UpLeft, UpRight, DownLeft, DownRight };

// A window size in logical pixels.
struct PixelSize {
  int x = 0;  // across
  int y = 0;  // down
  // Converts to any point record of two ints named x and y (SDL's among them), so that the drawing
  // side takes the size as its own without the model knowing its types.
  template <typename Point, typename = decltype(Point{0, 0}.x + Point{0, 0}.y)>
  operator Point() const {
    return Point{x, y};
  }
};

// Logical window size, in pixels, for a board of `columns` by `rows` cells (the settings' width
// and height): the renderer draws in these units at either window scale. The inverse of
// BoardGrid::forWindow.
PixelSize logicalSize(bool hex, int columns, int rows);

struct BoardGrid {
  BoardShape shape = BoardShape::Square;
  int columns = 0;  // cells across, x = 1 .. columns; on the hexagonal board all 2C - 1 columns
  int rows = 0;     // y = 1 .. rows
  // Hexagonal: column x sits half a cell higher than its neighbours when x % 2 == raised_parity.
  bool raised_parity = false;

  static BoardGrid square(int columns, int rows);
  // C column pairs (2C - 1 columns) of R rows; which columns are raised follows from C and R.
  static BoardGrid hex(int column_pairs, int rows);
  // The board a window of `width` by `height` logical pixels holds.
  static BoardGrid forWindow(bool hex, int width, int height);

  bool isRaised(int x) const { return shape == BoardShape::Hex && ((x & 1) != 0) == raised_parity; }
  bool isLowered(int x) const { return shape == BoardShape::Hex && ((x & 1) != 0) != raised_parity; }
  // Raised columns hold rows 1 .. R, lowered ones 1 .. R - 1; with the odd columns raised the two
  // outer columns lose their end cells, to keep the outline even.
  bool isInside(int x, int y) const;
  int cellsOnBoard() const;
  // Where cell (x, y) sits in column-major storage of columns x rows records.
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(x - 1) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(y - 1);
  }

  // The neighbours of (x, y) in the order `order`, off the board or not.
  Neighbours neighbours(int x, int y, Visit order = Visit::Around) const;
  // The cell one step from `from`, on the board or not.
  CellPos step(CellPos from, Step s) const;

  // The centre of cell (x, y) in the cells' own proportions: a square cell 16 by 16, a hexagonal
  // column 16 across and a row 18 down, a lowered column 9 lower.
  CellPos centre(int x, int y) const;
  // Of the cells for which `eligible` holds, the one whose centre is nearest the middle of the box
  // around every cell's centre (the first in row order among equals); (0, 0) when none is.
  CellPos nearestMiddle(const std::function<bool(CellPos)>& eligible) const;

 private:
  // Hexagonal: the upper of the two rows in which the columns beside x meet cell (x, y); the lower
  // one is the next row. The one rule the hexagonal neighbours and steps all come from.
  int sideTop(int x, int y) const { return isRaised(x) ? y - 1 : y; }
};

}  // namespace orlvane
