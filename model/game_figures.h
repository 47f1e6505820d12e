// The figures racing players compare after a game: its time to the millisecond, the layout's 3BV,
// the clicks that changed something, 3BV per second and efficiency, and the line that says them.
#pragma once

#include "model/three_bv.h"

#include <cstdint>
#include <string>

namespace orlvane {

class GenericField;

struct GameFigures {
  std::int64_t ms = 0;
  ThreeBV three_bv;  // solved equals total on a won board
  int clicks = 0;
  bool won = false;
};

// A finished game's figures, from the field as it ended.
GameFigures figuresOf(const GenericField& field);

// "8.43": seconds to the hundredth, cut rather than rounded, as the best times rank them.
std::string hundredths(std::int64_t ms);
// 3BV per second, of the 3BV solved; a game that ended in its first hundredth counts one.
double threeBVPerSecond(int three_bv, std::int64_t ms);
// The 3BV solved per click, in whole per cent, halves up; 0 without a click.
int efficiencyPercent(int three_bv, int clicks);
// "8.43 s · 3BV 31 · 3.68 3BV/s · 40 clicks · 78 %"; a loss says the 3BV solved: "3BV 17/31".
std::string figuresLine(const GameFigures& figures);

}  // namespace orlvane
