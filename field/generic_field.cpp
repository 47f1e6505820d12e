// The rules of play written once for both boards: openings, flags, chords, win and loss, gestures.
#include "field/generic_field.h"

#include "field/no_guess.h"
#include "field/solver.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <random>
#include <utility>

namespace orlvane {

std::uint32_t GenericField::entropySeed() {
  static std::atomic<std::uint32_t> calls{0};
  std::random_device device;
  std::seed_seq seq{device(), static_cast<std::uint32_t>(std::time(nullptr)), calls.fetch_add(1)};
  std::uint32_t seed = 0;
  seq.generate(&seed, &seed + 1);
  return seed;
}

std::function<std::uint32_t()> GenericField::seed_source = &GenericField::entropySeed;

std::uint64_t GenericField::nextImagesVersion() {
  static std::uint64_t last = 0;  // images are loaded on the main thread only
  return ++last;
}

std::unique_ptr<Image> loadFieldImage(SDL_Renderer* renderer, const char* name, bool want_double) {
  if (renderer == nullptr) {
    return nullptr;
  }
  return std::make_unique<Image>(renderer, name, want_double);
}

void reloadFieldImage(const std::unique_ptr<Image>& image, SDL_Renderer* renderer, bool want_double) {
  if (image) {
    image->reload(renderer, want_double);
  }
}

void drawFieldImage(SDL_Renderer* renderer, const std::unique_ptr<Image>& image, const SDL_Rect& dst) {
  if (renderer == nullptr || !image) {
    return;
  }
  if (image->packed) {
    SDL_RenderCopy(renderer, image->packed.get(), &image->packed_source, &dst);
  } else if (image->texture != nullptr) {
    SDL_RenderCopy(renderer, image->texture, nullptr, &dst);
  }
}

void loadDigitImages(GenericField& field, SDL_Renderer* renderer, int count, bool want_double) {
  assert(count >= 0 && count <= static_cast<int>(field.digit_images.size()));
  for (int k = 1; k <= count; ++k) {
    char name[24];  // room for any int, so no build's truncation check can object
    std::snprintf(name, sizeof name, "digit%d.png", k);
    field.digit_images[static_cast<std::size_t>(k - 1)] = loadFieldImage(renderer, name, want_double);
  }
}

GenericField::GenericField(int width_px, int height_px, Uint32 event_type, SDL_Renderer* renderer)
    : width(width_px), height(height_px), app_event_type(event_type) {
  // Double resolution first: the board reloads everything for the actual scale right after.
  bomb_image = loadFieldImage(renderer, "bomb.png", true);
  flag_image = loadFieldImage(renderer, "flag.png", true);
  qmark_image = loadFieldImage(renderer, "qmark.png", true);
  error_image = loadFieldImage(renderer, "error.png", true);
}

GenericField::~GenericField() {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "GenericField destructor entered");
  bomb_image.reset();
  flag_image.reset();
  qmark_image.reset();
  error_image.reset();
  for (auto& digit : digit_images) {
    digit.reset();
  }
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "GenericField destructor post images");
  std::vector<Cell>().swap(cells);
  std::vector<Cell>().swap(backup_cells);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "GenericField destructor exit");
  pending_cells.clear();
}

void GenericField::loadBoardImages(SDL_Renderer* renderer, bool highlight) {
  const BoardGeometry::Images& own = geometry_.images;
  *own.blast = loadFieldImage(renderer, own.blast_file, true);
  *own.opened = loadFieldImage(renderer, own.opened_file, true);
  loadDigitImages(*this, renderer, own.digit_count, true);
  loadClosedCellImage(renderer, highlight);
  for (int i = 0; i < own.edge_count; ++i) {
    const BoardGeometry::Edge& edge = own.edges[static_cast<std::size_t>(i)];
    *edge.image = loadFieldImage(renderer, edge.file, true);
  }
}

void GenericField::releaseBoardImages() {
  const BoardGeometry::Images& own = geometry_.images;
  for (std::unique_ptr<Image>* image : {own.blast, own.opened, own.closed, own.closed_safe}) {
    if (image != nullptr) image->reset();
  }
  for (int i = 0; i < own.edge_count; ++i) {
    own.edges[static_cast<std::size_t>(i)].image->reset();
  }
}

