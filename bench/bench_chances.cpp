// Speed of the mine chances on positions from played games, 30 x 16 and 48 x 40, both boards, at
// the hardest level, and on the square board with the counts beside the lines: each call timed
// alone, the median, the 99th percentile and the worst, with the share the work bound let through.
//
// The games are played on the model alone: mines laid at random (a fixed seed) away from the first
// click in the middle, then every cell the solver proves safe opened, and where it proves none a
// random safe covered cell (the player is lucky, so a game runs to its end). Every position before
// a move is kept.
#include "bench/bench_times.h"
#include "model/chances.h"
#include "model/mine_count.h"
#include "model/no_guess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace orlvane {
namespace {

using bench::reportTimes;
using bench::threadCpuMs;

constexpr std::size_t kPositions = 500;

std::vector<BoardView> positionsFromGames(bool hex, int width, int height, bool counts, std::uint32_t seed) {
  std::mt19937 rng(seed);
  const PixelSize window = logicalSize(hex, width, height);
  const BoardGrid grid = BoardGrid::forWindow(hex, window.x, window.y);
  const int cells = grid.cellsOnBoard();
  const int mines = hex ? hexMineCount(cells, 2, -1000) : mineCount(cells, 2, -1000);
  std::vector<BoardView> kept;
  while (kept.size() < kPositions) {
    BoardView view = BoardView::covered(grid);
    const CellPos click = grid.nearestMiddle([](CellPos) { return true; });
    std::vector<char> start(view.cells.size(), 0), layout(view.cells.size(), 0);
    CellPos around[8];
    start[view.index(click.x, click.y)] = 1;
    for (int k = view.neighbours(click.x, click.y, around); k-- > 0;)
      start[view.index(around[k].x, around[k].y)] = 1;
    std::vector<std::size_t> free;
    for (std::size_t i = 0; i < view.cells.size(); ++i) {
      if (view.cells[i].kind != SeenCell::Off && !start[i]) free.push_back(i);
    }
    std::shuffle(free.begin(), free.end(), rng);
    for (int i = 0; i < mines; ++i) layout[free[static_cast<std::size_t>(i)]] = 1;
    view.total_mines = mines;
    if (counts) {
      view.line_counts = true;
      for (int x = 1; x <= view.columns; ++x) {
        for (int y = 1; y <= view.rows; ++y) {
          view.column_left[static_cast<std::size_t>(x)] += layout[view.index(x, y)];
          view.row_left[static_cast<std::size_t>(y)] += layout[view.index(x, y)];
        }
      }
    }
    int covered_safe = cells - mines;
    std::vector<CellPos> opened;
    openAsClick(view, layout, click, covered_safe, opened);
    while (covered_safe > 0 && kept.size() < kPositions) {
      kept.push_back(view);
      const SolverResult r = solveBoard(view);
      bool progress = false;
      for (const CellPos& p : r.safe) {
        if (view.at(p.x, p.y).kind == SeenCell::Open) continue;
        openAsClick(view, layout, p, covered_safe, opened);
        progress = true;
      }
      if (progress) continue;
      std::vector<CellPos> safe;
      for (int x = 1; x <= view.columns; ++x) {
        for (int y = 1; y <= view.rows; ++y) {
          if (view.isInside(x, y) && view.at(x, y).kind == SeenCell::Covered && !layout[view.index(x, y)])
            safe.push_back(CellPos{x, y});
        }
      }
      openAsClick(view, layout, safe[rng() % safe.size()], covered_safe, opened);
    }
  }
  return kept;
}

// Arguments: hexagonal, width, height, counts beside the lines.
void BM_MineChances(benchmark::State& state) {
  const bool hex = state.range(0) != 0;
  const int width = static_cast<int>(state.range(1));
  const int height = static_cast<int>(state.range(2));
  const bool counts = state.range(3) != 0;
  const std::vector<BoardView> positions = positionsFromGames(
      hex, width, height, counts, static_cast<std::uint32_t>(width * 100 + height + 7 * hex + 3 * counts));
  std::vector<double> ms, cpu_ms;
  long computed = 0, contradictions = 0, most_work = 0;
  for (auto _ : state) {
    ms.clear();
    cpu_ms.clear();
    computed = contradictions = most_work = 0;
    for (const BoardView& view : positions) {
      const auto start = std::chrono::steady_clock::now();
      const double cpu_start = threadCpuMs();
      const MineChances c = mineChances(view);
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      cpu_ms.push_back(threadCpuMs() - cpu_start);
      benchmark::DoNotOptimize(c.chance.data());
      computed += c.computed;
      contradictions += c.contradiction;
      most_work = std::max(most_work, c.work);
    }
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  state.counters["positions"] = static_cast<double>(ms.size());
  state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
  reportTimes(state, ms, cpu_ms);
  state.counters["computed"] = static_cast<double>(computed);
  state.counters["contradictions"] = static_cast<double>(contradictions);  // a played position has none
  state.counters["most_work"] = static_cast<double>(most_work);
  state.SetLabel(std::string(hex ? "hexagonal " : "square ") + std::to_string(width) + " x " +
                 std::to_string(height) + (counts ? ", counts beside the lines" : ""));
}
BENCHMARK(BM_MineChances)
    ->Args({0, 30, 16, 0})
    ->Args({1, 30, 16, 0})
    ->Args({0, 48, 40, 0})
    ->Args({1, 48, 40, 0})
    ->Args({0, 30, 16, 1})
    ->Args({0, 48, 40, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlvane

BENCHMARK_MAIN();
