// The first opening click of a no-guess game: the field's mines dealt again from that click.
#include "field/no_guess.h"

#include "field/generic_field.h"

#include <SDL.h>

#include <random>

namespace orlvane {

// Every mine is laid before any count is taken, since a cell's number reads its neighbours' mines;
// one combined pass would read neighbours not yet updated.
void layMines(GenericField& field, const std::vector<char>& mines) {
  const BoardView board = viewOfField(field);
  CellPos around[8];
  for (int x = 1; x <= board.columns; ++x) {
    for (int y = 1; y <= board.rows; ++y) {
      // Cells outside the board's shape are skipped in both passes; mines is read through
      // board.index.
      if (board.isInside(x, y)) field.cell(x, y).has_mine = mines[board.index(x, y)] != 0;
    }
  }
  for (int x = 1; x <= board.columns; ++x) {
    for (int y = 1; y <= board.rows; ++y) {
      if (!board.isInside(x, y)) continue;
      int count = 0;
      for (int k = 0, n = board.neighbours(x, y, around); k < n; ++k) {
        count += field.cell(around[k].x, around[k].y).has_mine;
      }
      field.cell(x, y).adjacent_mines = count;
    }
  }
}

// Counts the inside cells' mines first, so the new deal lays as many as the field had.
void dealForFirstClick(GenericField& field, CellPos click) {
  const BoardView board = viewOfField(field);
  int mines = 0;
  for (int x = 1; x <= board.columns; ++x) {
    for (int y = 1; y <= board.rows; ++y) mines += board.isInside(x, y) && field.cell(x, y).has_mine;
  }
  std::mt19937 rng(GenericField::seed_source());
  // Only square boards pass the field's distribution; other shapes get 0.
  const int distribution = field.grid().shape == BoardShape::Square ? field.distribution : 0;
  const NoGuessDeal deal = dealNoGuess(board, mines, distribution, click, rng, kNoGuessBudget);
  // The deal is laid even when no_guess is false, after the warning.
  if (!deal.no_guess) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                "No board that logic alone clears was found in time; this one may need a guess (%d cells)",
                deal.left_covered);
  }
  layMines(field, deal.mines);
}

}  // namespace orlvane