void GenericField::reloadBoardImages(SDL_Renderer* renderer, bool scale2x) {
  images_version = nextImagesVersion();
  const BoardGeometry::Images& own = geometry_.images;
  reloadFieldImage(bomb_image, renderer, scale2x);
  reloadFieldImage(flag_image, renderer, scale2x);
  reloadFieldImage(qmark_image, renderer, scale2x);
  reloadFieldImage(error_image, renderer, scale2x);
  reloadFieldImage(*own.blast, renderer, scale2x);
  reloadFieldImage(*own.opened, renderer, scale2x);
  for (auto& digit : digit_images) {
    digit.reset();
  }
  loadDigitImages(*this, renderer, own.digit_count, scale2x);
  reloadFieldImage(*own.closed, renderer, scale2x);
  if (own.closed_safe != nullptr) {
    reloadFieldImage(*own.closed_safe, renderer, scale2x);
  }
  for (int i = 0; i < own.edge_count; ++i) {
    reloadFieldImage(*own.edges[static_cast<std::size_t>(i)].image, renderer, scale2x);
  }
}

bool GenericField::pack_images_on_software = false;

std::vector<Image*> GenericField::boardImages() const {
  std::vector<Image*> images;
  auto add = [&images](const std::unique_ptr<Image>& image) {
    if (image) images.push_back(image.get());
  };
  for (const std::unique_ptr<Image>* shared : {&bomb_image, &error_image, &flag_image, &qmark_image}) {
    add(*shared);
  }
  for (const auto& digit : digit_images) {
    add(digit);
  }
  const BoardGeometry::Images& own = geometry_.images;
  for (const std::unique_ptr<Image>* image : {own.blast, own.opened, own.closed, own.closed_safe}) {
    if (image != nullptr) add(*image);
  }
  for (int i = 0; i < own.edge_count; ++i) {
    add(*own.edges[static_cast<std::size_t>(i)].image);
  }
  return images;
}

void GenericField::packBoardImages(SDL_Renderer* renderer) {
  if (renderer == nullptr || (packed_version_ == images_version && packed_renderer_ == renderer)) {
    return;
  }
  packed_version_ = images_version;
  packed_renderer_ = renderer;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 ||
      ((info.flags & SDL_RENDERER_SOFTWARE) != 0 && !pack_images_on_software)) {
    return;
  }
  if (!packImages(renderer, boardImages())) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Board images not packed: %s\n", SDL_GetError());
  }
}

Cell& GenericField::cell(int x, int y) {
  const std::size_t index = cellIndex(x, y);
  assert(index < static_cast<std::size_t>(cell_count));
  return cells[index];
}

const Cell& GenericField::cell(int x, int y) const {
  const std::size_t index = cellIndex(x, y);
  assert(index < static_cast<std::size_t>(cell_count));
  return cells[index];
}

CellLook GenericField::cellLook(int x, int y) const {
  const Cell& c = cell(x, y);
  // Marked cells stay up under a held button: the press would not open them.
  if (c.state == Closed &&
      ((chord_press_pending && c.pressed) || (left_press_pending && x == pressed_x && y == pressed_y))) {
    return CellLook::Sunken;
  }
  if (game_over && c.has_mine && isOpenable(c)) {
    return CellLook::Mine;
  }
  if (c.state == Flagged) {
    return game_over && !c.has_mine ? CellLook::WrongFlag : CellLook::Flag;
  }
  if (c.state == Open) {
    return game_over && c.has_mine ? CellLook::Blast : CellLook::Uncovered;
  }
  return c.state == QuestionMarked ? CellLook::QuestionMark : CellLook::Covered;
}

const std::unique_ptr<Image>& GenericField::digitImage(int n) const {
  static const std::unique_ptr<Image> none;
  if (n < 1 || n > static_cast<int>(digit_images.size())) {
    return none;
  }
  return digit_images[static_cast<std::size_t>(n - 1)];
}

namespace {

SDL_Rect placed(const SDL_Rect& r, SDL_Point at) {
  return SDL_Rect{at.x + r.x, at.y + r.y, r.w, r.h};
}

// Flooring division by a positive divisor.
int floorDiv(int v, int d) {
  return v >= 0 ? v / d : -((-v + d - 1) / d);
}

}  // namespace

SDL_Point GenericField::cellCorner(int x, int y) const {
  const BoardGeometry& g = geometry_;
  const bool lowered = grid_.isLowered(x);
  return SDL_Point{g.first_corner.x + g.pitch.x * (x - 1),
                   g.first_corner.y + g.pitch.y * (y - 1) + (lowered ? g.lowered_drop : 0)};
}

