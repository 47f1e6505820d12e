// The hexagonal board drawn: its layout in the window, hit testing, and its images.
#include "field/hex_field.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

namespace orlvane {

// Fills the image table, loads the images, then lays out the board.
HexGameField::HexGameField(int width_px, int height_px, Uint32 event_type, SDL_Renderer* renderer,
                           bool highlight)
    : GameField(width_px, height_px, event_type, renderer) {
  blue = highlight;
  geometry_.images = {&blast_image,
                      "cell5_blast.png",
                      &opened_image,
                      "cell5_empty.png",
                      6,  // six neighbours at most
                      &closed_image,
                      nullptr,
                      {{{&bottom_edge_image, "hex_bottom.png", Step::Down},
                        {&right_bottom_edge_image, "hex_right_bottom.png", Step::DownRight},
                        {&right_top_edge_image, "hex_right_top.png", Step::UpRight}}},
                      3};
  // initHexImages returns true in every case shown here, so the layout always follows.
  if (initHexImages(renderer, highlight)) {
    computeLayout();
  }
}

// Board images are released before the base destructor runs.
HexGameField::~HexGameField() {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "HexGame destructor entered");
  releaseBoardImages();
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "HexGame destructor exit\n");
}

// The board spans 32 pixels per column pair plus 12 across, and 18 per row plus 67 down. The
// origin is half the leftover minus one, so a width of 500 with 10 pairs gives (500 - 320 - 12) /
// 2 - 1 = 83.
void HexGameField::computeLayout() {
  useGrid(BoardGrid::forWindow(true, width, height));
  origin_x = (width - 32 * columnPairs() - 12) / 2 - 1;
  origin_y = (height - 18 * rows - 67) / 2 - 1;
  BoardGeometry& g = geometry_;
  g.first_corner = SDL_Point{origin_x + 14, origin_y + 57};  // cell (1, 1) of a raised column
  // Columns step 16 pixels while cells are 20 wide, so neighbouring columns overlap by the four
  // pixels pixelToCell splits; lowered columns sit 9 pixels, half a row, lower.
  g.pitch = SDL_Point{16, 18};
  g.lowered_drop = 9;
  g.covered = SDL_Rect{0, 0, 20, 18};
  g.uncovered = SDL_Rect{-1, 0, 22, 19};
  g.overhang = SDL_Rect{0, 0, 20, 18};
  g.mark = SDL_Point{6, 4};
  g.digit = SDL_Point{5, 4};
  g.outline = {SDL_Point{2, 9},  SDL_Point{6, 2},   SDL_Point{14, 2},
               SDL_Point{18, 9}, SDL_Point{14, 16}, SDL_Point{6, 16}};
  g.outline_corners = 6;
  g.edge = SDL_Rect{-1, 0, 22, 19};
  g.covered_edges = false;  // covered cells stand proud of the outline
}

void HexGameField::loadClosedCellImage(SDL_Renderer* renderer, bool highlight) {
  images_version = nextImagesVersion();
  closed_image.reset();
  closed_image = loadFieldImage(renderer, highlight ? "cell6.png" : "cell5.png", true);
}

SDL_Rect HexGameField::closedRect(int x, int y) const {
  const SDL_Point at = cellCorner(x, y);
  return SDL_Rect{at.x + geometry_.covered.x, at.y + geometry_.covered.y, geometry_.covered.w,
                  geometry_.covered.h};
}

// One pixel further left, right and down than closedRect: x - 1, 22 wide, 19 tall.
SDL_Rect HexGameField::openRect(int x, int y) const {
  const SDL_Point at = cellCorner(x, y);
  return SDL_Rect{at.x + geometry_.uncovered.x, at.y + geometry_.uncovered.y, geometry_.uncovered.w,
                  geometry_.uncovered.h};
}

void HexGameField::pixelToCell(int px, int py, int& x, int& y) const {
  const int a = px - origin_x - 2;
  const int b = py - origin_y - 4;
  x = (a + 16) / 16;
  const bool raised = isRaised(x);
  y = raised ? (b + 18) / 18 : (b + 9) / 18;
  // The left four pixels of a column are shared with the left column along the slanted edges.
  const int k = a & 15;
  if (k > 3) {
    return;
  }
  // d is the point's height from the middle of the row found, -9 to 8; within the slanted edge,
  // |d| <= 2k + 1, the point stays in this column.
  const int d = b - 18 * y + (raised ? 9 : 0);
  if (std::abs(d) <= 2 * k + 1) {
    return;
  }
  // Otherwise the left column, of the other height, takes it: a raised column's upper half goes to
  // row y - 1 there, a lowered column's lower half to row y + 1, and the other half keeps row y.
  // For a = 17, b = 20 in raised column 2: y = 2, k = 1, d = -7, giving (1, 1).
  if (d < 0 && raised) {
    --y;
  } else if (d >= 0 && !raised) {
    ++y;
  }
  --x;
}

bool HexGameField::initHexImages(SDL_Renderer* renderer, bool highlight) {
  // Double resolution first: the application reloads everything for the actual scale right after.
  loadBoardImages(renderer, highlight);
  return true;
}

void HexGameField::reloadImages(SDL_Renderer* renderer, bool scale2x) {
  reloadBoardImages(renderer, scale2x);
}

void HexGameField::drawCell(SDL_Renderer* renderer, int x, int y, const SDL_Rect* clip, bool safe_mark) {
  paintCell(renderer, x, y, clip, safe_mark);  // no safe-mark image here: the mark changes nothing
}

void HexGameField::drawEdges(SDL_Renderer* renderer, int x, int y) {
  paintEdges(renderer, x, y);
}

void HexGameField::drawBoard(SDL_Renderer* renderer, const SDL_Rect* clip) {
  paintCells(renderer, clip, {});
}

}  // namespace orlvane
