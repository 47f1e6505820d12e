// The figures of a finished game and how they read.
#include "model/game_figures.h"

#include "model/generic_field.h"

#include <algorithm>
#include <cstdio>

namespace orlvane {

// Builds two flat per-cell masks (mines, and opened safe cells) in grid_.index order for threeBV;
// positions that are not inside the board stay 0.
ThreeBV GenericField::boardThreeBV() const {
  const std::size_t n = static_cast<std::size_t>(grid_.columns) * static_cast<std::size_t>(grid_.rows);
  std::vector<char> mines(n, 0);
  std::vector<char> open(n, 0);
  for (int x = 1; x <= grid_.columns; ++x) {
    for (int y = 1; y <= grid_.rows; ++y) {
      if (!grid_.isInside(x, y)) continue;
      const Cell& c = cell(x, y);
      mines[grid_.index(x, y)] = c.has_mine ? 1 : 0;
      open[grid_.index(x, y)] = c.state == Open && !c.has_mine ? 1 : 0;
    }
  }
  return threeBV(grid_, mines, open);
}

GameFigures figuresOf(const GenericField& field) {
  GameFigures f;
  f.ms = field.elapsed_ms;
  f.three_bv = field.boardThreeBV();
  f.won = field.won;
  f.clicks = field.clicks;
  return f;
}

std::string hundredths(std::int64_t ms) {
  // Negative times count as 0, and division truncates, so 8439 ms gives 843 hundredths, printed
  // "8.43".
  const std::int64_t h = std::max<std::int64_t>(ms, 0) / 10;
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(h / 100),
                static_cast<long long>(h % 100));
  return text;
}

double threeBVPerSecond(int three_bv, std::int64_t ms) {
  // Time is cut to whole hundredths with a floor of one, so 31 3BV at 8439 ms divides by 8.43 s,
  // giving about 3.68; 0 ms divides by 0.01 s.
  return three_bv / (static_cast<double>(std::max<std::int64_t>(ms / 10, 1)) / 100.0);
}

int efficiencyPercent(int three_bv, int clicks) {
  if (clicks <= 0) return 0;
  // Adding clicks before dividing by 2 × clicks rounds halves up: 31 3BV over 40 clicks gives 6240
  // / 80 = 78. The 64-bit products keep large counts from overflowing.
  return static_cast<int>((200LL * three_bv + clicks) / (2LL * clicks));
}

std::string figuresLine(const GameFigures& f) {
  // A won game uses the total, whatever `solved` holds.
  const int solved = f.won ? f.three_bv.total : f.three_bv.solved;
  std::string bv = "3BV " + std::to_string(f.three_bv.total);
  if (!f.won) bv = "3BV " + std::to_string(solved) + "/" + std::to_string(f.three_bv.total);
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.2f", threeBVPerSecond(solved, f.ms));
  return hundredths(f.ms) + " s \xC2\xB7 " + bv + " \xC2\xB7 " + rate + " 3BV/s \xC2\xB7 " +
         std::to_string(f.clicks) + " clicks \xC2\xB7 " +
         std::to_string(efficiencyPercent(solved, f.clicks)) + " %";
}

}  // namespace orlvane
