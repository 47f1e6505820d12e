// Benchmarks of the largest hexagonal board: mine placement per level, and one full frame drawn at
// double scale on the software renderer.
#include "bench/bench_support.h"
#include "field/hex_field.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Width 48 shows 49 columns; height 40.
constexpr int kWidth = 16 * 48 + 47;
constexpr int kHeight = 18 * 40 + 73;

void BM_HexPlaceMines(benchmark::State& state) {
  orlvane::HexGameField field(kWidth, kHeight, 0, nullptr, false);
  field.level = static_cast<int>(state.range(0));
  std::uint32_t seed = 1;
  // A new seed each round, as new games in new seconds get.
  orlvane::GenericField::seed_source = [&seed] { return seed; };
  for (auto _ : state) {
    ++seed;
    field.placeMines();
    benchmark::DoNotOptimize(field.cells.data());
  }
  state.counters["mines"] = field.mines_left;
  state.counters["cells"] = field.cellsOnBoard();
}
BENCHMARK(BM_HexPlaceMines)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_HexDrawFrameAndBoard2x(benchmark::State& state) {
  const orlvane::bench::DoubleScaleScreen screen(kWidth, kHeight);
  SDL_Renderer* renderer = screen.renderer();
  if (renderer == nullptr) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  orlvane::HexGameField field(kWidth, kHeight, 0, renderer, false);
  field.reloadImages(renderer, true);
  orlvane::GenericField::seed_source = [] { return 5u; };
  field.startNewGame(1, -1000, false, false, false, 0, 0, false);
  // A game in progress: every third safe cell open, so both cell looks and the outline are drawn.
  for (int x = 1; x <= field.columnsOnBoard(); ++x) {
    for (int y = 1; y <= field.rows; ++y) {
      if (field.isInside(x, y) && !field.cell(x, y).has_mine && (x + y) % 3 == 0) {
        field.cell(x, y).state = orlvane::Open;
      }
    }
  }
  const SDL_Rect clip{0, 0, 2 * kWidth, 2 * kHeight};
  for (auto _ : state) {
    orlvane::bench::drawFrameAndBoard(renderer, field, clip);
  }
}
BENCHMARK(BM_HexDrawFrameAndBoard2x)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_ERROR);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  IMG_Quit();
  SDL_Quit();
  return 0;
}
