// The board of square cells: geometry, hit testing, drawing and the square board's rule slots.
#pragma once

#include "field/generic_field.h"
#include "field/line_counts.h"

#include <memory>
#include <vector>

namespace orlvane {

class SquareGameField : public GenericField, public LineMargins {
 public:
  SquareGameField(int width, int height, Uint32 app_event_type, SDL_Renderer* renderer, bool blue);
  ~SquareGameField() override;

  bool isSquareBoard() const override { return true; }
  void reloadImages(SDL_Renderer* renderer, bool scale2x) override;
  // Plain or highlighted, and the safe-marked image the first time.
  void loadClosedCellImage(SDL_Renderer* renderer, bool highlight) override;
  // 1 <= x <= columns and 1 <= y <= rows.
  bool isInside(int x, int y) const override;
  // Whole cells of 16 pixels from the origin, rounded down; not clamped.
  void pixelToCell(int px, int py, int& x, int& y) const override;
  bool tryAutoFlag(SDL_Renderer* renderer, int x, int y) override;
  // Uniform, or a mine in each row and column first (distribution 1, or 2 by a coin).
  void placeMines() override;
  void relocateMine(int x, int y) override;
  // Empties the 3 x 3 block around the click.
  void clearStartArea(int x, int y) override;
  void flagAllMines(SDL_Renderer* renderer) override;
  void floodOpen(SDL_Renderer* renderer, int x, int y) override;
  // The chord sinks the 3 x 3 block.
  void setChordHighlight(SDL_Renderer* renderer, int x, int y) override;
  // The cells, then the counts in the margins.
  void drawBoard(SDL_Renderer* renderer, const SDL_Rect* clip) override;
  // With safe_mark, a covered cell shows the green image of a completed line.
  void drawCell(SDL_Renderer* renderer, int x, int y, const SDL_Rect* clip, bool safe_mark) override;
  void computeLayout() override;
  void releaseChord(SDL_Renderer* renderer) override;
  // Lines whose mines are all flagged: opened under empty_rows_option 1, and by a click under 0.
  void autoOpenCompletedLines(SDL_Renderer* renderer) override;
  void openCompletedLines(int x, int y, SDL_Renderer* renderer) override;

  // Always true; the images that fail to load are logged and left out of the drawing.
  bool initSquareImages(SDL_Renderer* renderer, bool blue);
  // The 17-pixel borders over the last row and column that close the board's outline.
  void drawEdges(SDL_Renderer* renderer, int x, int y);
  // What one line (column `index` when `column`, else row `index`) holds: the one count behind both
  // the number shown in the margin and the rule that marks or opens a completed line.
  struct LineTally {
    int mines = 0;
    int flags = 0;   // Flagged cells only
    int closed = 0;  // Closed cells, neither flagged nor question-marked
    int minesLeft() const { return mines - flags; }
  };
  LineTally tallyLine(bool column, int index) const;
  // The openable cells of every row and column whose mines are all flagged and that still has a
  // Closed cell: columns first, then rows; a cell in both is listed twice.
  std::vector<CellPos> completedLineCells() const;
  std::vector<char> safeMarks() const override;
  bool countsShown() const override { return show_line_counts && !layoutProvisional(); }
  void lineCounts(std::vector<int>& column_left, std::vector<int>& row_left) const override;
  SDL_Rect lineCountArea(SDL_Renderer* renderer, bool column, int index, int value) override;
  // Places or removes the mine of (x, y), keeping the numbers around it right.
  void setSquareMine(int x, int y, bool mine);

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
