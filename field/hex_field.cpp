// The hexagonal board: its shape and layout, hit testing, drawing, mine draws and neighbour orders.
#include "field/hex_field.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

namespace orlvane {

int hexMineCount(int cells, int level, int density) {
  if (density > 0) {
    return mineCount(cells, level, density);  // a custom density means the same on both boards
  }
  assert(level >= 0 && level <= 2);
  // The float step keeps the counts identical to the ones players have always seen.
  const double c = static_cast<float>(cells);
  const double share = level == 0 ? c / 6 : (level == 1 ? c / 5 : c * 0.25);
  return static_cast<int>(std::lround(static_cast<float>(share)));
}

HexGameField::HexGameField(int width_px, int height_px, Uint32 event_type, SDL_Renderer* renderer,
                           bool highlight)
    : GenericField(width_px, height_px, event_type, renderer) {
  blue = highlight;
  board_images_ = {
      &blast_image,         &opened_image, &closed_image, &bottom_edge_image, &right_bottom_edge_image,
      &right_top_edge_image};
  if (initHexImages(renderer, highlight)) {
    computeLayout();
  }
}

HexGameField::~HexGameField() {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "HexGame destructor entered");
  blast_image.reset();
  opened_image.reset();
  closed_image.reset();
  bottom_edge_image.reset();
  right_bottom_edge_image.reset();
  right_top_edge_image.reset();
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "HexGame destructor exit\n");
}

bool HexGameField::initHexImages(SDL_Renderer* renderer, bool highlight) {
  // Double resolution first: the application reloads everything for the actual scale right after.
  blast_image = loadFieldImage(renderer, "cell5_blast.png", true);
  opened_image = loadFieldImage(renderer, "cell5_empty.png", true);
  loadDigitImages(*this, renderer, 6, true);  // six neighbours at most
  loadClosedCellImage(renderer, highlight);
  bottom_edge_image = loadFieldImage(renderer, "hex_bottom.png", true);
  right_bottom_edge_image = loadFieldImage(renderer, "hex_right_bottom.png", true);
  right_top_edge_image = loadFieldImage(renderer, "hex_right_top.png", true);
  return true;
}

void HexGameField::reloadImages(SDL_Renderer* renderer, bool scale2x) {
  reloadSharedImages(renderer, scale2x, blast_image, opened_image, 6);
  reloadFieldImage(closed_image, renderer, scale2x);
  reloadFieldImage(bottom_edge_image, renderer, scale2x);
  reloadFieldImage(right_bottom_edge_image, renderer, scale2x);
  reloadFieldImage(right_top_edge_image, renderer, scale2x);
}

void HexGameField::loadClosedCellImage(SDL_Renderer* renderer, bool highlight) {
  images_version = nextImagesVersion();
  closed_image.reset();
  closed_image = loadFieldImage(renderer, highlight ? "cell6.png" : "cell5.png", true);
}

void HexGameField::computeLayout() {
  rows = (height - 67) / 18;
  columns = (width - 44) / 32 + 1;  // column pairs
  raised_parity = ((columnPairs() < rows - 1 ? columnPairs() : rows) % 2) != 0;
  allocateCells(2 * columnPairs() * rows);
  origin_x = (width - 32 * columnPairs() - 12) / 2 - 1;
  origin_y = (height - 18 * rows - 67) / 2 - 1;
}

bool HexGameField::isInside(int x, int y) const {
  if (x < 1 || x > columnsOnBoard() || y < 1) {
    return false;
  }
  if (!isRaised(x)) {
    return y <= rows - 1;
  }
  // With odd columns raised, the two outer columns lose their end cells to keep the outline even.
  if (raised_parity && (x == 1 || x == columnsOnBoard())) {
    return y >= 2 && y <= rows - 1;
  }
  return y <= rows;
}

int HexGameField::cellsOnBoard() const {
  const int n = columnsOnBoard() * rows - columnPairs();
  return raised_parity ? n - 3 : n;
}

Neighbours HexGameField::neighbours(int x, int y) const {
  const int s = isRaised(x) ? y - 1 : y + 1;
  Neighbours n;
  n.add(x, y - 1);
  n.add(x, y + 1);
  n.add(x - 1, y);
  n.add(x + 1, y);
  n.add(x - 1, s);
  n.add(x + 1, s);
  return n;
}

