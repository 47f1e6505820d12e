// Speed of dealing boards that need no guessing: from the first click to the layout, on both boards,
// at the three levels, at 12 x 10, 30 x 16 and 48 x 40, and with a mine in each row and column; the
// median, 99th percentile and worst deal, the deals that ran out of time, and a replay of every deal
// by the solver.
#include "bench/bench_times.h"
#include "field/hex_field.h"
#include "field/square_field.h"
#include "model/mine_count.h"
#include "model/no_guess.h"
#include "model/solver.h"

#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace orlvane {
namespace {

using bench::reportTimes;
using bench::threadCpuMs;

// The time budget of one deal, the game's own: past it the best layout found is dealt.
constexpr std::chrono::milliseconds kBudget = kNoGuessBudget;

// Arguments: hexagonal (0 or 1), width, height, level, distribution, deals.
void BM_DealNoGuess(benchmark::State& state) {
  const bool hex = state.range(0) != 0;
  const int width = static_cast<int>(state.range(1));
  const int height = static_cast<int>(state.range(2));
  const int level = static_cast<int>(state.range(3));
  const int distribution = static_cast<int>(state.range(4));
  const int deals = static_cast<int>(state.range(5));
  const SDL_Point size = logicalSize(hex, width, height);
  std::unique_ptr<GameField> field;
  if (hex) {
    field = std::make_unique<HexGameField>(size.x, size.y, 0, nullptr, false);
  } else {
    field = std::make_unique<SquareGameField>(size.x, size.y, 0, nullptr, false);
  }
  const BoardView board = field->seenBoard();
  int cells = 0;
  for (const SeenCell& c : board.cells) cells += c.kind != SeenCell::Off;
  const int mines = hex ? hexMineCount(cells, level, -1000) : mineCount(cells, level, -1000);
  std::mt19937 rng(
      static_cast<std::uint32_t>(width * 1000 + height * 10 + level + 7 * hex + 3 * distribution));
  std::vector<double> ms, cpu_ms;
  long timed_out = 0, layouts = 0, replay_failures = 0;
  for (auto _ : state) {
    for (int i = 0; i < deals; ++i) {
      // The click anywhere on the board, as players click.
      CellPos click;
      do {
        click = CellPos{1 + static_cast<int>(rng() % static_cast<unsigned>(board.columns)),
                        1 + static_cast<int>(rng() % static_cast<unsigned>(board.rows))};
      } while (!board.isInside(click.x, click.y));
      const auto start = std::chrono::steady_clock::now();
      const double cpu_start = threadCpuMs();
      const NoGuessDeal deal = dealNoGuess(board, mines, distribution, click, rng, kBudget);
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      cpu_ms.push_back(threadCpuMs() - cpu_start);
      timed_out += !deal.no_guess;
      layouts += deal.layouts_tried;
      if (deal.no_guess && playWithSolver(board, deal.mines, distribution, click) != 0) ++replay_failures;
    }
  }
  // The budget is wall clock, as the player waits by it.
  state.counters["deals"] = static_cast<double>(ms.size());
  reportTimes(state, ms, cpu_ms);
  state.counters["timed_out"] = static_cast<double>(timed_out);
  state.counters["layouts_per_deal"] = static_cast<double>(layouts) / static_cast<double>(ms.size());
  state.counters["replay_failures"] = static_cast<double>(replay_failures);
  state.SetLabel(std::string(hex ? "hexagonal " : "square ") + std::to_string(width) + " x " +
                 std::to_string(height) + ", level " + std::to_string(level) +
                 (distribution == 1 ? ", a mine in each row and column" : ""));
}

// 27 cases of 400 deals: over 10,000 boards, each replayed by the solver alone.
constexpr int kDeals = 400;

void cases(benchmark::internal::Benchmark* b) {
  for (int hex = 0; hex <= 1; ++hex) {
    for (const auto& [w, h] : {std::pair{12, 10}, std::pair{30, 16}, std::pair{48, 40}}) {
      for (int level = 0; level <= 2; ++level) b->Args({hex, w, h, level, 0, kDeals});
    }
  }
  for (const auto& [w, h] : {std::pair{12, 10}, std::pair{30, 16}, std::pair{48, 40}}) {
    for (int level = 0; level <= 2; ++level) b->Args({0, w, h, level, 1, kDeals});
  }
}
BENCHMARK(BM_DealNoGuess)->Apply(cases)->Iterations(1)->Unit(benchmark::kMillisecond);

// The tail of the slowest case, the largest board at the highest level, on both boards: 10,000
// deals each, enough for a 99th percentile. Run alone with
// --benchmark_filter='BM_DealNoGuess/./48/40/2/0/10000'.
BENCHMARK(BM_DealNoGuess)
    ->Args({0, 48, 40, 2, 0, 10000})
    ->Args({1, 48, 40, 2, 0, 10000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The whole first click of a game that needs no guessing, as the player meets it: a new game on
// the settings' board, the deal, the mines laid and the opening flooded, then the board drawn into
// a software renderer of the window's size at double scale (the slowest renderer the game uses).
// Arguments: hexagonal, width, height, level, clicks.
void BM_FirstClickNoGuess(benchmark::State& state) {
  const bool hex = state.range(0) != 0;
  const int width = static_cast<int>(state.range(1));
  const int height = static_cast<int>(state.range(2));
  const int level = static_cast<int>(state.range(3));
  const int clicks = static_cast<int>(state.range(4));
  const SDL_Point size = logicalSize(hex, width, height);
  TTF_Init();  // the square board's counts beside the lines are text
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, 2 * size.x, 2 * size.y, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  SDL_RenderSetLogicalSize(renderer, size.x, size.y);
  std::unique_ptr<GameField> field;
  if (hex) {
    field = std::make_unique<HexGameField>(size.x, size.y, 0, renderer, false);
  } else {
    field = std::make_unique<SquareGameField>(size.x, size.y, 0, renderer, false);
  }
  field->reloadImages(renderer, true);
  field->no_guess = true;
  std::mt19937 rng(static_cast<std::uint32_t>(width * 31 + height * 7 + level + 5 * hex));
  std::vector<double> ms, cpu_ms;
  const SDL_Rect clip{0, 0, size.x, size.y};
  for (auto _ : state) {
    for (int i = 0; i < clicks; ++i) {
      field->startNewGame(level, -1000, true, true, true, 0, 0, true);
      CellPos click;
      do {
        click = CellPos{1 + static_cast<int>(rng() % static_cast<unsigned>(field->columnsOnBoard())),
                        1 + static_cast<int>(rng() % static_cast<unsigned>(field->rows))};
      } while (!field->isInside(click.x, click.y));
      const auto start = std::chrono::steady_clock::now();
      const double cpu_start = threadCpuMs();
      field->openCell(click.x, click.y);
      field->drawBoard(renderer, &clip);
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      cpu_ms.push_back(threadCpuMs() - cpu_start);
    }
  }
  state.counters["clicks"] = static_cast<double>(ms.size());
  reportTimes(state, ms, cpu_ms);
  state.SetLabel(std::string(hex ? "hexagonal " : "square ") + std::to_string(width) + " x " +
                 std::to_string(height) + ", level " + std::to_string(level));
  field.reset();
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  TTF_Quit();
}
BENCHMARK(BM_FirstClickNoGuess)
    ->Args({0, 30, 16, 0, 200})
    ->Args({0, 48, 40, 2, 200})
    ->Args({1, 30, 16, 0, 200})
    ->Args({1, 48, 40, 2, 200})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlvane

BENCHMARK_MAIN();
