// The board's geometry for both shapes: cells, neighbours, steps, the middle cell, the window size.
#include "model/board_grid.h"

#include <algorithm>
#include <limits>

namespace orlvane {

namespace {

struct Offset {
  int dx;
  int dy;
};
using OffsetOrder = std::array<Offset, 8>;

// The square board's orders, one per Visit.
constexpr OffsetOrder kAround = {{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
constexpr OffsetOrder kFlood = {{{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1}}};
constexpr OffsetOrder kChord = {{{0, -1}, {0, 1}, {-1, -1}, {-1, 0}, {1, -1}, {1, 0}, {1, 1}, {-1, 1}}};
constexpr OffsetOrder kAutoFlag = {{{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}}};
constexpr OffsetOrder kScan = {{{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}};

const OffsetOrder& squareOrder(Visit order) {
  switch (order) {
    case Visit::Flood:
      return kFlood;
    case Visit::Chord:
      return kChord;
    case Visit::AutoFlag:
      return kAutoFlag;
    case Visit::Scan:
      return kScan;
    case Visit::Around:
    case Visit::Block:
      break;
  }
  return kAround;
}

}  // namespace

// Each square cell takes 16 pixels, with 40 across and 83 down for the frame, so 9 by 9 gives 184
// by 227. A hexagonal row takes 18 pixels. An odd width of 5 gives 80 + 31 = 111, and the even
// width 4 gives 64 + 47 = 111 as well.
PixelSize logicalSize(bool hex, int columns, int rows) {
  if (!hex) {
    return {16 * columns + 40, 16 * rows + 83};
  }
  // An even hexagonal width shows the board of the next odd width.
  return {16 * columns + (columns % 2 != 0 ? 31 : 47), 18 * rows + 73};
}

BoardGrid BoardGrid::square(int columns, int rows) {
  BoardGrid grid;
  grid.columns = columns;
  grid.rows = rows;
  return grid;
}

// Which columns are raised follows from the parity of C when C < R - 1, else of R. For 5 pairs by
// 8 rows, 5 < 7 and 5 is odd, so the odd columns are raised. For 8 by 8, 8 is even, so they are
// not.
BoardGrid BoardGrid::hex(int column_pairs, int rows) {
  BoardGrid grid;
  grid.shape = BoardShape::Hex;
  grid.columns = 2 * column_pairs - 1;
  grid.rows = rows;
  grid.raised_parity = ((column_pairs < rows - 1 ? column_pairs : rows) % 2) != 0;
  return grid;
}

// Integer division drops spare pixels. The hex width 111 gives (111 - 44) / 32 + 1 = 3 pairs,
// which is 5 columns, matching logicalSize.
BoardGrid BoardGrid::forWindow(bool hex, int width, int height) {
  if (!hex) {
    return square((width - 40) / 16, (height - 83) / 16);
  }
  return BoardGrid::hex((width - 44) / 32 + 1, (height - 67) / 18);
}

bool BoardGrid::isInside(int x, int y) const {
  if (x < 1 || x > columns || y < 1) {
    return false;
  }
  if (shape == BoardShape::Square) {
    return y <= rows;
  }
  if (!isRaised(x)) {
    return y <= rows - 1;
  }
  // Both outer columns are odd because columns is 2C - 1, so they are raised only when
  // raised_parity holds.
  if (raised_parity && (x == 1 || x == columns)) {
    return y >= 2 && y <= rows - 1;
  }
  return y <= rows;
}

int BoardGrid::cellsOnBoard() const {
  if (shape == BoardShape::Square) {
    return columns * rows;
  }
  // The first subtraction always removes C cells. With the odd columns raised, the C - 1 lowered
  // columns lose one cell each and the two outer columns lose two each, which is three more. For 5
  // pairs by 8 rows: 72 - 5 - 3 = 64.
  const int n = columns * rows - (columns + 1) / 2;
  return raised_parity ? n - 3 : n;
}

Neighbours BoardGrid::neighbours(int x, int y, Visit order) const {
  Neighbours n;
  if (shape == BoardShape::Square) {
    for (const Offset& o : squareOrder(order)) {
      n.add(x + o.dx, y + o.dy);
    }
    return n;
  }
  const int top = sideTop(x, y);
  n.add(x, y - 1);
  n.add(x, y + 1);
  // On the hexagonal board only Chord and Block get their own order; every other Visit shares the
  // order below.
  if (order == Visit::Chord || order == Visit::Block) {
    // The side pairs, upper one first.
    n.add(x - 1, top);
    n.add(x - 1, top + 1);
    n.add(x + 1, top);
    n.add(x + 1, top + 1);
    return n;
  }
  // The neighbours level with the cell, then the other row of each side pair.
  const int other = top == y ? top + 1 : top;
  n.add(x - 1, y);
  n.add(x + 1, y);
  n.add(x - 1, other);
  n.add(x + 1, other);
  return n;
}

// Left and Right have neither up nor down, so on the hexagonal board they land on the upper side
// row. From the lowered (3, 4), Right and UpRight give (4, 4) and DownRight gives (4, 5).
CellPos BoardGrid::step(CellPos from, Step s) const {
  const int dx = s == Step::Left || s == Step::UpLeft || s == Step::DownLeft      ? -1
                 : s == Step::Right || s == Step::UpRight || s == Step::DownRight ? 1
                                                                                  : 0;
  if (dx == 0) {
    return CellPos{from.x, from.y + (s == Step::Up ? -1 : 1)};
  }
  const bool up = s == Step::UpLeft || s == Step::UpRight;
  const bool down = s == Step::DownLeft || s == Step::DownRight;
  if (shape == BoardShape::Square) {
    return CellPos{from.x + dx, from.y + (up ? -1 : (down ? 1 : 0))};
  }
  const int top = sideTop(from.x, from.y);
  return CellPos{from.x + dx, down ? top + 1 : top};
}

CellPos BoardGrid::centre(int x, int y) const {
  if (shape == BoardShape::Square) {
    return CellPos{16 * x, 16 * y};
  }
  // The 9 is half of the 18-pixel row.
  return CellPos{16 * x, 18 * y + (isLowered(x) ? 9 : 0)};
}

CellPos BoardGrid::nearestMiddle(const std::function<bool(CellPos)>& eligible) const {
  // The middle of the box around every cell's centre, doubled to keep it whole.
  int left = std::numeric_limits<int>::max();
  int top = left;
  int right = std::numeric_limits<int>::min();
  int bottom = right;
  // Only cells on the board widen the box, so the hexagonal board's missing end cells do not pull
  // the middle.
  for (int x = 1; x <= columns; ++x) {
    for (int y = 1; y <= rows; ++y) {
      if (!isInside(x, y)) continue;
      const CellPos c = centre(x, y);
      left = std::min(left, c.x);
      right = std::max(right, c.x);
      top = std::min(top, c.y);
      bottom = std::max(bottom, c.y);
    }
  }
  CellPos nearest;
  // Distances are compared squared in long, so no square root is needed. Scanning y outer and x
  // inner with a strict < keeps the first equal cell in row order. With no eligible cell, nearest
  // stays (0, 0).
  long best = std::numeric_limits<long>::max();
  for (int y = 1; y <= rows; ++y) {
    for (int x = 1; x <= columns; ++x) {
      if (!isInside(x, y) || !eligible(CellPos{x, y})) continue;
      const CellPos c = centre(x, y);
      const long dx = 2L * c.x - (left + right);
      const long dy = 2L * c.y - (top + bottom);
      if (dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        nearest = CellPos{x, y};
      }
    }
  }
  return nearest;
}

}  // namespace orlvane
