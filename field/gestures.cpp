// The mouse gestures on the board: the pressed cell, the chord block and the right button.
#include "field/generic_field.h"

namespace orlvane {

void GenericField::moveChordHighlight(SDL_Renderer* renderer, int x, int y, const NeighbourOrder& block) {
  const bool fresh_on_board = isInside(x, y);
  Neighbours fresh;
  if (fresh_on_board) {
    fresh = block(x, y);
    cell(x, y).pressed = true;
    for (const CellPos& p : fresh) {
      if (isInside(p.x, p.y)) {
        cell(p.x, p.y).pressed = true;
      }
    }
  }
  auto in_fresh_block = [&](const CellPos& p) {
    if (!fresh_on_board) {
      return false;
    }
    if (p == CellPos{x, y}) {
      return true;
    }
    for (const CellPos& q : fresh) {
      if (q == p) {
        return true;
      }
    }
    return false;
  };
  // Cells shared by both blocks stay sunken throughout, so the block does not flicker.
  if (isInside(highlight_x, highlight_y)) {
    const CellPos old_centre{highlight_x, highlight_y};
    if (!in_fresh_block(old_centre)) {
      releasePressedCell(renderer, old_centre.x, old_centre.y);
    }
    for (const CellPos& p : block(old_centre.x, old_centre.y)) {
      if (!in_fresh_block(p)) {
        releasePressedCell(renderer, p.x, p.y);
      }
    }
  }
  highlight_x = x;
  highlight_y = y;
}

bool GenericField::acceptsInput() const {
  return !game_over && (!backup_game_over || clock_running || won);
}

void GenericField::releasePressedCell(SDL_Renderer* renderer, int x, int y) {
  (void)renderer;
  if (isInside(x, y)) {
    cell(x, y).pressed = false;
  }
}

void GenericField::onChordMove(SDL_Renderer* renderer, int px, int py) {
  int x = 0;
  int y = 0;
  pixelToCell(px, py, x, y);
  if (x != highlight_x || y != highlight_y) {
    setChordHighlight(renderer, x, y);
  }
}

void GenericField::onRightPress(SDL_Renderer* renderer, bool left_held, int x, int y) {
  if (!acceptsInput()) {
    return;
  }
  if (left_held && batch) {
    // The right button joins a held left one: the pending open becomes a chord.
    left_press_pending = false;
    chord_press_pending = true;
    pressed_x = 0;
    pressed_y = 0;
    onChordMove(renderer, x - kBoardPanelCorner.x, y - kBoardPanelCorner.y);
    face_state = Pressing;
    pushEvent(StateChanged);
    return;
  }
  toggleMark(renderer, x - kBoardPanelCorner.x, y - kBoardPanelCorner.y);
}

bool GenericField::onLeftDrag(SDL_Renderer* renderer, int x, int y) {
  if (!acceptsInput()) {
    return false;
  }
  if (chord_press_pending) {
    onChordMove(renderer, x - kBoardPanelCorner.x, y - kBoardPanelCorner.y);
    return true;
  }
  if (!left_press_pending) {
    return false;
  }
  int cx = 0;
  int cy = 0;
  pixelToCell(x - kBoardPanelCorner.x, y - kBoardPanelCorner.y, cx, cy);
  if (cx == pressed_x && cy == pressed_y) {
    if (face_state != Pressing) {
      face_state = Pressing;
      pushEvent(StateChanged);
    }
    return false;
  }
  pressed_x = cx;
  pressed_y = cy;
  return true;
}

}  // namespace orlvane
