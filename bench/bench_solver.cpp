// Speed of the solver on positions from real games on the largest boards: each call timed alone,
// the median and the worst reported, with the calls whose work bound stopped a proof.
//
// The positions come from games played the way a careful player would: open every cell the solver
// proves safe, and guess a random covered cell when it proves none. Each game is on a 48 x 40 board
// at one of the three levels, with or without automatic flags, until it is won or lost.
#include "bench/bench_times.h"
#include "model/generic_field.h"
#include "model/solver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace orlvane {
namespace {

using bench::reportTimes;
using bench::threadCpuMs;

constexpr int kColumns = 48;
constexpr int kRows = 40;
constexpr std::size_t kPositions = 1000;

// The board the game builds for the window of kColumns by kRows.
std::unique_ptr<GenericField> newBoard(bool hex) {
  const PixelSize size = logicalSize(hex, kColumns, kRows);
  return std::make_unique<GenericField>(BoardGrid::forWindow(hex, size.x, size.y));
}

// Every covered cell of a field that is on the board.
std::vector<CellPos> coveredCells(const GenericField& field, int columns) {
  std::vector<CellPos> out;
  for (int x = 1; x <= columns; ++x) {
    for (int y = 1; y <= field.rows; ++y) {
      if (field.isInside(x, y) && field.cell(x, y).state != Open && field.cell(x, y).state != Flagged) {
        out.push_back(CellPos{x, y});
      }
    }
  }
  return out;
}

// Plays games and keeps the view before each move, until `count` views are kept.
std::vector<BoardView> positionsFromGames(bool hex, std::size_t count, std::uint32_t seed) {
  std::mt19937 rng(seed);
  GenericField::seed_source = [&rng] { return static_cast<std::uint32_t>(rng()); };
  std::vector<BoardView> kept;
  int game = 0;
  while (kept.size() < count) {
    std::unique_ptr<GenericField> field = newBoard(hex);
    const int columns = field->columnsOnBoard();
    field->startNewGame(game % 3, -1000, false, (game / 3) % 2 == 1, true, 2, game % 2, true);
    ++game;
    field->openCell((columns + 1) / 2, field->rows / 2);
    while (!field->game_over && !field->won && kept.size() < count) {
      const BoardView view = field->seenBoard();
      kept.push_back(view);
      const SolverResult r = solveBoard(view);
      if (!r.safe.empty()) {
        for (const CellPos& p : r.safe) {
          if (!field->game_over && field->cell(p.x, p.y).state != Flagged) field->openCell(p.x, p.y);
        }
        continue;
      }
      std::vector<CellPos> guesses = coveredCells(*field, columns);
      guesses.erase(std::remove_if(guesses.begin(), guesses.end(),
                                   [&](const CellPos& p) {
                                     return std::find(r.mines.begin(), r.mines.end(), p) != r.mines.end();
                                   }),
                    guesses.end());
      if (guesses.empty()) break;
      const CellPos p = guesses[rng() % guesses.size()];
      field->openCell(p.x, p.y);
    }
  }
  return kept;
}

void BM_SolveLargestBoard(benchmark::State& state) {
  const bool hex = state.range(0) != 0;
  const std::vector<BoardView> positions = positionsFromGames(hex, kPositions, hex ? 11 : 7);
  std::vector<double> ms, cpu_ms;
  long cut_short = 0, proved = 0, work = 0;
  for (auto _ : state) {
    ms.clear();
    cpu_ms.clear();
    cut_short = proved = work = 0;
    for (const BoardView& view : positions) {
      const auto start = std::chrono::steady_clock::now();
      const double cpu_start = threadCpuMs();
      const SolverResult r = solveBoard(view);
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      cpu_ms.push_back(threadCpuMs() - cpu_start);
      benchmark::DoNotOptimize(r.safe.data());
      cut_short += r.cut_short;
      proved += static_cast<long>(r.safe.size() + r.mines.size());
      work = std::max(work, r.work);
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["positions"] = static_cast<double>(ms.size());
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
  reportTimes(state, ms, cpu_ms);
  state.counters["cut_short"] = static_cast<double>(cut_short);
  state.counters["cells_proved"] = static_cast<double>(proved);
  state.counters["most_work"] = static_cast<double>(work);
  state.SetLabel(hex ? "hexagonal 48 x 40 (49 columns)" : "square 48 x 40, row and column counts");
}
BENCHMARK(BM_SolveLargestBoard)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlvane

BENCHMARK_MAIN();