SDL_Point GenericField::cellCentre(int x, int y) const {
  const SDL_Point at = cellCorner(x, y);
  const SDL_Rect& c = geometry_.covered;
  return SDL_Point{at.x + c.x + c.w / 2, at.y + c.y + c.h / 2};
}

SDL_Rect GenericField::cellReach(int x, int y) const {
  const BoardGeometry& g = geometry_;
  SDL_Rect reach = g.uncovered;
  for (const SDL_Rect& part : {g.covered, g.overhang, SDL_Rect{g.mark.x, g.mark.y, 8, 10},
                               SDL_Rect{g.digit.x, g.digit.y, 11, 10}, g.edge}) {
    SDL_UnionRect(&reach, &part, &reach);
  }
  return placed(reach, cellCorner(x, y));
}

SDL_Rect GenericField::clipReaching(const SDL_Rect& area) const {
  const SDL_Rect reach = cellReach(1, 1);
  const SDL_Rect chosen = placed(geometry_.uncovered, cellCorner(1, 1));
  const int left = chosen.x - reach.x;
  const int top = chosen.y - reach.y;
  const int right = reach.x + reach.w - (chosen.x + chosen.w);
  const int bottom = reach.y + reach.h - (chosen.y + chosen.h);
  return SDL_Rect{area.x - right, area.y - bottom, area.w + left + right, area.h + top + bottom};
}

void GenericField::paintCell(SDL_Renderer* renderer, int x, int y, const SDL_Rect* clip, bool safe_mark) {
  if (renderer == nullptr || clip == nullptr || !isInside(x, y)) {
    return;
  }
  const BoardGeometry& g = geometry_;
  const SDL_Point at = cellCorner(x, y);
  const SDL_Rect background = placed(g.uncovered, at);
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
  if (back != nullptr) {
    drawFieldImage(renderer, *back, back_at);
  }
  if (over != nullptr) {
    drawFieldImage(renderer, *over, over_at);
  }
  if (edges) {
    paintEdges(renderer, x, y);
  }
  if (const CellOutline outline = cellOutline(x, y); outline != CellOutline::None) {
    paintOutline(renderer, x, y, outline);
  }
  if (cursor == CellPos{x, y}) {
    paintCursor(renderer, x, y);
  }
}

void GenericField::paintOutline(SDL_Renderer* renderer, int x, int y, CellOutline outline) {
  const SDL_Color c = outline == CellOutline::Safe ? kSafeOutlineColour : kGuessOutlineColour;
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
  // Two pixels wide; a pixel further in under the cursor, whose inner ring takes the outer one.
  const int first = cursor == CellPos{x, y} ? 1 : 0;
  paintRing(renderer, x, y, first);
  paintRing(renderer, x, y, first + 1);
}

void GenericField::paintCursor(SDL_Renderer* renderer, int x, int y) {
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  paintRing(renderer, x, y, -1);
  SDL_SetRenderDrawColor(renderer, 255, 220, 0, 255);
  paintRing(renderer, x, y, 0);
}

void GenericField::paintRing(SDL_Renderer* renderer, int x, int y, int inset) {
  const BoardGeometry& g = geometry_;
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
  centre.x /= g.outline_corners;
  centre.y /= g.outline_corners;
  std::array<SDL_Point, 7> line{};
  for (std::size_t i = 0; i < n; ++i) {
    const SDL_Point c = g.outline[i];
    const int in_x = inset * ((c.x < centre.x) - (c.x > centre.x));
    const int in_y = inset * ((c.y < centre.y) - (c.y > centre.y));
    line[i] = SDL_Point{at.x + c.x + in_x, at.y + c.y + in_y};
  }
  line[n] = line[0];
  SDL_RenderDrawLines(renderer, line.data(), g.outline_corners + 1);
}

void GenericField::paintEdges(SDL_Renderer* renderer, int x, int y) {
  if (renderer == nullptr || !isInside(x, y)) {
    return;
  }
  const BoardGeometry& g = geometry_;
  const SDL_Rect r = placed(g.edge, cellCorner(x, y));
  for (int i = 0; i < g.images.edge_count; ++i) {
    const BoardGeometry::Edge& edge = g.images.edges[static_cast<std::size_t>(i)];
    const CellPos beside = grid_.step(CellPos{x, y}, edge.step);
    if (!isInside(beside.x, beside.y) && edge.image != nullptr) {
      drawFieldImage(renderer, *edge.image, r);
    }
  }
}

