// The floor the game is measured against: the least an SDL2 program can do to show the same board.
// A window of the game's size with the same (accelerated) renderer; every cell is one copy from a
// single texture, and the whole window is redrawn on each input event and on nothing else. A left
// press sinks the cell under the pointer, the release opens it, so latencies can be compared.
// With "software" it draws with SDL's software renderer into the window's own pixels and loads no
// OpenGL at all (framebuffer acceleration off): the floor of the game as it runs without a GPU.
// Usage: floor [columns rows scale [software]]   (defaults 48 40 1: the largest board at double scale)
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  const int columns = argc > 1 ? std::atoi(argv[1]) : 48;
  const int rows = argc > 2 ? std::atoi(argv[2]) : 40;
  const int factor = argc > 3 && std::atoi(argv[3]) == 0 ? 1 : 2;
  const int width = 16 * columns + 40;  // the square board's logical size
  const int height = 16 * rows + 83;
  const bool software = argc > 4 && std::strcmp(argv[4], "software") == 0;
  if (software) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("Floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        width * factor, height * factor, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED)
             : nullptr;
  if (renderer == nullptr) return 1;
  SDL_RenderSetLogicalSize(renderer, width, height);
  // One texture of three 32-pixel looks side by side: covered, sunken, open.
  SDL_Surface* looks = SDL_CreateRGBSurfaceWithFormat(0, 96, 32, 32, SDL_PIXELFORMAT_ARGB8888);
  const Uint32 colours[3] = {0xFF8080C0u, 0xFFC0C0C0u, 0xFFE0E0E0u};
  for (int i = 0; i < 3; ++i) {
    const SDL_Rect r{32 * i, 0, 32, 32};
    SDL_FillRect(looks, &r, 0xFF404040u);
    const SDL_Rect inner{32 * i + 2, 2, 28, 28};
    SDL_FillRect(looks, &inner, colours[i]);
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, looks);
  SDL_FreeSurface(looks);
  std::vector<int> look(static_cast<std::size_t>(columns * rows), 0);
  int pressed = -1;
  auto cellAt = [&](int x, int y) {
    const int cx = (x - BOARD_X) / CELL;
    const int cy = (y - BOARD_Y) / CELL;
    return x >= BOARD_X && y >= BOARD_Y && cx < columns && cy < rows ? cx * rows + cy : -1;
  };
  bool redraw = true;
  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
      pressed = cellAt(e.button.x, e.button.y);
    } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
      if (pressed >= 0) look[static_cast<std::size_t>(pressed)] = 2;
      pressed = -1;
    } else if (e.type == SDL_MOUSEMOTION && pressed >= 0) {
      const int now = cellAt(e.motion.x, e.motion.y);
      if (now >= 0) pressed = now;
    }
    redraw = redraw || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
             e.type == SDL_MOUSEMOTION || e.type == SDL_WINDOWEVENT;
    if (!redraw) continue;
    redraw = false;
    SDL_SetRenderDrawColor(renderer, 192, 192, 192, 255);
    SDL_RenderClear(renderer);
    for (int x = 0; x < columns; ++x) {
      for (int y = 0; y < rows; ++y) {
        const int i = x * rows + y;
        const int shown = i == pressed ? 1 : look[static_cast<std::size_t>(i)];
        const SDL_Rect src{32 * shown, 0, 32, 32};
        const SDL_Rect dst{BOARD_X + CELL * x, BOARD_Y + CELL * y, CELL, CELL};
        SDL_RenderCopy(renderer, texture, &src, &dst);
      }
    }
    SDL_RenderPresent(renderer);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
