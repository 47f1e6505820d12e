// How many mines a board of a level or a custom density holds.
#pragma once

namespace orlvane {

// Mines for a board of `cells` cells: a positive `density` (in 1/5000 of the cells) decides,
// otherwise the level (0, 1 or 2). The float/double steps are kept exactly so every board gets
// the same counts on every platform.
int mineCount(int cells, int level, int density);

// Mines for a hexagonal board of `cells` cells. The levels use their own shares (1/6, 1/5, 1/4);
// a positive `density` counts as on every board.
int hexMineCount(int cells, int level, int density);

}  // namespace orlvane