void GenericField::paintCells(SDL_Renderer* renderer, const SDL_Rect* clip, const std::vector<char>& safe) {
  if (renderer == nullptr || clip == nullptr) {
    return;
  }
  packBoardImages(renderer);
  // The cells whose uncovered rectangles can meet the clip, a lowered column's included.
  const BoardGeometry& g = geometry_;
  const int left = g.first_corner.x + g.uncovered.x;
  const int top = g.first_corner.y + g.uncovered.y;
  const int x_first = std::max(1, 1 + floorDiv(clip->x - (left + g.uncovered.w) + g.pitch.x, g.pitch.x));
  const int x_last = std::min(grid_.columns, 1 + floorDiv(clip->x + clip->w - 1 - left, g.pitch.x));
  const int y_first =
      std::max(1, 1 + floorDiv(clip->y - (top + g.lowered_drop + g.uncovered.h) + g.pitch.y, g.pitch.y));
  const int y_last = std::min(rows, 1 + floorDiv(clip->y + clip->h - 1 - top, g.pitch.y));
  for (int y = y_first; y <= y_last; ++y) {
    for (int x = x_first; x <= x_last; ++x) {
      if (isInside(x, y)) {
        const std::size_t index = cellIndex(x, y);
        paintCell(renderer, x, y, clip, index < safe.size() && safe[index] != 0);
      }
    }
  }
}

void GenericField::relocateMineWith(int x, int y, const NeighbourOrder& around) {
  if (!isInside(x, y) || !cell(x, y).has_mine) {
    return;  // nothing to move; placing one anyway would add a mine
  }
  setMine(x, y, false, around(x, y));
  std::srand(seed_source());
  placeMineAwayFrom(CellPos{x, y}, Neighbours{}, around);
}

void GenericField::clearStartAreaWith(int x, int y, const NeighbourOrder& around) {
  if (!isInside(x, y)) {
    return;
  }
  const Neighbours block = around(x, y);
  for (const CellPos& p : block) {
    if (isInside(p.x, p.y) && cell(p.x, p.y).has_mine) {
      setMine(p.x, p.y, false, around(p.x, p.y));
      placeMineAwayFrom(CellPos{x, y}, block, around);
    }
  }
}

void GenericField::placeMineAwayFrom(const CellPos& centre, const Neighbours& block,
                                     const NeighbourOrder& around) {
  auto allowed = [&](const CellPos& p) {
    return p != centre && std::find(block.begin(), block.end(), p) == block.end() && isInside(p.x, p.y) &&
           !cell(p.x, p.y).has_mine;
  };
  // The draws below end only if such a cell exists.
  bool exists = false;
  for (int x = 1; x <= columnsOnBoard() && !exists; ++x) {
    for (int y = 1; y <= rows && !exists; ++y) {
      exists = allowed(CellPos{x, y});
    }
  }
  assert(exists);
  if (!exists) {
    return;
  }
  for (;;) {
    const int x = std::rand() % columnsOnBoard() + 1;  // the column is drawn first
    const int y = std::rand() % rows + 1;
    if (allowed(CellPos{x, y})) {
      setMine(x, y, true, around(x, y));
      return;
    }
  }
}

void GenericField::allocateCells(int n) {
  assert(n >= 0);
  cells.assign(static_cast<std::size_t>(n), Cell{});
  backup_cells.assign(static_cast<std::size_t>(n), Cell{});
  backup_game_over = false;
  cell_count = n;
}

void GenericField::startNewGame(int new_level, int new_density, bool new_qmarks, bool new_auto_flags,
                                bool new_easy_start, int new_empty_rows_option, int new_distribution,
                                bool new_batch) {
  qmarks = new_qmarks;
  auto_flags = new_auto_flags;
  easy_start = new_easy_start;
  game_over = false;
  won = false;
  clock_running = false;
  elapsed_seconds = 0;
  face_state = Normal;
  helped = false;
  pending_cells.clear();
  empty_rows_option = new_empty_rows_option;
  distribution = new_distribution;
  level = new_level;
  density = new_density;
  placeMines();
  takeSnapshot();
  batch = new_batch;
}

void GenericField::takeSnapshot() {
  backup_cells = cells;
  backup_game_over = game_over;
  hint_cell = CellPos{};  // every move ends the hint
  review_outlines_.clear();
}

void GenericField::swapSnapshot() {
  cells.swap(backup_cells);
  std::swap(game_over, backup_game_over);
  if (!game_over && backup_game_over && !won && review_outlines_.empty()) {
    findReviewOutlines();
  }
}

