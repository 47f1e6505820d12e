// Speed of the largest square board: mine placement, a flood over a mine-free board, a full redraw
// and a repaint from the kept picture after one cell changed.
#include "bench/bench_support.h"
#include "field/board_layer.h"
#include "field/square_field.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace orlvane {
namespace {

// 48 x 40 cells.
constexpr int kWidth = 808;
constexpr int kHeight = 723;

void BM_PlaceMines(benchmark::State& state) {
  SquareGameField field(kWidth, kHeight, 0, nullptr, false);
  field.level = static_cast<int>(state.range(0));
  field.distribution = static_cast<int>(state.range(1));
  for (auto _ : state) {
    field.placeMines();
    benchmark::DoNotOptimize(field.cells.data());
  }
  state.SetLabel("level " + std::to_string(field.level) + ", distribution " +
                 std::to_string(field.distribution));
}
BENCHMARK(BM_PlaceMines)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

void BM_FloodOpenMineFreeBoard(benchmark::State& state) {
  SquareGameField field(kWidth, kHeight, 0, nullptr, false);
  field.empty_rows_option = 2;
  for (auto _ : state) {
    state.PauseTiming();
    field.allocateCells(field.columns * field.rows);
    field.safe_cells_left = field.cell_count;
    field.mines_left = 0;
    field.game_over = field.won = field.clock_running = false;
    field.pending_cells.clear();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the win pushes two events per round
    state.ResumeTiming();
    field.openCell(24, 20);  // opens all 1920 cells and wins
    benchmark::DoNotOptimize(field.safe_cells_left);
  }
}
BENCHMARK(BM_FloodOpenMineFreeBoard)->Unit(benchmark::kMicrosecond);

// The largest board at double scale in a game under way, without flags so that every line
// holding a mine shows its count.
std::unique_ptr<SquareGameField> largestGameUnderWay(SDL_Renderer* renderer) {
  auto field = std::make_unique<SquareGameField>(kWidth, kHeight, 0, renderer, true);
  field->reloadImages(renderer, true);
  field->startNewGame(1, -1000, true, false, true, 0, 0, true);
  field->openCell(24, 20);
  return field;
}

// A full redraw of a game under way; the argument 0 leaves out the margins' counts, 1 draws them
// (the counter "captions" says how many lines show one), so one run gives their share.
void BM_DrawLargestBoardDoubleScale(benchmark::State& state) {
  const bench::DoubleScaleScreen screen(kWidth, kHeight);
  SDL_Renderer* renderer = screen.renderer();
  if (renderer == nullptr) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const std::unique_ptr<SquareGameField> board = largestGameUnderWay(renderer);
  SquareGameField& field = *board;
  field.show_line_counts = state.range(0) != 0;
  int captions = 0;
  for (int x = 1; x <= field.columns; ++x) {
    bool mine = false;
    for (int y = 1; y <= field.rows; ++y) mine = mine || field.cell(x, y).has_mine;
    captions += mine ? 1 : 0;
  }
  for (int y = 1; y <= field.rows; ++y) {
    bool mine = false;
    for (int x = 1; x <= field.columns; ++x) mine = mine || field.cell(x, y).has_mine;
    captions += mine ? 1 : 0;
  }
  state.counters["captions"] = field.show_line_counts ? captions : 0;
  const SDL_Rect clip{0, 0, 2 * kWidth, 2 * kHeight};
  for (auto _ : state) {
    bench::drawFrameAndBoard(renderer, field, clip);
  }
}
BENCHMARK(BM_DrawLargestBoardDoubleScale)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A frame after one cell changed, as the game paints it: only around the cell (a flag, which also
// changes its row's and column's counts, then its removal). Argument 0 repaints the picture kept
// in a texture and copies it to the window (renderers that swap whole frames); 1 repaints the
// window's own pixels in place (renderers whose window keeps them). Compare with
// BM_DrawLargestBoardDoubleScale/1, the full repaint of the same board.
void BM_RepaintLargestBoardAfterOneCell(benchmark::State& state) {
  const bench::DoubleScaleScreen screen(kWidth, kHeight);
  SDL_Renderer* renderer = screen.renderer();
  if (renderer == nullptr) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const std::unique_ptr<SquareGameField> board = largestGameUnderWay(renderer);
  SquareGameField& field = *board;
  int x = 1;
  int y = 1;
  while (field.cell(x, y).state != Closed) {  // a covered cell to flag and unflag
    x = x % field.columns + 1;
    y += x == 1 ? 1 : 0;
  }
  BoardLayer layer;
  const bool in_window = state.range(0) == 1;
  auto frame = [&] {
    if (!in_window) {
      return layer.draw(renderer, field);
    }
    std::vector<SDL_Rect> areas;
    if (!layer.changedAreas(renderer, field, areas)) {
      return false;
    }
    // The game's own frame in the window's pixels, less the header it draws over the board.
    BoardLayer::repaintAreas(renderer, field, areas, layer.factor(), {});
    return true;
  };
  frame();  // the first frame paints everything
  for (auto _ : state) {
    field.cell(x, y).state = field.cell(x, y).state == Closed ? Flagged : Closed;
    if (!frame()) {
      state.SkipWithError("no picture can be kept on this renderer");
      break;
    }
    SDL_RenderFlush(renderer);
  }
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}
BENCHMARK(BM_RepaintLargestBoardAfterOneCell)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The window's bevels and tinted panel alone, to tell the frame's share of a full redraw.
void BM_DrawFrameOnlyDoubleScale(benchmark::State& state) {
  const bench::DoubleScaleScreen screen(kWidth, kHeight);
  SDL_Renderer* renderer = screen.renderer();
  if (renderer == nullptr) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SquareGameField field(kWidth, kHeight, 0, renderer, true);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 192, 192, 192, 255);
    SDL_RenderClear(renderer);
    field.drawFrame(renderer);
    SDL_RenderFlush(renderer);
  }
}
BENCHMARK(BM_DrawFrameOnlyDoubleScale)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlvane

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0 ||
      TTF_Init() != 0) {
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  return 0;
}
