// The widget base, the container's event routing, and drawing of labels, frames and buttons.
#include "ui/widgets.h"

#include "gfx/font.h"

#include <algorithm>
#include <cmath>

namespace orlvane {

namespace {

constexpr SDL_Color kBlack{0, 0, 0, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kDarkGrey{112, 112, 112, 255};

// Our colours are stored with alpha 0; everything but the anti-aliased edges is drawn opaque.
void setOpaque(SDL_Renderer* renderer, SDL_Color colour) {
  SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, 255);
}

SDL_Color halved(SDL_Color c) {
  return SDL_Color{static_cast<Uint8>(c.r >> 1), static_cast<Uint8>(c.g >> 1), static_cast<Uint8>(c.b >> 1),
                   255};
}

// The window a window or mouse event belongs to; other events carry none.
bool eventWindow(const SDL_Event& event, Uint32& window) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      window = event.window.windowID;
      return true;
    case SDL_MOUSEMOTION:
      window = event.motion.windowID;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      window = event.button.windowID;
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- UIControl ----

UIControl::UIControl(int id_, SDL_Renderer* renderer_, int x, int y)
    : id(id_), renderer(renderer_), rect{x, y, 0, 0} {}

UIControl::~UIControl() = default;

SDL_Rect UIControl::getRect() const {
  return rect;
}

void UIControl::setHovered(bool hover) {
  hovered = hover;
}

bool UIControl::onPress(int, int) {
  return false;
}

bool UIControl::onRelease() {
  return false;
}

bool UIControl::onDrag(int, int) {
  return false;
}

bool UIControl::inside(int px, int py) const {
  return rect.x <= px && px < rect.x + rect.w && rect.y <= py && py < rect.y + rect.h;
}

// ---- UIContainer ----

UIContainer::UIContainer(SDL_Window* window) : window_id(SDL_GetWindowID(window)) {}

void UIContainer::add(UIControl* control) {
  controls.push_back(control);
}

int UIContainer::dispatchEvent(const SDL_Event& event) {
  // Only window and mouse events name a window, and only they can concern the widgets.
  Uint32 window = 0;
  if (!eventWindow(event, window) || window != window_id) return 0;

  if (event.type == SDL_WINDOWEVENT) {
    // The pointer left the window: end every press, but a release out there is no click. Nothing
    // is under the pointer any more, so the hover goes first; otherwise a check box held down at
    // the window's edge would tick itself as its press ended.
    if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
      for (UIControl* control : controls) control->setHovered(false);
      for (UIControl* control : controls) control->onRelease();
    }
    return 0;
  }

  if (event.type == SDL_MOUSEMOTION) {
    const int px = event.motion.x;
    const int py = event.motion.y;
    int result = 0;
    for (UIControl* control : controls) {
      // Only gaining the hover asks for an active widget, so a widget hidden while hovered loses
      // its flag when the pointer moves off it.
      if (control->isActive() && control->hitTest(px, py) && !control->isHovered()) control->setHovered(true);
      if (control->isHovered() && !control->hitTest(px, py)) control->setHovered(false);
      // The last widget to report a drag wins.
      if (control->hitTest(px, py) && control->onDrag(px, py)) result = control->id;
    }
    return result;
  }

  if (event.button.button != SDL_BUTTON_LEFT) return 0;
  const int px = event.button.x;
  const int py = event.button.y;
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    for (UIControl* control : controls) {
      if (control->isHovered() && control->hitTest(px, py) && control->onPress(px, py)) return control->id;
    }
    return 0;
  }
  for (UIControl* control : controls) {
    if (control->onRelease()) return control->id;
  }
  return 0;
}

// ---- UILabel ----

UILabel::UILabel(const std::u16string& text_, TTF_Font* font_, SDL_Color colour_, SDL_Renderer* renderer_,
                 int x, int y, int wrap_width_)
    : UIControl(0, renderer_, x, y), font(font_), colour(colour_), wrap_width(wrap_width_) {
  setText(text_);
}

UILabel::~UILabel() {
  if (texture != nullptr) SDL_DestroyTexture(texture);
}

bool UILabel::isHovered() const {
  return false;
}

bool UILabel::isActive() const {
  return false;
}

bool UILabel::hitTest(int, int) const {
  return false;
}

int UILabel::width() const {
  return rect.w;
}

int UILabel::height() const {
  return rect.h;
}