void GenericField::findReviewOutlines() {
  // Shown now: the board before the losing move; kept in the snapshot: the lost board.
  review_outlines_.assign(cells.size(), CellOutline::None);
  BoardView view = viewOfField(*this);
  // The mines counter plus the flags gives the total whenever the player looks; counted here,
  // as a chord's flags may have moved the counter with the losing move.
  view.total_mines =
      static_cast<int>(std::count_if(cells.begin(), cells.end(), [](const Cell& c) { return c.has_mine; }));
  const SolverResult proof = solveBoard(view);
  for (const CellPos& p : proof.safe) {
    review_outlines_[cellIndex(p.x, p.y)] = CellOutline::Safe;
  }
  // With no safe cell proved, the losing click was a guess; unless the work bound cut the proof
  // short, when the review claims nothing.
  if (!proof.safe.empty() || proof.cut_short) {
    return;
  }
  for (int x = 1; x <= columnsOnBoard(); ++x) {
    for (int y = 1; y <= rows; ++y) {
      const std::size_t i = cellIndex(x, y);
      if (isInside(x, y) && backup_cells[i].state == Open && backup_cells[i].has_mine &&
          cells[i].state != Open) {
        review_outlines_[i] = CellOutline::ForcedGuess;
      }
    }
  }
}

CellOutline GenericField::cellOutline(int x, int y) const {
  if (!game_over && backup_game_over) {
    const std::size_t i = cellIndex(x, y);
    return i < review_outlines_.size() ? review_outlines_[i] : CellOutline::None;
  }
  return !game_over && hint_cell == CellPos{x, y} ? CellOutline::Safe : CellOutline::None;
}

bool GenericField::showHint() {
  if (game_over || !acceptsInput()) {
    return false;
  }
  CellPos chosen{};
  if (!clock_running) {
    // Before the first opening click any cell is safe to open (the click moves a mine away), so
    // the hint is the cell nearest the middle by the board's shape alone: choosing by the mines
    // would tell where they lie. A flag keeps its cell from opening, so flagged cells are passed.
    chosen = nearestMiddle([this](CellPos p) { return cell(p.x, p.y).state != Flagged; });
  } else {
    const BoardView view = viewOfField(*this);
    const SolverResult proof = solveBoard(view);
    // A cell beside the open area reads as the next step; a flagged one only where nothing else is
    // left, as its flag must come off first.
    int best_rank = -1;
    for (const CellPos& p : proof.safe) {
      CellPos around[8];
      bool beside_open = false;
      for (int k = 0, n = view.neighbours(p.x, p.y, around); k < n && !beside_open; ++k) {
        beside_open = view.at(around[k].x, around[k].y).kind == SeenCell::Open;
      }
      const int rank = (cell(p.x, p.y).state != Flagged ? 2 : 0) + (beside_open ? 1 : 0);
      if (rank > best_rank) {
        best_rank = rank;
        chosen = p;
      }
    }
  }
  if (chosen == CellPos{}) {
    return false;
  }
  hint_cell = chosen;
  helped = true;
  return true;
}