Neighbours HexGameField::chordNeighbours(int x, int y) const {
  const int s = isRaised(x) ? y : y + 1;
  Neighbours n;
  n.add(x, y - 1);
  n.add(x, y + 1);
  n.add(x - 1, s - 1);
  n.add(x - 1, s);
  n.add(x + 1, s - 1);
  n.add(x + 1, s);
  return n;
}

SDL_Rect HexGameField::closedRect(int x, int y) const {
  const int top = origin_y + 18 * y + 39 + (isRaised(x) ? 0 : 9);
  return SDL_Rect{16 * x + origin_x - 2, top, 20, 18};
}

SDL_Rect HexGameField::openRect(int x, int y) const {
  const SDL_Rect r = closedRect(x, y);
  return SDL_Rect{r.x - 1, r.y, 22, 19};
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
  const int d = b - 18 * y + (raised ? 9 : 0);
  if (std::abs(d) <= 2 * k + 1) {
    return;
  }
  if (d < 0 && raised) {
    --y;
  } else if (d >= 0 && !raised) {
    ++y;
  }
  --x;
}

CellPos HexGameField::drawPosition() const {
  const int i = std::rand() % columnsOnBoard();
  const int j = std::rand() % rows;
  return CellPos{i + 1, j + 1};
}

void HexGameField::placeMines() {
  std::fill(cells.begin(), cells.end(), Cell{});
  const int n = cellsOnBoard();
  const int m = hexMineCount(n, level, density);
  mines_left = m;
  safe_cells_left = n - m;
  std::srand(time_source());
  for (int placed = 0; placed < m;) {
    const CellPos p = drawPosition();
    if (!isInside(p.x, p.y) || cell(p.x, p.y).has_mine) {
      continue;
    }
    setMine(p.x, p.y, true, neighbours(p.x, p.y));
    ++placed;
  }
}

void HexGameField::relocateMine(int x, int y) {
  if (!isInside(x, y) || !cell(x, y).has_mine) {
    return;  // nothing to move; placing one anyway would add a mine
  }
  setMine(x, y, false, neighbours(x, y));
  std::srand(time_source());
  for (;;) {
    const CellPos p = drawPosition();
    if (p != CellPos{x, y} && isInside(p.x, p.y) && !cell(p.x, p.y).has_mine) {
      setMine(p.x, p.y, true, neighbours(p.x, p.y));
      return;
    }
  }
}

void HexGameField::clearStartArea(int x, int y) {
  if (!isInside(x, y)) {
    return;
  }
  const Neighbours around = neighbours(x, y);
  auto near_click = [&](const CellPos& p) {
    return p == CellPos{x, y} || std::find(around.begin(), around.end(), p) != around.end();
  };
  for (const CellPos& n : around) {
    if (!isInside(n.x, n.y) || !cell(n.x, n.y).has_mine) {
      continue;
    }
    setMine(n.x, n.y, false, neighbours(n.x, n.y));
    for (;;) {
      const CellPos p = drawPosition();
      if (!near_click(p) && isInside(p.x, p.y) && !cell(p.x, p.y).has_mine) {
        setMine(p.x, p.y, true, neighbours(p.x, p.y));
        break;
      }
    }
  }
}

bool HexGameField::tryAutoFlag(SDL_Renderer* renderer, int x, int y) {
  (void)renderer;
  return autoFlagAround(x, y, neighbours(x, y));
}

void HexGameField::flagAllMines(SDL_Renderer* renderer) {
  (void)renderer;
  for (int y = 1; y <= rows; ++y) {
    for (int x = 1; x <= columnsOnBoard(); ++x) {
      if (isInside(x, y) && cell(x, y).has_mine && cell(x, y).state != Flagged) {
        cell(x, y).state = Flagged;
      }
    }
  }
}

void HexGameField::floodOpen(SDL_Renderer* renderer, int x, int y) {
  floodOpenFrom(renderer, x, y, [this](int cx, int cy) { return neighbours(cx, cy); });
}

void HexGameField::setChordHighlight(SDL_Renderer* renderer, int x, int y) {
  moveChordHighlight(renderer, x, y, [this](int cx, int cy) { return chordNeighbours(cx, cy); });
}

