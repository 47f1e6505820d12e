// The keyboard cursor's moves on the square and the hexagonal board.
#include "field/cursor.h"

#include "field/generic_field.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace orlvane {

namespace {

// The diagonal and sideways steps of the hexagonal board: a raised column meets its neighbours'
// rows y - 1 and y, a lowered one their rows y and y + 1.
CellPos hexStep(const GenericField& hex, CellPos from, int dx, bool upper) {
  const int top = hex.isRaised(from.x) ? from.y - 1 : from.y;
  return CellPos{from.x + dx, upper ? top : top + 1};
}

CellPos hexSideways(const GenericField& hex, CellPos from, int dx) {
  const CellPos upper = hexStep(hex, from, dx, true);
  const CellPos lower = hexStep(hex, from, dx, false);
  if (!hex.isInside(upper.x, upper.y)) return lower;
  if (!hex.isInside(lower.x, lower.y)) return upper;
  // Heights in half rows from the top of a raised column; the middle row sits at rows - 1.
  auto off_middle = [&hex](CellPos p) {
    return std::abs(2 * (p.y - 1) + (hex.isRaised(p.x) ? 0 : 1) - (hex.rows - 1));
  };
  return off_middle(lower) < off_middle(upper) ? lower : upper;
}

}  // namespace

CellPos cellAt(const GenericField& field, int x, int y) {
  CellPos p;
  field.pixelToCell(x - kBoardPanelCorner.x, y - kBoardPanelCorner.y, p.x, p.y);
  return field.isInside(p.x, p.y) ? p : CellPos{};
}

CellPos moveCursor(const GenericField& field, CellPos from, CursorMove move) {
  const bool hex = !field.isSquareBoard();
  CellPos to = from;
  switch (move) {
    case CursorMove::Up:
      to.y -= 1;
      break;
    case CursorMove::Down:
      to.y += 1;
      break;
    case CursorMove::Left:
    case CursorMove::Right: {
      const int dx = move == CursorMove::Left ? -1 : 1;
      to = hex ? hexSideways(field, from, dx) : CellPos{from.x + dx, from.y};
      break;
    }
    case CursorMove::UpLeft:
    case CursorMove::UpRight:
    case CursorMove::DownLeft:
    case CursorMove::DownRight: {
      const int dx = move == CursorMove::UpLeft || move == CursorMove::DownLeft ? -1 : 1;
      const bool up = move == CursorMove::UpLeft || move == CursorMove::UpRight;
      to = hex ? hexStep(field, from, dx, up) : CellPos{from.x + dx, from.y + (up ? -1 : 1)};
      break;
    }
    case CursorMove::RowStart:
    case CursorMove::RowEnd: {
      const bool start = move == CursorMove::RowStart;
      for (int x = start ? 1 : field.columnsOnBoard(); x >= 1 && x <= field.columnsOnBoard();
           x += start ? 1 : -1) {
        if (field.isInside(x, from.y)) return CellPos{x, from.y};
      }
      return from;
    }
    case CursorMove::ColumnStart:
    case CursorMove::ColumnEnd: {
      const bool start = move == CursorMove::ColumnStart;
      for (int y = start ? 1 : field.rows; y >= 1 && y <= field.rows; y += start ? 1 : -1) {
        if (field.isInside(from.x, y)) return CellPos{from.x, y};
      }
      return from;
    }
  }
  return field.isInside(to.x, to.y) ? to : from;
}

CellPos cursorStart(const GenericField& field, const SDL_Point* pointer) {
  if (pointer != nullptr) {
    if (const CellPos under = cellAt(field, pointer->x, pointer->y); under != CellPos{}) return under;
  }
  return field.nearestMiddle([](CellPos) { return true; });
}

}  // namespace orlvane