void GenericField::drawFrame(SDL_Renderer* renderer) {
  if (renderer == nullptr) {
    return;
  }
  const int w = width;
  const int h = height;
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  for (int i = 0; i < 3; ++i) {
    SDL_RenderDrawLine(renderer, i, h - 1 - i, i, i);
    SDL_RenderDrawLine(renderer, i, i, w - i, i);
  }
  SDL_SetRenderDrawColor(renderer, 112, 112, 112, 255);
  for (int i = 0; i < 3; ++i) {
    SDL_RenderDrawLine(renderer, i + 1, h - i, w - i, h - i);
    SDL_RenderDrawLine(renderer, w - i, h - i, w - i, i);
  }
  for (int k = 0; k < 3; ++k) {
    SDL_RenderDrawLine(renderer, 9 + k, h - 10 - k, 9 + k, 52 + k);
    SDL_RenderDrawLine(renderer, 9 + k, 52 + k, w - 9 - k, 52 + k);
  }
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  for (int k = 0; k < 3; ++k) {
    SDL_RenderDrawLine(renderer, 10 + k, h - 9 - k, w - 9 - k, h - 9 - k);
    SDL_RenderDrawLine(renderer, w - 9 - k, h - 9 - k, w - 9 - k, 52 + k);
  }
  // Half-transparent so the grey shows through: the panel is tinted, not painted.
  const SDL_Color tints[3] = {{0, 255, 0, 127}, {0, 81, 116, 127}, {128, 0, 64, 127}};
  const SDL_Rect panel{kBoardPanelCorner.x, kBoardPanelCorner.y, w - 23, h - 66};
  if (level >= 0 && level <= 2) {
    // The panel always lies on the freshly cleared background grey, so the blend is one colour:
    // work it out once and fill without blending, which spares a renderer without a GPU the
    // per-pixel blend of the whole panel (most of a redraw's cost at double scale).
    const SDL_Color& tint = tints[level];
    auto over_grey = [&](Uint8 channel) {
      return static_cast<Uint8>((channel * tint.a + 192 * (255 - tint.a) + 127) / 255);
    };
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, over_grey(tint.r), over_grey(tint.g), over_grey(tint.b), 255);
    SDL_RenderFillRect(renderer, &panel);
    SDL_SetRenderDrawBlendMode(renderer, mode);
  } else {
    SDL_RenderFillRect(renderer, &panel);  // any other level keeps the white of the last bevel
  }
  SDL_SetRenderDrawColor(renderer, 112, 112, 112, 255);
  for (int k = 0; k < 2; ++k) {
    SDL_RenderDrawLine(renderer, 9 + k, 45 - k, 9 + k, 9 + k);
    SDL_RenderDrawLine(renderer, 9 + k, 9 + k, w - 9 - k, 9 + k);
  }
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  for (int k = 0; k < 2; ++k) {
    SDL_RenderDrawLine(renderer, 10 + k, 46 - k, w - 9 - k, 46 - k);
    SDL_RenderDrawLine(renderer, w - 9 - k, 46 - k, w - 9 - k, 9 + k);
  }
}

void GenericField::countOpenedSafeCell() {
  // Covered cells can never be fewer than the mines: the last safe cell wins instead.
  assert(safe_cells_left > 0);
  --safe_cells_left;
}

GenericField::StepResult GenericField::openStep(SDL_Renderer* renderer, int x, int y, bool from_click) {
  Cell& c = cell(x, y);
  assert(isOpenable(c));
  if (!c.has_mine && c.adjacent_mines == 0) {
    floodOpen(renderer, x, y);
    if (from_click) {
      openCompletedLines(x, y, renderer);
      if (won) {
        // The lines took the last safe cells and declared the win already; declaring it again
        // would queue the success sound twice.
        return StepResult::Won;
      }
    }
    runAutoFlags(renderer);
    if (safe_cells_left == 0) {
      declareWin(renderer);
      return StepResult::Won;
    }
    return StepResult::Safe;
  }
  if (from_click) {
    // The safe-marked cells open before the clicked one; a loss among them does not stop the click.
    openCompletedLines(x, y, renderer);
    if (won) {
      // The lines took the last safe cells and won; opening the clicked mine now would leave a
      // blasted mine on a won board.
      return StepResult::Won;
    }
    if (c.state == Open) {
      return StepResult::Skipped;
    }
    if (c.state == Flagged) {
      // The lines' cells auto-flagged the clicked mine; the click still opens it, and its flag
      // must leave the count with it.
      ++mines_left;
      pushEvent(MinesLeftChanged);
    }
  }
  c.state = Open;
  if (c.has_mine) {
    game_over = true;
    if (clock_running) {
      clock_running = false;
      pushEvent(PlayConfirmSound);
    }
    return StepResult::Mine;
  }
  pending_cells.insert(CellPos{x, y});
  runAutoFlags(renderer);
  countOpenedSafeCell();
  if (safe_cells_left == 0) {
    declareWin(renderer);
    return StepResult::Won;
  }
  return StepResult::Safe;
}

void GenericField::openCell(SDL_Renderer* renderer, int x, int y) {
  if (!isInside(x, y)) {
    return;
  }
  Cell& c = cell(x, y);
  // A flag protects its cell whatever lies under it. Answering differently for a flag on a mine
  // (starting the clock, say) would tell the player where the mines are, and a clock started that
  // way would also cost the safe first click below.
  if (!isOpenable(c)) {
    return;
  }
  if (!clock_running) {
    // The first opening click never loses; the moves land in the snapshot below.
    if (no_guess) {
      dealForFirstClick(*this, CellPos{x, y});
    } else {
      if (c.has_mine) {
        relocateMine(x, y);
      }
      if (easy_start) {
        clearStartArea(x, y);
      }
    }
    clock_running = true;
  }
  takeSnapshot();
  if (openStep(renderer, x, y, true) == StepResult::Safe) {
    autoOpenCompletedLines(renderer);
  }
}

