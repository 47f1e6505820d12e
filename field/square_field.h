// The board of square cells drawn: its images and layout, hit testing, the cells and the counts in
// its margins.
#pragma once

#include "field/game_field.h"
#include "field/line_counts.h"

#include <memory>
#include <vector>

namespace orlvane {

class SquareGameField : public GameField, public LineMargins {
 public:
  SquareGameField(int width, int height, Uint32 app_event_type, SDL_Renderer* renderer, bool blue);
  ~SquareGameField() override;

  void reloadImages(SDL_Renderer* renderer, bool scale2x) override;
  // Plain or highlighted, and the safe-marked image the first time.
  void loadClosedCellImage(SDL_Renderer* renderer, bool highlight) override;
  // Whole cells of 16 pixels from the origin, rounded down; not clamped.
  void pixelToCell(int px, int py, int& x, int& y) const override;
  // The cells, then the counts in the margins.
  void drawBoard(SDL_Renderer* renderer, const SDL_Rect* clip) override;
  // With safe_mark, a covered cell shows the green image of a completed line.
  void drawCell(SDL_Renderer* renderer, int x, int y, const SDL_Rect* clip, bool safe_mark) override;
  void computeLayout() override;

  // Always true; the images that fail to load are logged and left out of the drawing.
  bool initSquareImages(SDL_Renderer* renderer, bool blue);
  // The 17-pixel borders over the last row and column that close the board's outline.
  void drawEdges(SDL_Renderer* renderer, int x, int y);
  bool countsShown() const override { return show_line_counts && !layoutProvisional(); }
  SDL_Rect lineCountArea(SDL_Renderer* renderer, bool column, int index, int value) override;

  int origin_x = 0;  // window position of the top-left pixel of cell (1, 1)
  int origin_y = 0;
  std::unique_ptr<Image> opened_image;
  std::unique_ptr<Image> blast_image;
  std::unique_ptr<Image> closed_image;
  std::unique_ptr<Image> closed_safe_image;  // a covered cell of a completed line
  std::unique_ptr<Image> bottom_edge_image;
  std::unique_ptr<Image> right_edge_image;

  // Benchmark hook: false leaves out the margins' counts, to measure their share of a redraw.
  bool show_line_counts = true;

 private:
  // Above every column and left of every row, its mines minus its flags, unless they are equal;
  // recounted on every frame from where the mines really are.
  // In the 15-pixel strips between the panel's inner corner and the cells of a board at (27, 70):
  // columns centred 6 pixels above the board, rows a pixel below the row's middle.
  static SDL_Point lineCountCentre(bool column, int index);
  // Only the captions that meet `clip` are drawn; only a column's negative count is red.
  void drawLineCounts(SDL_Renderer* renderer, const SDL_Rect& clip);

  LineCountCaptions line_count_captions;
};

}  // namespace orlvane
