// The mouse gestures on the board, between the events and the model: the press that sinks a cell,
// the chord block that follows the pointer, the right button's marks, and the release that opens.
#include "field/game_field.h"

namespace orlvane {

// Coordinates arrive in window pixels and are shifted by kBoardPanelCorner before any cell lookup;
// a press with the right button already held on a batch board starts a chord instead of sinking
// one cell.
void GameField::onLeftPress(bool right_held, int x, int y) {
  if (!acceptsInput()) {
    return;
  }
  if (right_held && batch) {
    chord_press_pending = true;
    // -1 leaves no single cell sunken during a chord.
    pressed_x = -1;
    pressed_y = -1;
    onChordMove(x - kBoardPanelCorner.x, y - kBoardPanelCorner.y);
  } else {
    // A repeated press while one is pending is dropped before the face is touched.
    if (left_press_pending) {
      return;
    }
    left_press_pending = true;
    pixelToCell(x - kBoardPanelCorner.x, y - kBoardPanelCorner.y, pressed_x, pressed_y);
  }
  if (face_state != Pressing) {
    face_state = Pressing;
    pushEvent(StateChanged);
  }
}

void GameField::onLeftRelease(int x, int y) {
  if ((!left_press_pending && !chord_press_pending) || !acceptsInput()) {
    return;
  }
  if (chord_press_pending) {
    // The centre is read and the snapshot taken before releaseChord runs.
    const CellPos centre{highlight_x, highlight_y};
    takeSnapshot();
    releaseChord();
    chord_press_pending = false;
    if (on_move) on_move(ReplayAction::Chord, centre, CellPos{x, y});
  } else {
    int cx = 0;
    int cy = 0;
    pixelToCell(x - kBoardPanelCorner.x, y - kBoardPanelCorner.y, cx, cy);
    // A first click that needs a deal hands the deal to a DealThread. left_press_pending stays set
    // and the return skips the face reset, so the face stays Pressing until finishDeal opens the
    // cell.
    if (deal_on_thread && firstClickNeedsDeal(cx, cy)) {
      // The cell stays sunken under the face's shout while the deal runs.
      pressed_x = cx;
      pressed_y = cy;
      deal_pending = true;
      deal_thread_ = std::make_unique<DealThread>(dealRequest(CellPos{cx, cy}), app_event_type);
      return;
    }
    openCell(cx, cy);
    left_press_pending = false;
    if (on_move) on_move(ReplayAction::Open, CellPos{cx, cy}, CellPos{x, y});
  }
  // A win outranks game_over.
  face_state = won ? Won : (game_over ? Lost : Normal);
  pushEvent(StateChanged);
}

// Returns true only when a finished deal was still wanted and its cell has been opened.
bool GameField::finishDeal() {
  if (!deal_thread_ || !deal_thread_->done()) {
    return false;
  }
  // The local takes ownership, so the thread is released on both return paths below, and a stale
  // result goes with it.
  const std::unique_ptr<DealThread> done = std::move(deal_thread_);
  if (!deal_pending) {
    return false;  // a new game came first
  }
  deal_pending = false;
  layDeal(done->result());
  openCell(done->click().x, done->click().y);
  left_press_pending = false;
  face_state = won ? Won : (game_over ? Lost : Normal);
  pushEvent(StateChanged);
  return true;
}

// Press state is cleared only if a deal was pending, so an ordinary pending left press survives.
void GameField::cancelDeal() {
  deal_thread_.reset();
  if (deal_pending) {
    deal_pending = false;
    left_press_pending = false;
    pressed_x = -1;
    pressed_y = -1;
  }
}

void GameField::onChordMove(int px, int py) {
  int x = 0;
  int y = 0;
  pixelToCell(px, py, x, y);
  if (x != highlight_x || y != highlight_y) {
    setChordHighlight(x, y);
  }
}

// Without a held left button, toggles the mark under the pointer and records a Mark move; marks
// leave the face alone.
void GameField::onRightPress(bool left_held, int x, int y) {
  if (!acceptsInput()) {
    return;
  }
  if (left_held && batch) {
    // The right button joins a held left one: the pending open becomes a chord.
    left_press_pending = false;
    chord_press_pending = true;
    pressed_x = 0;
    pressed_y = 0;
    onChordMove(x - kBoardPanelCorner.x, y - kBoardPanelCorner.y);
    face_state = Pressing;
    pushEvent(StateChanged);
    return;
  }
  int cx = 0;
  int cy = 0;
  pixelToCell(x - kBoardPanelCorner.x, y - kBoardPanelCorner.y, cx, cy);
  toggleMark(cx, cy);
  if (on_move) on_move(ReplayAction::Mark, CellPos{cx, cy}, CellPos{x, y});
}

// True after any chord move and when a plain press slides onto another cell; staying in the
// pressed cell restores the Pressing face.
bool GameField::onLeftDrag(int x, int y) {
  if (!acceptsInput()) {
    return false;
  }
  if (chord_press_pending) {
    onChordMove(x - kBoardPanelCorner.x, y - kBoardPanelCorner.y);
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