void GenericField::chordOpenCell(SDL_Renderer* renderer, int x, int y) {
  if (!isInside(x, y)) {
    return;
  }
  Cell& c = cell(x, y);
  c.pressed = false;
  if (!isOpenable(c)) {
    return;
  }
  const bool mine = c.has_mine;
  if (openStep(renderer, x, y, false) != StepResult::Won && !mine) {
    autoOpenCompletedLines(renderer);
  }
}

void GenericField::toggleMark(SDL_Renderer* renderer, int px, int py) {
  (void)renderer;
  int x = 0;
  int y = 0;
  pixelToCell(px, py, x, y);
  if (!isInside(x, y) || cell(x, y).state == Open) {
    return;
  }
  takeSnapshot();
  Cell& c = cell(x, y);
  switch (c.state) {
    case Closed:
      c.state = Flagged;
      --mines_left;
      pushEvent(MinesLeftChanged);
      break;
    case Flagged:
      c.state = qmarks ? QuestionMarked : Closed;
      ++mines_left;
      pushEvent(MinesLeftChanged);
      break;
    default:  // a question mark goes back to Closed; it never counted as a flag
      c.state = Closed;
      break;
  }
}

void GenericField::runAutoFlags(SDL_Renderer* renderer) {
  if (!auto_flags || game_over) {
    return;
  }
  std::vector<CellPos> resolved;
  for (const CellPos& p : pending_cells) {
    if (tryAutoFlag(renderer, p.x, p.y)) {
      resolved.push_back(p);
    }
  }
  for (const CellPos& p : resolved) {
    pending_cells.erase(p);
  }
}

void GenericField::declareWin(SDL_Renderer* renderer) {
  clock_running = false;
  mines_left = 0;
  pushEvent(PlaySuccessSound);
  pushEvent(MinesLeftChanged);
  game_over = true;
  won = true;
  flagAllMines(renderer);
}

void GenericField::setMine(int x, int y, bool mine, const Neighbours& around) {
  if (!isInside(x, y) || cell(x, y).has_mine == mine) {
    return;  // counting twice would break every neighbour's number
  }
  cell(x, y).has_mine = mine;
  for (const CellPos& p : around) {
    if (isInside(p.x, p.y)) {
      cell(p.x, p.y).adjacent_mines += mine ? 1 : -1;
      assert(cell(p.x, p.y).adjacent_mines >= 0);
    }
  }
}

void GenericField::floodOpenFrom(SDL_Renderer* renderer, int x, int y, const NeighbourOrder& order) {
  (void)renderer;
  // An explicit stack visits the cells in the same order as recursion would, without its depth.
  std::vector<CellPos> stack{CellPos{x, y}};
  while (!stack.empty()) {
    const CellPos p = stack.back();
    stack.pop_back();
    if (!isInside(p.x, p.y)) {
      continue;
    }
    Cell& c = cell(p.x, p.y);
    if (c.state == Open || c.state == Flagged) {
      continue;  // flags stop the flood, wrong ones too; question marks do not
    }
    assert(!c.has_mine);  // it spreads only from cells with no mine around
    c.state = Open;
    countOpenedSafeCell();
    if (c.adjacent_mines == 0) {
      const Neighbours next = order(p.x, p.y);
      for (int i = next.count - 1; i >= 0; --i) {
        stack.push_back(next.pos[static_cast<std::size_t>(i)]);
      }
    } else {
      pending_cells.insert(p);
    }
  }
}

bool GenericField::autoFlagAround(int x, int y, const Neighbours& order) {
  if (!isInside(x, y)) {
    return true;
  }
  const int mines = cell(x, y).adjacent_mines;
  if (mines == 0) {
    return true;
  }
  int covered = 0;
  for (const CellPos& p : order) {
    if (isInside(p.x, p.y) && cell(p.x, p.y).state != Open) {
      ++covered;
    }
  }
  if (covered != mines) {
    return false;
  }
  int changed = 0;
  for (const CellPos& p : order) {
    if (isInside(p.x, p.y) && isOpenable(cell(p.x, p.y))) {
      cell(p.x, p.y).state = Flagged;
      ++changed;
    }
  }
  mines_left -= changed;
  pushEvent(MinesLeftChanged);  // also when every neighbour was flagged already
  return true;
}