bool UILabel::setText(const std::u16string& new_text) {
  if (texture != nullptr) {
    SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  rect.w = 0;
  rect.h = 0;
  text_width = 0;
  if (font == nullptr) return false;
  text = new_text;
  const RenderedText rendered = renderText(renderer, font, text, colour, wrap_width);
  if (rendered.texture != nullptr) {
    texture = rendered.texture;
    text_width = rendered.width;
    rect.w = std::max(wrap_width, text_width);
    rect.h = rendered.height;
  }
  return texture != nullptr;
}

void UILabel::draw() {
  if (texture == nullptr) return;
  const int slack = wrap_width - text_width;
  int x = rect.x;
  if (align == 1 && slack > 0) x += slack / 2;
  if (align == 2 && slack > 0) x += slack;
  const SDL_Rect target{x, rect.y, text_width, rect.h};
  SDL_RenderCopy(renderer, texture, nullptr, &target);
}

void UILabel::drawHalf(int cx, int cy) {
  if (texture == nullptr) return;
  // Even source sizes halve exactly, so no row or column is smeared by the scaling.
  const int ew = text_width & ~1;
  const int eh = rect.h & ~1;
  const SDL_Rect source{0, 0, ew, eh};
  const SDL_Rect target{cx - static_cast<int>(std::ceil(text_width / 4.0)),
                        cy - static_cast<int>(std::ceil(rect.h / 4.0)), ew / 2, eh / 2};
  SDL_RenderCopy(renderer, texture, &source, &target);
}

// ---- UIBevel ----

UIBevel::UIBevel(SDL_Renderer* renderer_, int x, int y, int w, int h) : UIControl(0, renderer_, x, y) {
  rect.w = w;
  rect.h = h;
}

bool UIBevel::isHovered() const {
  return false;
}

bool UIBevel::isActive() const {
  return false;
}

bool UIBevel::hitTest(int, int) const {
  return false;
}

int UIBevel::width() const {
  return rect.w;
}

int UIBevel::height() const {
  return rect.h;
}

void UIBevel::draw() {
  // Two rings one inside the other, the outer dark at top left and the inner light there: a groove.
  int left = rect.x;
  int top = rect.y;
  int right = rect.x + rect.w;
  int bottom = rect.y + rect.h;
  for (const bool outer : {true, false}) {
    setOpaque(renderer, outer ? kDarkGrey : kWhite);
    SDL_RenderDrawLine(renderer, left, bottom - 1, left, top);
    SDL_RenderDrawLine(renderer, left, top, right, top);
    setOpaque(renderer, outer ? kWhite : kDarkGrey);
    SDL_RenderDrawLine(renderer, left + 1, bottom, right, bottom);
    SDL_RenderDrawLine(renderer, right, bottom, right, top);
    ++left;
    ++top;
    --right;
    --bottom;
  }
}

// ---- UIButton ----

UIButton::UIButton(int id_, const std::u16string& text, TTF_Font* font, SDL_Color colour_,
                   SDL_Color hover_colour_, int corner_radius_, SDL_Renderer* renderer_, int x, int y,
                   int min_width_)
    : UIControl(id_, renderer_, x, y),
      corner_radius(corner_radius_),
      colour(colour_),
      hover_colour(hover_colour_),
      min_width(min_width_),
      dark_label(text, font, kBlack, renderer_, 0, 0, min_width_ - 16),
      light_label(text, font, kWhite, renderer_, 0, 0, min_width_ - 16) {
  dark_label.align = 1;
  light_label.align = 1;
  rect.w = dark_label.width() + 16;
  rect.h = dark_label.height() + 12;
  if (rect.w < min_width && min_width > 0) rect.w = min_width;
  for (UILabel* label : {&dark_label, &light_label}) {
    label->rect.x = x + (rect.w - label->width()) / 2;
    label->rect.y = y + (rect.h - label->height()) / 2;
  }
}

bool UIButton::isHovered() const {
  return hovered;
}

bool UIButton::isActive() const {
  return visible;
}

bool UIButton::hitTest(int px, int py) const {
  return inside(px, py);
}

bool UIButton::onPress(int, int) {
  // A button fires on release, and only when the pointer is still over it.
  pressed = true;
  return false;
}

bool UIButton::onRelease() {
  if (!pressed) return false;
  pressed = false;
  return hovered;
}

int UIButton::width() const {
  return rect.w;
}

int UIButton::height() const {
  return rect.h;
}

void UIButton::draw() {
  const SDL_Color face = (hovered || pressed) ? hover_colour : colour;
  const SDL_Color half = halved(face);
  if (corner_radius < 1) {
    setOpaque(renderer, face);
    SDL_RenderFillRect(renderer, &rect);
  } else {
    drawRoundedRect(renderer, face, rect, corner_radius, true);
  }
  // White text on dark faces, black on light ones.
  const double luminance = 0.2126 * face.r + 0.7152 * face.g + 0.0722 * face.b;
  if (static_cast<float>(luminance) < 128.0f) {
    light_label.draw();
  } else {
    dark_label.draw();
  }
  if (corner_radius < 1) {
    setOpaque(renderer, half);
    SDL_RenderDrawRect(renderer, &rect);
  } else {
    drawRoundedRect(renderer, hovered ? half : face, rect, corner_radius, false);
  }
  if (pressed) {
    const SDL_Rect inner{rect.x + 1, rect.y + 1, rect.w - 2, rect.h - 2};
    if (corner_radius < 1) {
      setOpaque(renderer, hovered ? half : kBlack);
      SDL_RenderDrawRect(renderer, &inner);
    } else {
      drawRoundedRect(renderer, hovered ? half : face, inner, corner_radius - 1, false);
    }
  }
}

// ---- Rounded rectangles ----

void plotSymmetric(SDL_Renderer* renderer, SDL_Color colour, float cx, float cy, float dx, float dy,
                   int alpha, bool spans) {
  const int left = static_cast<int>(cx - dx);
  const int right = static_cast<int>(cx + dx);
  const int lower = static_cast<int>(cy + dy);
  const int upper = static_cast<int>(cy - dy);
  for (const int row : {lower, upper}) {
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, static_cast<Uint8>(alpha));
    SDL_RenderDrawPoint(renderer, right, row);
    SDL_RenderDrawPoint(renderer, left, row);
    if (spans) {
      setOpaque(renderer, colour);
      SDL_RenderDrawLine(renderer, left, row, right, row);
    }
  }
}

