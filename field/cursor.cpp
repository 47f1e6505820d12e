// The keyboard cursor on a field: where it first shows, and the cell under a window point.
#include "field/cursor.h"

namespace orlvane {

CellPos cellAt(const GameField& field, int x, int y) {
  CellPos p;
  field.pixelToCell(x - kBoardPanelCorner.x, y - kBoardPanelCorner.y, p.x, p.y);
  return field.isInside(p.x, p.y) ? p : CellPos{};
}

CellPos cursorStart(const GameField& field, const SDL_Point* pointer) {
  if (pointer != nullptr) {
    if (const CellPos under = cellAt(field, pointer->x, pointer->y); under != CellPos{}) return under;
  }
  return field.nearestMiddle([](CellPos) { return true; });
}

}  // namespace orlvane
