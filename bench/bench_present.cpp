// Showing a frame on the software renderer's window: after one cell changed, the whole window or
// only the changed rectangles (SDL_UpdateWindowSurfaceRects), as the window presenter does; and the
// frame at the zoom steps 2 and 4.
// Meaningful on a real X server (SDL_VIDEODRIVER=x11, e.g. under Xvfb): SDL's dummy driver shows
// nothing. The time includes the server's work: SDL waits for it after every update.
#include "app/window_presenter.h"
#include "field/board_layer.h"
#include "field/square_field.h"
#include "model/board_grid.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace orlvane {
namespace {

constexpr int kWidth = 808;  // the largest board, 48 x 40
constexpr int kHeight = 723;

// A game of `level` opened at (click_x, click_y), and (x, y) its first covered cell in reading order:
// the cell the benchmarks flag and unflag.
void startGame(SquareGameField& field, SDL_Renderer* renderer, int level, int click_x, int click_y, int& x,
               int& y) {
  field.reloadImages(renderer, true);
  field.startNewGame(level, -1000, true, false, true, 0, 0, true);
  field.openCell(click_x, click_y);
  while (field.cell(x, y).state != Closed) {
    x = x % field.columns + 1;
    y += x == 1 ? 1 : 0;
  }
}

// Argument 0 shows the whole window after each change, 1 only what changed; both repaint only the
// changed areas, so the difference is what showing costs. Counters: pixels shown per frame.
void BM_PresentAfterOneCell(benchmark::State& state) {
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 2 * kWidth, 2 * kHeight, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (renderer == nullptr) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_RenderSetLogicalSize(renderer, kWidth, kHeight);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  WindowPresenter presenter;
  presenter.attach(window, renderer);
  {
    SquareGameField field(kWidth, kHeight, 0, renderer, true);
    int x = 1;
    int y = 1;
    startGame(field, renderer, 1, 24, 20, x, y);
    BoardLayer layer;
    std::vector<SDL_Rect> areas;
    layer.changedAreas(renderer, field, areas);  // the first frame paints everything
    presenter.present({});
    const bool rects = state.range(0) == 1;
    double pixels = 0;
    for (auto _ : state) {
      field.cell(x, y).state = field.cell(x, y).state == Closed ? Flagged : Closed;
      areas.clear();
      layer.changedAreas(renderer, field, areas);
      mergeTouchingAreas(areas);
      std::vector<SDL_Rect> shown;
      for (const SDL_Rect& area : areas) {
        BoardLayer::repaint(renderer, field, area);
        shown.push_back(SDL_Rect{2 * area.x, 2 * area.y, 2 * area.w, 2 * area.h});
      }
      SDL_RenderSetClipRect(renderer, nullptr);
      presenter.present(rects ? shown : std::vector<SDL_Rect>{});
      for (const SDL_Rect& r : presenter.last_presented) pixels += static_cast<double>(r.w) * r.h;
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
    }
    state.counters["pixels_shown"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
  }
  presenter.detach();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
}
BENCHMARK(BM_PresentAfterOneCell)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A frame after one cell changed on the default board (20 x 10) at the zoom steps 2 and 4 (the
// argument, in per cent), as the game makes it: the double-resolution images, the changed area
// repainted and shown by rectangles. The step 4 shows four times the pixels of the step 2; its frame
// should cost no more than twice as much. Counters: pixels shown per frame.
void BM_PresentAtZoom(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0)) / 100;
  const SDL_Point logical = logicalSize(false, 20, 10);
  SDL_Window* window =
      SDL_CreateWindow("bench", 0, 0, factor * logical.x, factor * logical.y, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (renderer == nullptr) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_RenderSetLogicalSize(renderer, logical.x, logical.y);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  WindowPresenter presenter;
  presenter.attach(window, renderer);
  {
    SquareGameField field(logical.x, logical.y, 0, renderer, true);
    int x = 1;
    int y = 1;
    startGame(field, renderer, 0, 10, 5, x, y);
    BoardLayer layer;
    std::vector<SDL_Rect> areas;
    layer.changedAreas(renderer, field, areas);  // the first frame paints everything
    presenter.present({});
    double pixels = 0;
    for (auto _ : state) {
      field.cell(x, y).state = field.cell(x, y).state == Closed ? Flagged : Closed;
      areas.clear();
      layer.changedAreas(renderer, field, areas);
      const std::vector<SDL_Rect> shown =
          BoardLayer::repaintAreas(renderer, field, areas, layer.factor(), [](const SDL_Rect&) {});
      presenter.present(shown);
      for (const SDL_Rect& r : presenter.last_presented) pixels += static_cast<double>(r.w) * r.h;
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
    }
    state.counters["pixels_shown"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
  }
  presenter.detach();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
}
BENCHMARK(BM_PresentAtZoom)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlvane

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // as the game has it where it chose software
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0 ||
      TTF_Init() != 0) {
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  return 0;
}
