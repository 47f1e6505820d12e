// The board of square cells drawn: its layout in the window, hit testing, its images and the
// counts in its margins.
#include "field/square_field.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <random>

namespace orlvane {

namespace {

// Flooring division by 16, so points left of or above the board give 0 or less.
int floorDiv16(int v) {
  // Rounds toward minus infinity for negative values: -1 and -16 give -1, and -17 gives -2, where
  // plain division would give 0 and -1.
  return v >= 0 ? v / 16 : -((-v + 15) / 16);
}

}  // namespace

SquareGameField::SquareGameField(int width_px, int height_px, Uint32 event_type, SDL_Renderer* renderer,
                                 bool highlight)
    : GameField(width_px, height_px, event_type, renderer) {
  blue = highlight;
  // The field serves its own margin counts, so lineMargins() on it finds this object.
  line_margins_ = this;
  geometry_.images = {&blast_image,
                      "blast_square.png",
                      &opened_image,
                      "opened_square.png",
                      8,
                      &closed_image,
                      &closed_safe_image,
                      {{{&bottom_edge_image, "bottom_square.png", Step::Down},
                        {&right_edge_image, "right_square.png", Step::Right}}},
                      2};
  // initSquareImages always returns true, so the layout is always computed here, after the image
  // table above is filled.
  if (initSquareImages(renderer, highlight)) {
    computeLayout();
  }
}

SquareGameField::~SquareGameField() {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "SquaresGame destructor entered");
  releaseBoardImages();
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "SquaresGame destructor exit\n");
}

bool SquareGameField::initSquareImages(SDL_Renderer* renderer, bool highlight) {
  loadBoardImages(renderer, highlight);
  return true;
}

void SquareGameField::reloadImages(SDL_Renderer* renderer, bool scale2x) {
  reloadBoardImages(renderer, scale2x);
}

void SquareGameField::loadClosedCellImage(SDL_Renderer* renderer, bool highlight) {
  // A new images version is taken before the closed image is replaced.
  images_version = nextImagesVersion();
  closed_image.reset();
  closed_image = loadFieldImage(renderer, highlight ? "closed_square_blue.png" : "closed_square.png", true);
  // The green image does not depend on `highlight`, so it is loaded only once and kept across
  // later calls.
  if (!closed_safe_image) {
    closed_safe_image = loadFieldImage(renderer, "closed_square_green.png", true);
  }
}

void SquareGameField::pixelToCell(int px, int py, int& x, int& y) const {
  // Worked for x: px equal to origin_x gives 28 / 16 = 1; a point 13 pixels left of it gives 15 /
  // 16 = 0.
  x = floorDiv16(px - origin_x + 28);
  y = floorDiv16(py - origin_y + 71);
}

void SquareGameField::computeLayout() {
  // The grid must be chosen first, because the origin below is computed from its columns and rows.
  useGrid(BoardGrid::forWindow(false, width, height));
  // Centres the cells in the window after reserving the margins. For example, a width of 300 and
  // 16 columns give (300 - 256 - 14) / 2 + 14 = 29; a height of 400 and 16 rows give (400 - 256 -
  // 81) / 2 + 69 = 100.
  origin_x = (width - 16 * columns - 14) / 2 + 14;
  origin_y = (height - 16 * rows - 81) / 2 + 69;
  BoardGeometry& g = geometry_;
  g.first_corner = SDL_Point{origin_x, origin_y};
  g.pitch = SDL_Point{16, 16};
  g.covered = SDL_Rect{0, 0, 16, 16};
  g.uncovered = SDL_Rect{0, 0, 16, 16};
  g.overhang = SDL_Rect{-2, -1, 20, 18};
  g.mark = SDL_Point{4, 3};
  g.digit = SDL_Point{3, 3};
  g.outline = {SDL_Point{1, 1}, SDL_Point{14, 1}, SDL_Point{14, 14}, SDL_Point{1, 14}};
  g.outline_corners = 4;
  // One pixel over the cell to the right and below, closing the outline of the last row and column.
  g.edge = SDL_Rect{0, 0, 17, 17};
  g.covered_edges = true;
}

void SquareGameField::drawCell(SDL_Renderer* renderer, int x, int y, const SDL_Rect* clip, bool safe_mark) {
  paintCell(renderer, x, y, clip, safe_mark);
}

void SquareGameField::drawEdges(SDL_Renderer* renderer, int x, int y) {
  paintEdges(renderer, x, y);
}

void SquareGameField::drawBoard(SDL_Renderer* renderer, const SDL_Rect* clip) {
  paintCells(renderer, clip, safeMarks());
  // Without a clip rectangle, only the cells are painted and the counts are left out.
  if (renderer != nullptr && clip != nullptr && countsShown()) {
    drawLineCounts(renderer, *clip);
  }
}

SDL_Point SquareGameField::lineCountCentre(bool column, int index) {
  // Column 1 is centred at (35, 64) and row 1 at (20, 79); each later line is 16 pixels further
  // along.
  return column ? SDL_Point{35 + 16 * (index - 1), 64} : SDL_Point{20, 79 + 16 * (index - 1)};
}

SDL_Rect SquareGameField::lineCountArea(SDL_Renderer* renderer, bool column, int index, int value) {
  // A line whose count is zero gets an empty area, so it is neither drawn nor invalidated.
  if (value == 0) {
    return SDL_Rect{0, 0, 0, 0};
  }
  const SDL_Point centre = lineCountCentre(column, index);
  return line_count_captions.area(renderer, value, column && value < 0, centre.x, centre.y);
}

void SquareGameField::drawLineCounts(SDL_Renderer* renderer, const SDL_Rect& clip) {
  std::vector<int> column_left;
  std::vector<int> row_left;
  // The counts are recomputed on every call rather than cached.
  lineCounts(column_left, row_left);
  auto drawIfInClip = [&](bool column, int index, int value) {
    const SDL_Rect area = lineCountArea(renderer, column, index, value);
    if (value != 0 && SDL_HasIntersection(&area, &clip) == SDL_TRUE) {
      const SDL_Point centre = lineCountCentre(column, index);
      line_count_captions.draw(renderer, value, column && value < 0, centre.x, centre.y);
    }
  };
  for (int x = 1; x <= columns; ++x) {
    // Both vectors are indexed from 1, so lineCounts must fill at least columns + 1 and rows + 1
    // entries; entry 0 is never read.
    drawIfInClip(true, x, column_left[static_cast<std::size_t>(x)]);
  }
  for (int y = 1; y <= rows; ++y) {
    drawIfInClip(false, y, row_left[static_cast<std::size_t>(y)]);
  }
}

}  // namespace orlvane
