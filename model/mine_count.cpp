// How many mines a board of a level or a custom density holds, on either shape.
#include "model/mine_count.h"

#include <cassert>
#include <cmath>

namespace orlvane {

int mineCount(int cells, int level, int density) {
  const float c = static_cast<float>(cells);
  if (density > 0) {
    const float product = static_cast<float>(density) * c;
    const float quotient = static_cast<float>(static_cast<double>(product) / 5000.0);
    return static_cast<int>(std::lround(quotient));
  }
  assert(level >= 0 && level <= 2);
  const float base = static_cast<float>(static_cast<double>(c) * 5 / 80);
  double term = 0;
  if (level == 0) {
    term = static_cast<double>(c) * 10 / 80;
  } else if (level == 1) {
    term = static_cast<double>(c) * 38 * 0.00390625;
  } else {
    term = static_cast<double>(c) * 84 / 480;
  }
  const float t = static_cast<float>(term);
  const float sum = static_cast<float>(static_cast<double>(base) * 3 * 0.5 + static_cast<double>(t));
  return static_cast<int>(std::lround(sum));
}

int hexMineCount(int cells, int level, int density) {
  if (density > 0) {
    return mineCount(cells, level, density);  // a custom density means the same on both boards
  }
  assert(level >= 0 && level <= 2);
  // The float step keeps the counts identical to the ones players have always seen.
  const double c = static_cast<float>(cells);
  const double share = level == 0 ? c / 6 : (level == 1 ? c / 5 : c * 0.25);
  return static_cast<int>(std::lround(static_cast<float>(share)));
}

}  // namespace orlvane
