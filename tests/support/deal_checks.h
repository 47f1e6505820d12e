// What every deal of boards that need no guessing must keep, checked the same way by the model's
// dealing test and the real field's. Needs the model alone.
#pragma once

#include "model/no_guess.h"

#include <gtest/gtest.h>

namespace orlvane {
namespace test {

// The mines asked for, all on the board, the click and its neighbours free, and, with a mine in each
// line asked for, a mine in every row and column. Fatal failures: callers stop on HasFatalFailure.
inline void expectDealKeepsItsRules(const BoardView& board, const NoGuessDeal& deal, int mines,
                                    int distribution, CellPos click) {
  int laid = 0;
  for (std::size_t i = 0; i < deal.mines.size(); ++i) {
    laid += deal.mines[i];
    ASSERT_TRUE(!deal.mines[i] || board.cells[i].kind != SeenCell::Off) << "a mine off the board";
  }
  ASSERT_EQ(laid, mines);
  ASSERT_FALSE(deal.mines[board.index(click.x, click.y)]);
  CellPos around[8];
  for (int i = 0, n = board.neighbours(click.x, click.y, around); i < n; ++i) {
    ASSERT_FALSE(deal.mines[board.index(around[i].x, around[i].y)]) << around[i];
  }
  if (distribution == 1) {
    for (int x = 1; x <= board.columns; ++x) {
      int n = 0;
      for (int y = 1; y <= board.rows; ++y) n += deal.mines[board.index(x, y)];
      ASSERT_GT(n, 0) << "column " << x;
    }
    for (int y = 1; y <= board.rows; ++y) {
      int n = 0;
      for (int x = 1; x <= board.columns; ++x) n += deal.mines[board.index(x, y)];
      ASSERT_GT(n, 0) << "row " << y;
    }
  }
}

}  // namespace test
}  // namespace orlvane
