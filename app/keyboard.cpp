// Play with the keyboard alone: a cursor moved over either board, and keys that press as the mouse
// buttons do, through the same handlers, so that the face, the sounds and the rules follow alike.
//
// Moves (a held key repeats them) are read by their place on the keyboard, as they form a pattern
// whatever the layout prints on them: the arrows and the places of h j k l on a US keyboard; Home
// and End, the row's first and last cells; Page Up and Page Down, the column's. Around S, the six
// neighbours of a hexagonal cell: W up, E up-right, D down-right, X down, Z down-left, A up-left
// (on a French keyboard the same places print Z E D X W Q); on the square board the same keys go
// the same ways, E D Z A to the diagonal neighbours.
// Actions (never repeated) are read by their label, as they are named for what they do: Space,
// Enter and the keypad's Enter press the left button on the cursor's cell while held; C the two
// buttons together (where the chord option allows it); F the right button; F2 and N the face; O the
// settings button; Shift+H the hint; G the chance view; T the best times; P pauses and resumes; R the
// replay of the game just finished; Ctrl with + - 0 the zoom. Where a layout prints one of those
// letters on a place a move uses (Dvorak's N and T on the US L and K), the action wins: the arrows
// still move. A key that acts on a cell while the cursor is hidden only shows it.
#include "app/game_app.h"

#include <cstdio>
#include <optional>

namespace orlvane {

namespace {

std::optional<CursorMove> moveFor(SDL_Scancode place) {
  switch (place) {
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_K:
    case SDL_SCANCODE_W:
      return CursorMove::Up;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_J:
    case SDL_SCANCODE_X:
      return CursorMove::Down;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_H:
      return CursorMove::Left;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_L:
      return CursorMove::Right;
    case SDL_SCANCODE_A:
      return CursorMove::UpLeft;
    case SDL_SCANCODE_E:
      return CursorMove::UpRight;
    case SDL_SCANCODE_Z:
      return CursorMove::DownLeft;
    case SDL_SCANCODE_D:
      return CursorMove::DownRight;
    case SDL_SCANCODE_HOME:
      return CursorMove::RowStart;
    case SDL_SCANCODE_END:
      return CursorMove::RowEnd;
    case SDL_SCANCODE_PAGEUP:
      return CursorMove::ColumnStart;
    case SDL_SCANCODE_PAGEDOWN:
      return CursorMove::ColumnEnd;
    default:
      return std::nullopt;
  }
}

// The keys read by their label (the hint, G and T are answered before the others).
bool isActionKey(SDL_Keycode label) {
  switch (label) {
    case SDLK_SPACE:
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_c:
    case SDLK_f:
    case SDLK_F2:
    case SDLK_n:
    case SDLK_o:
      return true;
    default:
      return false;
  }
}

// The zoom keys, with Ctrl: "+" (or "=", its unshifted key on many layouts) one step up, "-" one
// down, "0" back to the display's choice; by label, as they are named for what they do.
std::optional<int> zoomDirection(SDL_Keycode label) {
  switch (label) {
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      return 1;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return -1;
    case SDLK_0:
    case SDLK_KP_0:
      return 0;
    default:
      return std::nullopt;
  }
}

SDL_Point middleOf(const BaseButton& button) {
  return SDL_Point{button.x + button.width / 2, button.y + button.height / 2};
}

}  // namespace

bool GameApp::onKeyboardEvent(const SDL_Event& event) {
  const Uint32 main_id = window != nullptr ? SDL_GetWindowID(window) : 0;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Only the main window's keys: the settings window has its own, and a key of no window
      // (none had the keyboard) belongs to nobody.
      if (game_field && event.key.windowID == main_id) {
        if (event.type == SDL_KEYDOWN) {
          onKeyDown(event.key.keysym, event.key.repeat != 0);
        } else {
          onKeyUp(event.key.keysym.sym);
        }
      }
      return true;
    case SDL_MOUSEMOTION:
      pointer_ = SDL_Point{event.motion.x, event.motion.y};
      pointer_in_window_ = true;
      // The mouse has taken over the board: the cursor waits for the next key.
      if (game_field && game_field->cursor != CellPos{} &&
          cellAt(*game_field, event.motion.x, event.motion.y) != CellPos{}) {
        game_field->cursor = CellPos{};
        needs_redraw = true;
      }
      return false;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
        pointer_in_window_ = false;
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && held_key_ != 0 && game_field) {
        // Its release will go elsewhere: the press is taken off the board and the buttons first,
        // as a mouse dragged away would, so that it ends without acting.
        const SDL_Point away{-1000, -1000};
        if (held_on_board_) {
          game_field->onLeftDrag(away.x, away.y);
        }
        releaseHeldKey(away);
      }
      return false;
    default:
      return false;
  }
}

