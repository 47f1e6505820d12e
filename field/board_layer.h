// The picture under the header (background, frame and board) kept between frames in a texture.
#pragma once

#include "field/game_field.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace orlvane {

// Keeps what a full repaint draws before the header (the grey background, the frame and panel, the
// board's cells and the row and column counts) in a texture of the window's pixel size, and on
// each frame repaints into it only the areas whose content changed: each is repainted by every
// drawing step that reaches it, in the full repaint's order, so its pixels come out the same. A
// frame then costs one copy of the texture instead of a few thousand small ones. Where the window
// keeps its own pixels between frames, the same areas are repainted into the window instead
// (changedAreas and repaint), and no texture is made.
class BoardLayer {
 public:
  BoardLayer() = default;
  ~BoardLayer();
  BoardLayer(const BoardLayer&) = delete;
  BoardLayer& operator=(const BoardLayer&) = delete;

  // Brings the kept picture up to date with `field` and copies it to the whole logical area. False,
  // with nothing drawn, when no picture can be kept here (no target textures, an output that is
  // not a whole multiple of the logical size): the caller then paints directly.
  bool draw(SDL_Renderer* renderer, GameField& field);
  // Without the texture, for a window that keeps its own pixels between frames: the areas (logical
  // pixels) whose content changed since the last call, or the whole logical area when anything
  // beyond cells and counts changed. False when the output is not a whole multiple of the logical
  // size (the caller then paints everything).
  bool changedAreas(SDL_Renderer* renderer, GameField& field, std::vector<SDL_Rect>& areas);
  // Paints `area` as the full repaint would, up to the header: background, frame and board. The
  // clip is left on `area`, for the caller to draw the rest of the frame the same way.
  static void repaint(SDL_Renderer* renderer, GameField& field, const SDL_Rect& area);
  // A frame in the window's own pixels: `areas` merged where they touch (mergeTouchingAreas), each
  // repainted and then handed to `over` (which draws what lies above the board there, such as the
  // header) while the clip is on it; the clip is cleared at the end. Returns the window rectangles
  // to show, the areas at `factor` window pixels per logical pixel.
  static std::vector<SDL_Rect> repaintAreas(SDL_Renderer* renderer, GameField& field,
                                            std::vector<SDL_Rect>& areas, int factor,
                                            const std::function<void(const SDL_Rect&)>& over);
  // Window pixels per logical pixel, as the last call found.
  int factor() const { return factor_; }
  // The next call finds everything changed (the renderer or the window may have lost pixels).
  void invalidate() { valid_ = false; }
  // Releases the texture; to be called before its renderer goes.
  void release();

 private:
  // What a cell shows, in one number: two cells with equal keys draw the same pixels.
  static std::uint32_t cellKey(const GameField& field, int x, int y, bool safe_mark);
  // Everything else the picture depends on; a change repaints the whole picture.
  struct Whole {
    SDL_Renderer* renderer = nullptr;
    const GameField* field = nullptr;
    std::uint64_t images_version = 0;
    int output_w = 0, output_h = 0, logical_w = 0, logical_h = 0;
    int level = 0, columns = 0, rows = 0, cell_count = 0;
    bool line_counts = false;
    bool paused = false;  // the word over a paused board spans many cells
    bool operator==(const Whole& o) const;
  };
  // Makes the texture for the output size when it has none of that size; false when it cannot.
  bool prepare(SDL_Renderer* renderer);
  // Collects the areas (logical pixels) whose content differs from the kept picture.
  void collectChanges(SDL_Renderer* renderer, GameField& field, std::vector<SDL_Rect>& areas);

  SDL_Texture* texture_ = nullptr;
  SDL_Renderer* texture_renderer_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;
  bool texture_valid_ = false;  // painted whole since it was made
  Whole whole_;
  bool valid_ = false;  // keys_ and the counts describe the last picture painted
  int factor_ = 0;
  std::vector<std::uint32_t> keys_;  // per cell record, as last painted
  std::vector<int> column_counts_;   // the square board's counts as last painted
  std::vector<int> row_counts_;
};

// Joins areas that overlap or touch into their bounding rectangles, and drops empty ones: each area
// costs a pass of drawing and a copy to the screen, and neighbouring cells share edges.
void mergeTouchingAreas(std::vector<SDL_Rect>& areas);

}  // namespace orlvane
