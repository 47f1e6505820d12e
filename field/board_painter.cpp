// The board painter for both boards: what each cell shows, where its images go, its outline
// pieces, the hint's and the review's outlines and the keyboard cursor.
#include "field/game_field.h"

#include <algorithm>
#include <array>

namespace orlvane {

namespace {

// Moves a rectangle given relative to a cell's corner to the corner `at`, keeping its size: {2, 3,
// 16, 16} placed at (100, 50) is {102, 53, 16, 16}.
SDL_Rect placed(const SDL_Rect& r, SDL_Point at) {
  return SDL_Rect{at.x + r.x, at.y + r.y, r.w, r.h};
}

// Flooring division by a positive divisor.
int floorDiv(int v, int d) {
  // Rounds towards minus infinity, where plain division truncates towards zero: floorDiv(-1, 16)
  // is -(16 / 16) = -1, but -1 / 16 is 0. paintCells needs this for clip edges left of or above
  // the first cell, where the offsets go negative.
  return v >= 0 ? v / d : -((-v + d - 1) / d);
}

}  // namespace

SDL_Point GameField::cellCorner(int x, int y) const {
  const BoardGeometry& g = geometry_;
  // Columns and rows count from 1, so cell (1, 1) starts at first_corner. With first_corner (10,
  // 20) and pitch (16, 16), cell (3, 2) starts at (42, 36), or lower by lowered_drop in a lowered
  // column.
  const bool lowered = grid_.isLowered(x);
  return SDL_Point{g.first_corner.x + g.pitch.x * (x - 1),
                   g.first_corner.y + g.pitch.y * (y - 1) + (lowered ? g.lowered_drop : 0)};
}

SDL_Point GameField::cellCentre(int x, int y) const {
  const SDL_Point at = cellCorner(x, y);
  const SDL_Rect& c = geometry_.covered;
  return SDL_Point{at.x + c.x + c.w / 2, at.y + c.y + c.h / 2};
}

SDL_Rect GameField::cellReach(int x, int y) const {
  const BoardGeometry& g = geometry_;
  SDL_Rect reach = g.uncovered;
  // The union of every part's rectangle, whatever the cell shows; the mark and digit sizes are the
  // ones paintCell draws them at.
  for (const SDL_Rect& part : {g.covered, g.overhang, SDL_Rect{g.mark.x, g.mark.y, 8, 10},
                               SDL_Rect{g.digit.x, g.digit.y, 11, 10}, g.edge}) {
    SDL_UnionRect(&reach, &part, &reach);
  }
  return placed(reach, cellCorner(x, y));
}

SDL_Rect GameField::clipReaching(const SDL_Rect& area) const {
  // The margins are measured on cell (1, 1) alone. Every part is placed relative to the corner, so
  // a lowered column shifts the reach and the uncovered rectangle alike.
  const SDL_Rect reach = cellReach(1, 1);
  const SDL_Rect chosen = placed(geometry_.uncovered, cellCorner(1, 1));
  const int left = chosen.x - reach.x;
  const int top = chosen.y - reach.y;
  const int right = reach.x + reach.w - (chosen.x + chosen.w);
  const int bottom = reach.y + reach.h - (chosen.y + chosen.h);
  // Each side grows by the overhang on the opposite side. If the reach stands 2 pixels left and 3
  // right of the uncovered rectangle, an area from x 100 to 120 becomes a clip from 97 to 122, and
  // a cell whose uncovered rectangle starts at 121 still reaches back to 119.
  return SDL_Rect{area.x - right, area.y - bottom, area.w + left + right, area.h + top + bottom};
}

void GameField::paintCell(SDL_Renderer* renderer, int x, int y, const SDL_Rect* clip, bool safe_mark) {
  if (renderer == nullptr || clip == nullptr || !isInside(x, y)) {
    return;
  }
  const BoardGeometry& g = geometry_;
  const SDL_Point at = cellCorner(x, y);
  const SDL_Rect background = placed(g.uncovered, at);
  // Cells are culled by their uncovered rectangle only. Images standing out of it are caught only
  // when the caller widened the clip with clipReaching.
  if (SDL_HasIntersection(&background, clip) == SDL_FALSE) {
    return;
  }
  const SDL_Rect covered = placed(g.covered, at);
  const BoardGeometry::Images& own = g.images;
  // Only a board with safe marks has their image; elsewhere the mark changes nothing.
  const std::unique_ptr<Image>* covered_image =
      safe_mark && own.closed_safe != nullptr ? own.closed_safe : own.closed;
  // Each look is a background and at most one image over it; covered looks may go without the
  // outline.
  const std::unique_ptr<Image>* back = own.opened;
  // The defaults serve the Sunken look, which is the opened background with nothing over it. The
  // Mine, WrongFlag and Blast looks keep the overhang rectangle for their image.
  SDL_Rect back_at = background;
  const std::unique_ptr<Image>* over = nullptr;
  SDL_Rect over_at = placed(g.overhang, at);
  bool edges = true;
  const CellLook look = cellLook(x, y);
  switch (look) {
    case CellLook::Sunken:
      break;
    case CellLook::Mine:
      over = &bomb_image;
      break;
    case CellLook::WrongFlag:
      over = &error_image;
      break;
    case CellLook::Blast:
      back = own.blast;
      over = &bomb_image;
      break;
    case CellLook::Uncovered:
      // For 0 mines around, digitImage gives an empty pointer, which drawFieldImage skips, so the
      // cell shows only its background.
      over = &digitImage(cell(x, y).adjacent_mines);
      over_at = SDL_Rect{at.x + g.digit.x, at.y + g.digit.y, 11, 10};
      break;
    case CellLook::Flag:
    case CellLook::QuestionMark:
    case CellLook::Covered:
      back = look == CellLook::Flag ? own.closed : covered_image;  // flags are never listed as safe
      back_at = covered;
      over = look == CellLook::Flag ? &flag_image : (look == CellLook::QuestionMark ? &qmark_image : nullptr);
      over_at = SDL_Rect{at.x + g.mark.x, at.y + g.mark.y, 8, 10};
      edges = g.covered_edges;
      break;
  }
  // The layers go from the bottom up: background, image, outline pieces, chance number, hint
  // outline, and the cursor last, so nothing else in the cell covers the cursor.
  if (back != nullptr) {
    drawFieldImage(renderer, *back, back_at);
  }
  if (over != nullptr) {
    drawFieldImage(renderer, *over, over_at);
  }
  if (edges) {
    paintEdges(renderer, x, y);
  }
  // A negative chance means no number is shown on this cell.
  if (const int chance = shownChance(x, y); chance >= 0) {
    paintChance(renderer, x, y, chance);
  }
  if (const CellOutline outline = cellOutline(x, y); outline != CellOutline::None) {
    paintOutline(renderer, x, y, outline);
  }
  if (cursor == CellPos{x, y}) {
    paintCursor(renderer, x, y);
  }
}

void GameField::paintOutline(SDL_Renderer* renderer, int x, int y, CellOutline outline) {
  // The caller filters out None, so any outline that is not Safe gets the guess colour.
  const SDL_Color c = outline == CellOutline::Safe ? kSafeOutlineColour : kGuessOutlineColour;
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
  // Two pixels wide; a pixel further in under the cursor, whose inner ring takes the outer one.
  const int first = cursor == CellPos{x, y} ? 1 : 0;
  paintRing(renderer, x, y, first);
  paintRing(renderer, x, y, first + 1);
}

void GameField::paintCursor(SDL_Renderer* renderer, int x, int y) {
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  // The black ring sits one pixel outside the outline's corners and the yellow ring on them.
  paintRing(renderer, x, y, -1);
  SDL_SetRenderDrawColor(renderer, 255, 220, 0, 255);
  paintRing(renderer, x, y, 0);
}

void GameField::paintRing(SDL_Renderer* renderer, int x, int y, int inset) {
  const BoardGeometry& g = geometry_;
  // Fewer than three corners cannot close a shape, and a board that set no outline has zero.
  if (g.outline_corners < 3) {
    return;
  }
  const SDL_Point at = cellCorner(x, y);
  const auto n = static_cast<std::size_t>(g.outline_corners);
  SDL_Point centre{};
  for (std::size_t i = 0; i < n; ++i) {
    centre.x += g.outline[i].x;
    centre.y += g.outline[i].y;
  }
  // The integer mean of the corners. For the square (0,0), (15,0), (15,15), (0,15) it is (7, 7).
  centre.x /= g.outline_corners;
  centre.y /= g.outline_corners;
  std::array<SDL_Point, 7> line{};
  for (std::size_t i = 0; i < n; ++i) {
    const SDL_Point c = g.outline[i];
    // Each coordinate moves `inset` towards the centre, or stays put when it equals the centre's.
    // With the square above and inset 1, (0,0) becomes (1,1) and (15,15) becomes (14,14).
    const int in_x = inset * ((c.x < centre.x) - (c.x > centre.x));
    const int in_y = inset * ((c.y < centre.y) - (c.y > centre.y));
    line[i] = SDL_Point{at.x + c.x + in_x, at.y + c.y + in_y};
  }
  // The first corner is repeated so that the n + 1 points draw n segments and close the ring. The
  // array holds six corners plus this repeat.
  line[n] = line[0];
  SDL_RenderDrawLines(renderer, line.data(), g.outline_corners + 1);
}

void GameField::paintEdges(SDL_Renderer* renderer, int x, int y) {
  if (renderer == nullptr || !isInside(x, y)) {
    return;
  }
  const BoardGeometry& g = geometry_;
  // Every piece shares this one rectangle.
  const SDL_Rect r = placed(g.edge, cellCorner(x, y));
  for (int i = 0; i < g.images.edge_count; ++i) {
    const BoardGeometry::Edge& edge = g.images.edges[static_cast<std::size_t>(i)];
    const CellPos beside = grid_.step(CellPos{x, y}, edge.step);
    // A piece is drawn only where the neighbour in its direction lies off the board.
    if (!isInside(beside.x, beside.y) && edge.image != nullptr) {
      drawFieldImage(renderer, *edge.image, r);
    }
  }
}

void GameField::paintCells(SDL_Renderer* renderer, const SDL_Rect* clip, const std::vector<char>& safe) {
  if (renderer == nullptr || clip == nullptr) {
    return;
  }
  // The images are packed and the chances refreshed once per board drawing, before any cell is
  // painted.
  packBoardImages(renderer);
  chance_view.refresh(*this);
  // The cells whose uncovered rectangles can meet the clip, a lowered column's included.
  const BoardGeometry& g = geometry_;
  const int left = g.first_corner.x + g.uncovered.x;
  const int top = g.first_corner.y + g.uncovered.y;
  // This is the first column whose uncovered rectangle ends right of the clip's left edge. With
  // left 10, width 16, pitch 16 and clip x 40, floorDiv(30, 16) = 1 gives column 2, which spans 26
  // to 42. Column 1 ends at 26 and is skipped.
  const int x_first = std::max(1, 1 + floorDiv(clip->x - (left + g.uncovered.w) + g.pitch.x, g.pitch.x));
  const int x_last = std::min(grid_.columns, 1 + floorDiv(clip->x + clip->w - 1 - left, g.pitch.x));
  const int y_first =
      std::max(1, 1 + floorDiv(clip->y - (top + g.lowered_drop + g.uncovered.h) + g.pitch.y, g.pitch.y));
  // The unlowered top is used because it is the earliest a cell of any row can start, so no row is
  // cut off.
  const int y_last = std::min(rows, 1 + floorDiv(clip->y + clip->h - 1 - top, g.pitch.y));
  for (int y = y_first; y <= y_last; ++y) {
    for (int x = x_first; x <= x_last; ++x) {
      if (isInside(x, y)) {
        const std::size_t index = cellIndex(x, y);
        // An empty `safe`, or an index past its end, leaves the cell unmarked.
        paintCell(renderer, x, y, clip, index < safe.size() && safe[index] != 0);
      }
    }
  }
  // The paused word is drawn after every cell, so it lies over them.
  if (paused) {
    paintPausedWord(renderer);
  }
}

}  // namespace orlvane