void drawRoundedRect(SDL_Renderer* renderer, SDL_Color colour, const SDL_Rect& rect, int radius,
                     bool filled) {
  // A corner of radius 0 is square (a pressed button of radius 1 asks for one); the arc arithmetic
  // below would divide by zero.
  if (radius < 1) {
    setOpaque(renderer, colour);
    if (filled) {
      SDL_RenderFillRect(renderer, &rect);
    } else {
      SDL_RenderDrawRect(renderer, &rect);
    }
    return;
  }
  const int right = rect.x + rect.w - 1;
  const int bottom = rect.y + rect.h - 1;
  const float hw = static_cast<float>(right - rect.x) * 0.5f;
  const float hh = static_cast<float>(bottom - rect.y) * 0.5f;
  const float cx = static_cast<float>(rect.x) + hw;
  const float cy = static_cast<float>(rect.y) + hh;
  const float ix = hw - static_cast<float>(radius);
  const float iy = hh - static_cast<float>(radius);
  const int r2 = radius * radius;
  const float fr2 = static_cast<float>(r2);
  // The arc is walked from each axis up to the 45-degree point, so neither pass skips pixels.
  const int n = static_cast<int>(std::roundf(fr2 / std::sqrt(2.0f * fr2)));
  // Each step splits one pixel pair on the arc: the nearer pixel takes what the farther does not.
  const auto arcAt = [&](int i, float& f, int& a) {
    const float t = static_cast<float>(radius) * std::sqrt(1.0f - static_cast<float>(i * i) / fr2);
    f = std::floor(t);
    a = static_cast<int>(std::roundf((t - f) * 255.0f));
  };
  for (int i = 0; i <= n; ++i) {
    float f = 0;
    int a = 0;
    arcAt(i, f, a);
    const float dx = static_cast<float>(i) + ix;
    plotSymmetric(renderer, colour, cx, cy, dx, f + iy, 255 - a, filled);
    plotSymmetric(renderer, colour, cx, cy, dx, f + iy + 1, a, false);
  }
  for (int j = 0; j <= n; ++j) {
    float f = 0;
    int a = 0;
    arcAt(j, f, a);
    const float dy = static_cast<float>(j) + iy;
    plotSymmetric(renderer, colour, cx, cy, f + ix, dy, 255 - a, filled);
    plotSymmetric(renderer, colour, cx, cy, f + ix + 1, dy, a, false);
  }
  setOpaque(renderer, colour);
  const int edge_left = static_cast<int>(cx - ix);
  const int edge_right = static_cast<int>(cx + ix);
  const int edge_top = static_cast<int>(cy - iy);
  const int edge_bottom = static_cast<int>(cy + iy);
  SDL_RenderDrawLine(renderer, edge_left, rect.y, edge_right, rect.y);
  SDL_RenderDrawLine(renderer, edge_left, bottom, edge_right, bottom);
  SDL_RenderDrawLine(renderer, rect.x, edge_top, rect.x, edge_bottom);
  SDL_RenderDrawLine(renderer, right, edge_top, right, edge_bottom);
  const SDL_Rect middle{rect.x, rect.y + radius, rect.w, rect.h - 1 - 2 * radius};
  if (filled && middle.h > 0) SDL_RenderFillRect(renderer, &middle);
}

}  // namespace orlvane