void GameApp::onKeyDown(const SDL_Keysym& key, bool repeat) {
  if ((key.mod & KMOD_CTRL) != 0 && (key.mod & (KMOD_ALT | KMOD_GUI)) == 0) {
    if (const std::optional<int> direction = zoomDirection(key.sym)) {
      zoomBy(*direction);
    }
    return;
  }
  if ((key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) {
    return;  // the desktop's shortcuts
  }
  if (key.sym == SDLK_h && (key.mod & KMOD_SHIFT) != 0) {
    if (!repeat) {
      onHintKey();
    }
    return;
  }
  if (key.sym == SDLK_g) {
    if (!repeat) {
      onChanceKey();
    }
    return;
  }
  if (key.sym == SDLK_t) {
    if (!repeat) {
      openBestTimes();
    }
    return;
  }
  if (key.sym == SDLK_p) {
    if (!repeat) {
      if (game_field->paused) {
        resumeGame();
      } else {
        pauseGame();
      }
    }
    return;
  }
  if (key.sym == SDLK_r) {
    if (!repeat) {
      onReplayKey();
    }
    return;
  }
  if (!isActionKey(key.sym)) {
    if (const std::optional<CursorMove> move = moveFor(key.scancode)) {
      if (!showCursor()) {
        stepCursor(*move);
      }
    }
    return;
  }
  // A held key repeats only what a held mouse button would: nothing. One press at a time.
  if (repeat || held_key_ != 0) {
    return;
  }
  GameField& field = *game_field;
  switch (key.sym) {
    case SDLK_SPACE:
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_c: {
      const bool chord = key.sym == SDLK_c;
      if (showCursor() || (chord && !field.batch)) {
        return;
      }
      held_key_ = key.sym;
      held_on_board_ = true;
      held_at_ = field.cellCentre(field.cursor.x, field.cursor.y);
      pressLeft(held_at_.x, held_at_.y, chord);
      return;
    }
    case SDLK_f:
      if (!showCursor()) {
        const SDL_Point at = field.cellCentre(field.cursor.x, field.cursor.y);
        pressRight(at.x, at.y, false);
      }
      return;
    case SDLK_F2:
    case SDLK_n:
    case SDLK_o:
      held_key_ = key.sym;
      held_on_board_ = false;
      held_at_ =
          middleOf(key.sym == SDLK_o ? static_cast<const BaseButton&>(*settings_button) : *face_button);
      pressLeft(held_at_.x, held_at_.y, false);
      return;
    default:
      return;
  }
}

void GameApp::onKeyUp(SDL_Keycode key) {
  if (key == held_key_) {
    releaseHeldKey(held_at_);
  }
}

void GameApp::releaseHeldKey(SDL_Point at) {
  held_key_ = 0;
  if (onLeftButtonUp(at.x, at.y)) {
    needs_redraw = true;
  }
}

void GameApp::onChanceKey() {
  GameField& field = *game_field;
  if (field.paused) {
    return;  // the covered board must not show what lies under it
  }
  field.chance_view.toggle(field);
  needs_redraw = true;
}

void GameApp::tellChancesNotComputed() {
  if (!game_field || !game_field->chance_view.on()) {
    return;
  }
  // Counted here rather than in the frame, so that the news goes out whether or not one is drawn;
  // the frame then finds the count made.
  game_field->chance_view.refresh(*game_field);
  if (game_field->chance_view.takeNotComputedNews()) {
    std::puts("Chances not computed for this position.");
    std::fflush(stdout);
  }
}

bool GameApp::showCursor() {
  GameField& field = *game_field;
  if (field.cursor != CellPos{}) {
    return false;
  }
  field.cursor = cursorStart(field, pointer_in_window_ ? &pointer_ : nullptr);
  needs_redraw = true;
  return true;
}

void GameApp::stepCursor(CursorMove move) {
  GameField& field = *game_field;
  const CellPos to = moveCursor(field, field.cursor, move);
  if (to == field.cursor) {
    return;
  }
  field.cursor = to;
  needs_redraw = true;
  if (held_key_ != 0 && held_on_board_) {
    // The held press follows the cursor as it follows a dragging mouse.
    held_at_ = field.cellCentre(to.x, to.y);
    field.onLeftDrag(held_at_.x, held_at_.y);
  }
}

}  // namespace orlvane
