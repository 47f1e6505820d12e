// Speed of the 3BV of a 48 x 40 layout at the hardest level, both boards: each call timed alone over
// fresh random layouts, the median and the worst.
#include "bench/bench_times.h"
#include "model/mine_count.h"
#include "model/three_bv.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace orlvane {
namespace {

using bench::reportTimes;
using bench::threadCpuMs;

// Times threeBV alone on a fresh random layout each iteration; building the layout is kept out of
// the library's timer, and each call's wall and processor time go to reportTimes.
void BM_ThreeBV(benchmark::State& state) {
  const bool hex = state.range(0) != 0;
  const PixelSize window = logicalSize(hex, 48, 40);
  const BoardGrid grid = BoardGrid::forWindow(hex, window.x, window.y);
  const int cells = grid.cellsOnBoard();
  const int mines = hex ? hexMineCount(cells, 2, -1000) : mineCount(cells, 2, -1000);
  // A fixed seed per board shape (48040 square, 48041 hexagonal), so every run draws the same
  // layouts.
  std::mt19937 rng(48040u + static_cast<unsigned>(hex));
  std::vector<CellPos> on_board;
  // Only cells the grid reports inside are listed, so mines land only on the board.
  for (int x = 1; x <= grid.columns; ++x) {
    for (int y = 1; y <= grid.rows; ++y) {
      if (grid.isInside(x, y)) on_board.push_back(CellPos{x, y});
    }
  }
  std::vector<double> ms, cpu_ms;
  long total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Shuffling, then taking the first `mines` cells, places exactly that many mines on distinct
    // cells; this needs `mines` no larger than on_board.size().
    std::shuffle(on_board.begin(), on_board.end(), rng);
    std::vector<char> layout(static_cast<std::size_t>(grid.columns * grid.rows), 0);
    for (int i = 0; i < mines; ++i)
      layout[grid.index(on_board[static_cast<std::size_t>(i)].x, on_board[static_cast<std::size_t>(i)].y)] =
          1;
    state.ResumeTiming();
    const double cpu0 = threadCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    const ThreeBV bv = threeBV(grid, layout);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    cpu_ms.push_back(threadCpuMs() - cpu0);
    total += bv.total;
    benchmark::DoNotOptimize(bv);
  }
  // With 2000 iterations this is total / 2000; max with 1 avoids dividing by zero.
  state.counters["mean_3bv"] =
      static_cast<double>(total) / static_cast<double>(std::max<std::size_t>(1, ms.size()));
  reportTimes(state, ms, cpu_ms);
}
BENCHMARK(BM_ThreeBV)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlvane

BENCHMARK_MAIN();
