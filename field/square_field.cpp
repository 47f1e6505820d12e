// The board of square cells: geometry, hit testing, drawing and the square board's rule slots.
#include "field/square_field.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <random>

namespace orlvane {

namespace {

// Flooring division by 16, so points left of or above the board give 0 or less.
int floorDiv16(int v) {
  return v >= 0 ? v / 16 : -((-v + 15) / 16);
}

}  // namespace

SquareGameField::SquareGameField(int width_px, int height_px, Uint32 event_type, SDL_Renderer* renderer,
                                 bool highlight)
    : GenericField(width_px, height_px, event_type, renderer) {
  blue = highlight;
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
  images_version = nextImagesVersion();
  closed_image.reset();
  closed_image = loadFieldImage(renderer, highlight ? "closed_square_blue.png" : "closed_square.png", true);
  if (!closed_safe_image) {
    closed_safe_image = loadFieldImage(renderer, "closed_square_green.png", true);
  }
}

bool SquareGameField::isInside(int x, int y) const {
  return grid_.isInside(x, y);
}

void SquareGameField::pixelToCell(int px, int py, int& x, int& y) const {
  x = floorDiv16(px - origin_x + 28);
  y = floorDiv16(py - origin_y + 71);
}

void SquareGameField::computeLayout() {
  grid_ = BoardGrid::forWindow(false, width, height);
  columns = grid_.columns;
  rows = grid_.rows;
  allocateCells(columns * rows);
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

void SquareGameField::setSquareMine(int x, int y, bool mine) {
  setMine(x, y, mine, grid_.neighbours(x, y, Visit::Around));
}

void SquareGameField::placeMines() {
  for (int x = 1; x <= columns; ++x) {
    for (int y = 1; y <= rows; ++y) {
      cell(x, y) = Cell{};
    }
  }
  bool per_line = distribution == 1;
  if (distribution != 0 && distribution != 1) {
    std::srand(seed_source());
    per_line = std::rand() % 2 == 0;
  }
  const int n = columns * rows;
  const int m = mineCount(n, level, density);
  assert(m >= 0 && m <= n);  // the covered cells can hold every mine
  std::mt19937 twister(seed_source());
  if (!per_line) {
    std::vector<char> flags(static_cast<std::size_t>(n), 0);
    std::fill_n(flags.begin(), m, 1);
    std::shuffle(flags.begin(), flags.end(), twister);
    for (int i = 0; i < n; ++i) {
      if (flags[static_cast<std::size_t>(i)] != 0) {
        setSquareMine(i % columns + 1, i / columns + 1, true);
      }
    }
  } else {
    // One mine on each line of the longer side, covering every line of the shorter side too.
    const int longer = std::max(columns, rows);
    const int shorter = std::min(columns, rows);
    std::srand(seed_source());
    std::vector<int> line(static_cast<std::size_t>(longer));
    for (int i = 0; i < longer; ++i) {
      line[static_cast<std::size_t>(i)] = i < shorter ? i : std::rand() % shorter;
    }
    std::shuffle(line.begin(), line.end(), twister);
    for (int i = 0; i < longer; ++i) {
      const int other = line[static_cast<std::size_t>(i)] + 1;
      if (columns <= rows) {
        setSquareMine(other, i + 1, true);
      } else {
        setSquareMine(i + 1, other, true);
      }
    }
    assert(m >= longer);
    std::vector<char> flags(static_cast<std::size_t>(n - longer), 0);
    std::fill_n(flags.begin(), m - longer, 1);
    std::shuffle(flags.begin(), flags.end(), twister);
    std::size_t next = 0;
    for (int i = 0; i < n; ++i) {
      const int x = i % columns + 1;
      const int y = i / columns + 1;
      if (!cell(x, y).has_mine && flags[next++] != 0) {
        setSquareMine(x, y, true);
      }
    }
  }
  mines_left = m;
  safe_cells_left = n - m;
}

void SquareGameField::relocateMine(int x, int y) {
  relocateMineWith(x, y, visiting(Visit::Around));
}

void SquareGameField::clearStartArea(int x, int y) {
  clearStartAreaWith(x, y, visiting(Visit::Around));
}

void SquareGameField::floodOpen(SDL_Renderer* renderer, int x, int y) {
  floodOpenFrom(renderer, x, y, visiting(Visit::Flood));
}

bool SquareGameField::tryAutoFlag(SDL_Renderer* renderer, int x, int y) {
  (void)renderer;
  return autoFlagAround(x, y, grid_.neighbours(x, y, Visit::AutoFlag));
}

void SquareGameField::flagAllMines(SDL_Renderer* renderer) {
  (void)renderer;
  for (int y = 1; y <= rows; ++y) {
    for (int x = 1; x <= columns; ++x) {
      Cell& c = cell(x, y);
      if (c.has_mine && c.state != Flagged) {
        c.state = Flagged;
      }
    }
  }
}

void SquareGameField::setChordHighlight(SDL_Renderer* renderer, int x, int y) {
  moveChordHighlight(renderer, x, y, visiting(Visit::Around));
}

void SquareGameField::releaseChord(SDL_Renderer* renderer) {
  releaseChordWith(renderer, visiting(Visit::Chord));
}

SquareGameField::LineTally SquareGameField::tallyLine(bool column, int index) const {
  LineTally tally;
  const int length = column ? rows : columns;
  for (int i = 1; i <= length; ++i) {
    const Cell& c = column ? cell(index, i) : cell(i, index);
    tally.mines += c.has_mine ? 1 : 0;
    // Only flags claim a mine: a question mark is the player's doubt, not a count.
    tally.flags += c.state == Flagged ? 1 : 0;
    tally.closed += c.state == Closed ? 1 : 0;
  }
  return tally;
}

std::vector<CellPos> SquareGameField::completedLineCells() const {
  std::vector<CellPos> listed;
  // Visits one line (a column when `column`, else a row) given its index.
  auto collect = [&](bool column, int index, int length) {
    const LineTally tally = tallyLine(column, index);
    if (tally.minesLeft() != 0 || tally.closed == 0) {
      return;
    }
    for (int i = 1; i <= length; ++i) {
      const CellPos p = column ? CellPos{index, i} : CellPos{i, index};
      if (isOpenable(cell(p.x, p.y))) {
        listed.push_back(p);
      }
    }
  };
  for (int x = 1; x <= columns; ++x) {
    collect(true, x, rows);
  }
  for (int y = 1; y <= rows; ++y) {
    collect(false, y, columns);
  }
  return listed;
}

void SquareGameField::openCompletedLines(int x, int y, SDL_Renderer* renderer) {
  if (empty_rows_option != 0) {
    return;
  }
  for (const CellPos& p : completedLineCells()) {
    if (p == CellPos{x, y} || !isOpenable(cell(p.x, p.y))) {
      continue;
    }
    const StepResult result = openStep(renderer, p.x, p.y, false);
    if (result == StepResult::Mine || result == StepResult::Won) {
      return;
    }
  }
}

void SquareGameField::autoOpenCompletedLines(SDL_Renderer* renderer) {
  if (empty_rows_option != 1) {
    return;
  }
  // Auto flags placed inside one pass can complete further lines; the cap bounds the chain.
  for (int pass = 0; pass < 31; ++pass) {
    const std::vector<CellPos> listed = completedLineCells();
    if (listed.empty()) {
      return;
    }
    for (const CellPos& p : listed) {
      if (!isOpenable(cell(p.x, p.y))) {
        continue;
      }
      const StepResult result = openStep(renderer, p.x, p.y, false);
      if (result == StepResult::Mine || result == StepResult::Won) {
        return;
      }
    }
  }
}

void SquareGameField::drawCell(SDL_Renderer* renderer, int x, int y, const SDL_Rect* clip, bool safe_mark) {
  paintCell(renderer, x, y, clip, safe_mark);
}

void SquareGameField::drawEdges(SDL_Renderer* renderer, int x, int y) {
  paintEdges(renderer, x, y);
}

void SquareGameField::drawBoard(SDL_Renderer* renderer, const SDL_Rect* clip) {
  paintCells(renderer, clip, safeMarks());
  if (renderer != nullptr && clip != nullptr && countsShown()) {
    drawLineCounts(renderer, *clip);
  }
}

std::vector<char> SquareGameField::safeMarks() const {
  std::vector<char> safe(static_cast<std::size_t>(cell_count), 0);
  if (empty_rows_option == 0 && !layoutProvisional()) {
    for (const CellPos& p : completedLineCells()) {
      safe[cellIndex(p.x, p.y)] = 1;
    }
  }
  return safe;
}

void SquareGameField::lineCounts(std::vector<int>& column_left, std::vector<int>& row_left) const {
  column_left.assign(static_cast<std::size_t>(columns) + 1, 0);
  row_left.assign(static_cast<std::size_t>(rows) + 1, 0);
  for (int x = 1; x <= columns; ++x) {
    column_left[static_cast<std::size_t>(x)] = tallyLine(true, x).minesLeft();
  }
  for (int y = 1; y <= rows; ++y) {
    row_left[static_cast<std::size_t>(y)] = tallyLine(false, y).minesLeft();
  }
}

SDL_Point SquareGameField::lineCountCentre(bool column, int index) {
  return column ? SDL_Point{35 + 16 * (index - 1), 64} : SDL_Point{20, 79 + 16 * (index - 1)};
}

SDL_Rect SquareGameField::lineCountArea(SDL_Renderer* renderer, bool column, int index, int value) {
  if (value == 0) {
    return SDL_Rect{0, 0, 0, 0};
  }
  const SDL_Point centre = lineCountCentre(column, index);
  return line_count_captions.area(renderer, value, column && value < 0, centre.x, centre.y);
}

void SquareGameField::drawLineCounts(SDL_Renderer* renderer, const SDL_Rect& clip) {
  std::vector<int> column_left;
  std::vector<int> row_left;
  lineCounts(column_left, row_left);
  auto drawIfInClip = [&](bool column, int index, int value) {
    const SDL_Rect area = lineCountArea(renderer, column, index, value);
    if (value != 0 && SDL_HasIntersection(&area, &clip) == SDL_TRUE) {
      const SDL_Point centre = lineCountCentre(column, index);
      line_count_captions.draw(renderer, value, column && value < 0, centre.x, centre.y);
    }
  };
  for (int x = 1; x <= columns; ++x) {
    drawIfInClip(true, x, column_left[static_cast<std::size_t>(x)]);
  }
  for (int y = 1; y <= rows; ++y) {
    drawIfInClip(false, y, row_left[static_cast<std::size_t>(y)]);
  }
}

}  // namespace orlvane
