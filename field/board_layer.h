// The picture under the header (background, frame and board) kept between frames in a texture.
#pragma once

#include "field/generic_field.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace orlvane {

// Keeps what a full repaint draws before the header (the grey background, the frame and panel, the
// board's cells and the row and column counts) in a texture of the window's pixel size, and on
// each frame repaints into it only the areas whose content changed: each is repainted by every
// drawing step that reaches it, in the full repaint's order, so its pixels come out the same. A
// frame then costs one copy of the texture instead of a few thousand small ones.
class BoardLayer {
 public:
  BoardLayer() = default;
  ~BoardLayer();
  BoardLayer(const BoardLayer&) = delete;
  BoardLayer& operator=(const BoardLayer&) = delete;

  // Brings the kept picture up to date with `field` and copies it to the whole logical area. False,
  // with nothing drawn, when no picture can be kept here (no target textures, an output that is
  // not a whole multiple of the logical size): the caller then paints directly.
  bool draw(SDL_Renderer* renderer, GenericField& field);
  // The next draw repaints everything (the renderer may have lost the texture's contents).
  void invalidate() { valid_ = false; }
  // Releases the texture; to be called before its renderer goes.
  void release();

 private:
  // What a cell shows, in one number: two cells with equal keys draw the same pixels.
  static std::uint16_t cellKey(const GenericField& field, int x, int y, bool safe_mark);
  // Everything else the picture depends on; a change repaints the whole picture.
  struct Whole {
    SDL_Renderer* renderer = nullptr;
    const GenericField* field = nullptr;
    std::uint64_t images_version = 0;
    int output_w = 0, output_h = 0, logical_w = 0, logical_h = 0;
    int level = 0, columns = 0, rows = 0, cell_count = 0;
    bool square = false, line_counts = false;
    bool operator==(const Whole& o) const;
  };
  // Makes the texture for `whole` when it has none of that size; false when it cannot be made.
  bool prepare(SDL_Renderer* renderer, const Whole& whole);
  // Collects the areas (logical pixels) whose content differs from the kept picture.
  void collectChanges(SDL_Renderer* renderer, GenericField& field, std::vector<SDL_Rect>& areas);
  void repaint(SDL_Renderer* renderer, GenericField& field, const SDL_Rect& area);

  SDL_Texture* texture_ = nullptr;
  Whole whole_;
  bool valid_ = false;
  std::vector<std::uint16_t> keys_;  // per cell record, as last painted
  std::vector<int> column_counts_;   // the square board's counts as last painted
  std::vector<int> row_counts_;
};

}  // namespace orlvane