void GenericField::releaseChordWith(SDL_Renderer* renderer, const NeighbourOrder& order) {
  const int x = highlight_x;
  const int y = highlight_y;
  highlight_x = -1;
  highlight_y = -1;
  if (!isInside(x, y)) {
    return;
  }
  const Neighbours around = order(x, y);
  const bool open = cell(x, y).state == Open;
  int flags = 0;
  bool misplaced_flag = false;
  if (open) {
    for (const CellPos& p : around) {
      if (!isInside(p.x, p.y)) {
        continue;
      }
      const Cell& n = cell(p.x, p.y);
      if (n.state == Flagged) {
        ++flags;
      } else if (n.has_mine) {
        misplaced_flag = true;
      }
    }
  }
  if (open && cell(x, y).adjacent_mines == flags) {
    // Lost before opening, so the auto-flag passes of the chord cannot flag the culprit.
    if (misplaced_flag) {
      game_over = true;
    }
    for (const CellPos& p : around) {
      chordOpenCell(renderer, p.x, p.y);
    }
    return;
  }
  releasePressedCell(renderer, x, y);
  for (const CellPos& p : around) {
    releasePressedCell(renderer, p.x, p.y);
  }
}

void GenericField::moveChordHighlight(SDL_Renderer* renderer, int x, int y, const NeighbourOrder& block) {
  const bool fresh_on_board = isInside(x, y);
  Neighbours fresh;
  if (fresh_on_board) {
    fresh = block(x, y);
    cell(x, y).pressed = true;
    for (const CellPos& p : fresh) {
      if (isInside(p.x, p.y)) {
        cell(p.x, p.y).pressed = true;
      }
    }
  }
  auto in_fresh_block = [&](const CellPos& p) {
    if (!fresh_on_board) {
      return false;
    }
    if (p == CellPos{x, y}) {
      return true;
    }
    for (const CellPos& q : fresh) {
      if (q == p) {
        return true;
      }
    }
    return false;
  };
  // Cells shared by both blocks stay sunken throughout, so the block does not flicker.
  if (isInside(highlight_x, highlight_y)) {
    const CellPos old_centre{highlight_x, highlight_y};
    if (!in_fresh_block(old_centre)) {
      releasePressedCell(renderer, old_centre.x, old_centre.y);
    }
    for (const CellPos& p : block(old_centre.x, old_centre.y)) {
      if (!in_fresh_block(p)) {
        releasePressedCell(renderer, p.x, p.y);
      }
    }
  }
  highlight_x = x;
  highlight_y = y;
}

bool GenericField::acceptsInput() const {
  return !game_over && (!backup_game_over || clock_running || won);
}

void GenericField::releasePressedCell(SDL_Renderer* renderer, int x, int y) {
  (void)renderer;
  if (isInside(x, y)) {
    cell(x, y).pressed = false;
  }
}

void GenericField::onChordMove(SDL_Renderer* renderer, int px, int py) {
  int x = 0;
  int y = 0;
  pixelToCell(px, py, x, y);
  if (x != highlight_x || y != highlight_y) {
    setChordHighlight(renderer, x, y);
  }
}

void GenericField::onRightPress(SDL_Renderer* renderer, bool left_held, int x, int y) {
  if (!acceptsInput()) {
    return;
  }
  if (left_held && batch) {
    // The right button joins a held left one: the pending open becomes a chord.
    left_press_pending = false;
    chord_press_pending = true;
    pressed_x = 0;
    pressed_y = 0;
    onChordMove(renderer, x - kBoardPanelCorner.x, y - kBoardPanelCorner.y);
    face_state = Pressing;
    pushEvent(StateChanged);
    return;
  }
  toggleMark(renderer, x - kBoardPanelCorner.x, y - kBoardPanelCorner.y);
}

bool GenericField::onLeftDrag(SDL_Renderer* renderer, int x, int y) {
  if (!acceptsInput()) {
    return false;
  }
  if (chord_press_pending) {
    onChordMove(renderer, x - kBoardPanelCorner.x, y - kBoardPanelCorner.y);
    return true;
  }
  if (!left_press_pending) {
    return false;
  }
  int cx = 0;
  int cy = 0;
  pixelToCell(x - kBoardPanelCorner.x, y - kBoardPanelCorner.y, cx, cy);
  if (cx == pressed_x && cy == pressed_y) {
    if (face_state != Pressing) {
      face_state = Pressing;
      pushEvent(StateChanged);
    }
    return false;
  }
  pressed_x = cx;
  pressed_y = cy;
  return true;
}

}  // namespace orlvane