void HexGameField::releaseChord(SDL_Renderer* renderer) {
  releaseChordWith(renderer, [this](int cx, int cy) { return chordNeighbours(cx, cy); });
}

void HexGameField::drawCell(SDL_Renderer* renderer, int x, int y, const SDL_Rect* clip, bool safe_mark) {
  (void)safe_mark;  // no completed lines on this board
  if (renderer == nullptr || clip == nullptr || !isInside(x, y)) {
    return;
  }
  const SDL_Rect open_rect = openRect(x, y);
  if (!SDL_HasIntersection(&open_rect, clip)) {
    return;
  }
  const SDL_Rect closed_rect = closedRect(x, y);
  const SDL_Rect mark_rect{closed_rect.x + 6, closed_rect.y + 4, 8, 10};
  switch (cellLook(x, y)) {
    case CellLook::Sunken:
      drawFieldImage(renderer, opened_image, open_rect);
      break;
    case CellLook::Mine:
      drawFieldImage(renderer, opened_image, open_rect);
      drawFieldImage(renderer, bomb_image, closed_rect);
      break;
    case CellLook::WrongFlag:
      drawFieldImage(renderer, opened_image, open_rect);
      drawFieldImage(renderer, error_image, closed_rect);
      break;
    case CellLook::Blast:
      drawFieldImage(renderer, blast_image, open_rect);
      drawFieldImage(renderer, bomb_image, closed_rect);
      break;
    case CellLook::Uncovered:
      drawFieldImage(renderer, opened_image, open_rect);
      drawFieldImage(renderer, digitImage(cell(x, y).adjacent_mines),
                     SDL_Rect{closed_rect.x + 5, closed_rect.y + 4, 11, 10});
      break;
    // Covered cells stand proud of the outline, so they get no edges.
    case CellLook::Flag:
      drawFieldImage(renderer, closed_image, closed_rect);
      drawFieldImage(renderer, flag_image, mark_rect);
      return;
    case CellLook::QuestionMark:
      drawFieldImage(renderer, closed_image, closed_rect);
      drawFieldImage(renderer, qmark_image, mark_rect);
      return;
    case CellLook::Covered:
      drawFieldImage(renderer, closed_image, closed_rect);
      return;
  }
  drawEdges(renderer, x, y);
}

void HexGameField::drawEdges(SDL_Renderer* renderer, int x, int y) {
  if (renderer == nullptr || !isInside(x, y)) {
    return;
  }
  // The right-hand neighbours of (x, y) are (x + 1, t − 1) above and (x + 1, t) below.
  const int t = isRaised(x) ? y : y + 1;
  const bool below = isInside(x, y + 1);
  const bool right_below = isInside(x + 1, t);
  const bool right_above = isInside(x + 1, t - 1);
  if (below && right_below && right_above) {
    return;
  }
  const SDL_Rect r = openRect(x, y);
  if (!below) {
    drawFieldImage(renderer, bottom_edge_image, r);
  }
  if (!right_below) {
    drawFieldImage(renderer, right_bottom_edge_image, r);
  }
  if (!right_above) {
    drawFieldImage(renderer, right_top_edge_image, r);
  }
}

void HexGameField::drawBoard(SDL_Renderer* renderer, const SDL_Rect* clip) {
  if (renderer == nullptr || clip == nullptr) {
    return;
  }
  packBoardImages(renderer);
  // Six pixels more on each side catch the overlapping cells of the neighbouring columns.
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  pixelToCell(clip->x - kBoardPanelCorner.x - 6, clip->y - kBoardPanelCorner.y, x0, y0);
  pixelToCell(clip->x + clip->w - kBoardPanelCorner.x + 6, clip->y + clip->h - kBoardPanelCorner.y, x1, y1);
  const int x_first = std::max(x0, 1);
  const int x_last = std::min(x1, columnsOnBoard());
  const int y_first = std::max(y0 - 1, 1);
  const int y_last = std::min(y1 + 1, rows);
  // Row by row, left to right: where open cells overlap, the later one covers the earlier.
  for (int y = y_first; y <= y_last; ++y) {
    for (int x = x_first; x <= x_last; ++x) {
      if (isInside(x, y)) {
        drawCell(renderer, x, y, clip, false);
      }
    }
  }
}

}  // namespace orlvane
