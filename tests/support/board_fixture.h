// Builds small square boards from text on the drawn field, and finds the window point of a cell.
#pragma once

#include "field/square_field.h"
#include "support/board_text.h"
#include "support/sdl_env.h"

#include <SDL.h>

#include <memory>
#include <vector>

namespace orlvane::test {

// The window the game builds for a square board of the text's size: 16w+40 by 16h+83.
SDL_Point windowFor(const BoardText& text);

// A field of the text's size in that window, laid with layBoard.
std::unique_ptr<SquareGameField> makeBoard(const BoardText& text, Uint32 event_type = 0,
                                           SDL_Renderer* renderer = nullptr);

// The field's board alone at `scale` (its renderer's logical size the field's window), over a
// background no cell look uses, read back whole.
std::vector<Uint32> drawBoardPixels(HeadlessRenderer& screen, GameField& field, int scale);

// The window point at the centre of cell (x, y) of a square board.
SDL_Point cellCentre(const SquareGameField& field, int x, int y);

}  // namespace orlvane::test
