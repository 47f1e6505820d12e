// The picture under the header kept between frames, repainted only where the board changed.
#include "field/board_layer.h"

#include <algorithm>

namespace orlvane {

namespace {

// Beyond this many changed areas one rectangle around them all is repainted instead.
constexpr std::size_t kMostAreas = 24;

// The pixel format of the window itself when the renderer offers it for textures, so that blending
// into the kept picture works on the same pixels as blending into the window would.
Uint32 layerFormat(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  if (window != nullptr && SDL_GetRendererInfo(renderer, &info) == 0) {
    const Uint32 wanted = SDL_GetWindowPixelFormat(window);
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
      if (info.texture_formats[i] == wanted) {
        return wanted;
      }
    }
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

void mergeTouchingAreas(std::vector<SDL_Rect>& areas) {
  areas.erase(std::remove_if(areas.begin(), areas.end(), [](const SDL_Rect& r) { return SDL_RectEmpty(&r); }),
              areas.end());
  bool merged = true;
  while (merged) {
    merged = false;
    for (std::size_t i = 0; i < areas.size() && !merged; ++i) {
      // Grown by a pixel, so that areas side by side count as touching.
      const SDL_Rect grown{areas[i].x - 1, areas[i].y - 1, areas[i].w + 2, areas[i].h + 2};
      for (std::size_t j = i + 1; j < areas.size(); ++j) {
        if (SDL_HasIntersection(&grown, &areas[j]) == SDL_TRUE) {
          SDL_UnionRect(&areas[i], &areas[j], &areas[i]);
          areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
  }
}

BoardLayer::~BoardLayer() {
  release();
}

void BoardLayer::release() {
  if (texture_ != nullptr) {
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  texture_renderer_ = nullptr;
  texture_valid_ = false;
}

bool BoardLayer::Whole::operator==(const Whole& o) const {
  return renderer == o.renderer && field == o.field && images_version == o.images_version &&
         output_w == o.output_w && output_h == o.output_h && logical_w == o.logical_w &&
         logical_h == o.logical_h && level == o.level && columns == o.columns && rows == o.rows &&
         cell_count == o.cell_count && line_counts == o.line_counts && paused == o.paused;
}

std::uint32_t BoardLayer::cellKey(const GameField& field, int x, int y, bool safe_mark) {
  const CellLook look = field.cellLook(x, y);
  const int digit = look == CellLook::Uncovered ? field.cell(x, y).adjacent_mines : 0;
  // The safe mark shows only on a covered cell without a flag.
  const bool safe = safe_mark && (look == CellLook::Covered || look == CellLook::QuestionMark);
  const int outline = static_cast<int>(field.cellOutline(x, y));
  const bool cursor = field.cursor == CellPos{x, y};
  // The chance view's number, 0 for none (as painted: on covered cells only).
  const int chance = field.shownChance(x, y) + 1;
  return static_cast<std::uint32_t>(static_cast<int>(look) | (digit << 3) | (safe ? 1 << 7 : 0) |
                                    (outline << 8) | (cursor ? 1 << 10 : 0) | (chance << 11));
}

bool BoardLayer::changedAreas(SDL_Renderer* renderer, GameField& field, std::vector<SDL_Rect>& areas) {
  areas.clear();
  Whole whole;
  whole.renderer = renderer;
  whole.field = &field;
  whole.images_version = field.images_version;
  SDL_GetRendererOutputSize(renderer, &whole.output_w, &whole.output_h);
  SDL_RenderGetLogicalSize(renderer, &whole.logical_w, &whole.logical_h);
  if (whole.logical_w <= 0 || whole.logical_h <= 0) {
    whole.logical_w = whole.output_w;
    whole.logical_h = whole.output_h;
  }
  // Only a whole multiple maps each logical pixel onto the same window pixels in both pictures.
  factor_ = whole.logical_w > 0 ? whole.output_w / whole.logical_w : 0;
  if (factor_ < 1 || whole.output_w != factor_ * whole.logical_w ||
      whole.output_h != factor_ * whole.logical_h) {
    valid_ = false;
    return false;
  }
  whole.level = field.level;
  whole.columns = field.columns;
  whole.rows = field.rows;
  whole.cell_count = field.cell_count;
  whole.paused = field.paused;
  const LineMargins* margins = field.lineMargins();
  whole.line_counts = margins != nullptr && margins->countsShown();

  if (!valid_ || !(whole == whole_)) {
    whole_ = whole;
    valid_ = true;
    keys_.assign(static_cast<std::size_t>(field.cell_count), 0xFFFFFFFF);
    column_counts_.clear();
    row_counts_.clear();
    collectChanges(renderer, field, areas);  // brings the keys and counts up to date
    areas.assign(1, SDL_Rect{0, 0, whole.logical_w, whole.logical_h});
    return true;
  }
  collectChanges(renderer, field, areas);
  if (areas.size() > kMostAreas) {
    SDL_Rect all = areas.front();
    for (const SDL_Rect& a : areas) {
      SDL_UnionRect(&all, &a, &all);
    }
    areas.assign(1, all);
  }
  return true;
}

bool BoardLayer::draw(SDL_Renderer* renderer, GameField& field) {
  if (renderer == nullptr || SDL_RenderTargetSupported(renderer) == SDL_FALSE ||
      SDL_GetRenderTarget(renderer) != nullptr) {
    return false;
  }
  std::vector<SDL_Rect> areas;
  if (!changedAreas(renderer, field, areas)) {
    release();
    return false;
  }
  if (!prepare(renderer)) {
    return false;
  }
  if (!texture_valid_) {
    areas.assign(1, SDL_Rect{0, 0, whole_.logical_w, whole_.logical_h});
    texture_valid_ = true;
  }
  if (!areas.empty()) {
    if (SDL_SetRenderTarget(renderer, texture_) != 0) {
      release();
      return false;
    }
    SDL_RenderSetScale(renderer, static_cast<float>(factor_), static_cast<float>(factor_));
    for (const SDL_Rect& area : areas) {
      repaint(renderer, field, area);
      SDL_RenderSetClipRect(renderer, nullptr);
    }
    SDL_SetRenderTarget(renderer, nullptr);  // brings back the window's logical size and scale
  }
  const SDL_Rect everything{0, 0, whole_.logical_w, whole_.logical_h};
  SDL_RenderCopy(renderer, texture_, nullptr, &everything);
  return true;
}

bool BoardLayer::prepare(SDL_Renderer* renderer) {
  if (texture_ != nullptr && texture_renderer_ == renderer && texture_w_ == whole_.output_w &&
      texture_h_ == whole_.output_h) {
    return true;
  }
  release();
  texture_ = SDL_CreateTexture(renderer, layerFormat(renderer), SDL_TEXTUREACCESS_TARGET, whole_.output_w,
                               whole_.output_h);
  if (texture_ == nullptr) {
    return false;
  }
  texture_renderer_ = renderer;
  texture_w_ = whole_.output_w;
  texture_h_ = whole_.output_h;
  // Copied over the window's every pixel: nothing under it may show through.
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  return true;
}

void BoardLayer::collectChanges(SDL_Renderer* renderer, GameField& field, std::vector<SDL_Rect>& areas) {
  LineMargins* margins = field.lineMargins();
  const std::vector<char> safe = field.safeMarks();
  field.chance_view.refresh(field);
  const int rows = field.rows;
  for (int x = 1; x <= field.columnsOnBoard(); ++x) {
    for (int y = 1; y <= rows; ++y) {
      if (!field.isInside(x, y)) {
        continue;
      }
      const std::size_t index = field.cellIndex(x, y);
      const std::uint32_t key = cellKey(field, x, y, !safe.empty() && safe[index] != 0);
      if (key != keys_[index]) {
        keys_[index] = key;
        areas.push_back(field.cellReach(x, y));
      }
    }
  }
  if (margins == nullptr || !margins->countsShown()) {
    return;
  }
  std::vector<int> column_left;
  std::vector<int> row_left;
  field.lineCounts(column_left, row_left);
  // A caption that changes covers its old and its new rectangle.
  auto compare = [&](bool column, const std::vector<int>& now, std::vector<int>& shown) {
    if (shown.size() != now.size()) {
      shown.assign(now.size(), 0);
      for (std::size_t i = 1; i < now.size(); ++i) {
        areas.push_back(margins->lineCountArea(renderer, column, static_cast<int>(i), now[i]));
      }
    } else {
      for (std::size_t i = 1; i < now.size(); ++i) {
        if (now[i] != shown[i]) {
          areas.push_back(margins->lineCountArea(renderer, column, static_cast<int>(i), shown[i]));
          areas.push_back(margins->lineCountArea(renderer, column, static_cast<int>(i), now[i]));
        }
      }
    }
    shown = now;
  };
  compare(true, column_left, column_counts_);
  compare(false, row_left, row_counts_);
  areas.erase(std::remove_if(areas.begin(), areas.end(), [](const SDL_Rect& r) { return SDL_RectEmpty(&r); }),
              areas.end());
}

std::vector<SDL_Rect> BoardLayer::repaintAreas(SDL_Renderer* renderer, GameField& field,
                                               std::vector<SDL_Rect>& areas, int factor,
                                               const std::function<void(const SDL_Rect&)>& over) {
  mergeTouchingAreas(areas);
  std::vector<SDL_Rect> shown;
  for (const SDL_Rect& area : areas) {
    repaint(renderer, field, area);
    if (over) over(area);
    shown.push_back(SDL_Rect{area.x * factor, area.y * factor, area.w * factor, area.h * factor});
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  return shown;
}

void BoardLayer::repaint(SDL_Renderer* renderer, GameField& field, const SDL_Rect& area) {
  SDL_RenderSetClipRect(renderer, &area);
  // What the full repaint's clear leaves; the clear itself would ignore the clip.
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetRenderDrawBlendMode(renderer, &mode);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 192, 192, 192, 255);
  SDL_RenderFillRect(renderer, &area);
  SDL_SetRenderDrawBlendMode(renderer, mode);
  field.drawFrame(renderer);
  // Every cell whose images can reach the area is drawn, in the full repaint's order.
  const SDL_Rect reach = field.clipReaching(area);
  field.drawBoard(renderer, &reach);
}

}  // namespace orlvane
