// Thumb arithmetic, mouse handling and drawing of the slider.
#include "ui/slider.h"

#include <algorithm>
#include <cmath>

namespace orlvane {

namespace {

constexpr int kHeight = 24;
constexpr int kThumb = 10;
constexpr int kInset = kThumb / 2;  // the track starts and ends half a thumb in

constexpr SDL_Color kAccent{192, 95, 56, 255};
constexpr SDL_Color kHoverGrey{128, 128, 128, 255};
constexpr SDL_Color kBlack{0, 0, 0, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kDarkGrey{112, 112, 112, 255};
constexpr SDL_Color kThumbFace{224, 224, 224, 255};

void setColour(SDL_Renderer* renderer, SDL_Color colour) {
  SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, 255);
}

// Between 2 and 16 intervals where the range allows: the largest such count that divides it.
int tickStepFor(int range) {
  for (int n = std::min(range, 16); n >= 2; --n) {
    if (range % n == 0) return range / n;
  }
  return 0;
}

}  // namespace

UISlider::UISlider(int id_, int min, int max, SDL_Renderer* renderer_, int x, int y, int w)
    : UIControl(id_, renderer_, x, y),
      min_value(static_cast<float>(min)),
      max_value(static_cast<float>(max)),
      tick_step(tickStepFor(max - min)),
      value(static_cast<float>(min)) {
  rect.w = w;
  rect.h = kHeight;
}

bool UISlider::isHovered() const {
  return hovered;
}

bool UISlider::isActive() const {
  return visible;
}

bool UISlider::hitTest(int px, int py) const {
  return inside(px, py);
}

int UISlider::width() const {
  return rect.w;
}

int UISlider::height() const {
  return rect.h;
}

void UISlider::setValue(int v) {
  value = std::min(std::max(static_cast<float>(v), min_value), max_value);
}

int UISlider::thumbLeft(float v) const {
  // An empty range or a track without length has only one place for the thumb: the left end.
  // (The plain formula would divide by zero.)
  if (!(max_value > min_value)) return rect.x;
  return static_cast<int>(
      std::roundf(static_cast<float>(rect.x) +
                  (v - min_value) * static_cast<float>(rect.w - kThumb) / (max_value - min_value)));
}

float UISlider::valueAt(int p) const {
  if (rect.w <= kThumb) return min_value;
  const float v = static_cast<float>(p - rect.x - kInset) * (max_value - min_value) /
                      static_cast<float>(rect.w - kThumb) +
                  min_value;
  if (v < min_value) return min_value;
  return std::min(v, max_value);
}

bool UISlider::onPress(int px, int py) {
  pressed = true;
  const int t = thumbLeft(value);
  if (t <= px && px < t + kThumb && rect.y <= py && py < rect.y + rect.h) {
    dragging = true;
    drag_offset = px - t - kInset;
    return false;
  }
  // A press on the track jumps the thumb there at once, to a whole value; at the end already
  // there is nothing to move.
  if (px > t + kThumb) {
    if (value < max_value) {
      value = std::roundf(valueAt(px));
      return true;
    }
    return false;
  }
  if (px < t) {
    if (value > min_value) {
      value = std::roundf(valueAt(px));
      return true;
    }
    return false;
  }
  // Just right of the thumb (px == t + 10): neither on it nor on the track beyond.
  return false;
}

bool UISlider::onDrag(int px, int) {
  if (!dragging || !pressed) return false;
  value = valueAt(px - drag_offset);
  return true;
}

bool UISlider::onRelease() {
  if (!pressed) return false;
  pressed = false;
  dragging = false;
  // roundf takes halves away from zero.
  value = std::roundf(value);
  return hovered;
}

void UISlider::draw() {
  const int x = rect.x;
  const int y = rect.y;
  const int w = rect.w;
  const int h = rect.h;
  const SDL_Rect frame{x - 4, y - 4, w + 8, h + 8};
  if (pressed) {
    setColour(renderer, kAccent);
    SDL_RenderDrawRect(renderer, &frame);
  } else if (hovered) {
    setColour(renderer, kHoverGrey);
    SDL_RenderDrawRect(renderer, &frame);
  }

  if (tick_step > 0) {
    setColour(renderer, kBlack);
    const int last = static_cast<int>(max_value);
    for (int v = static_cast<int>(min_value); v <= last; v += tick_step) {
      const float offset =
          (static_cast<float>(v) - min_value) * static_cast<float>(w - kThumb) / (max_value - min_value);
      const int tx =
          static_cast<int>(std::roundf(offset + static_cast<float>(kInset) + static_cast<float>(x)));
      SDL_RenderDrawLine(renderer, tx, y + 1, tx, y + 6);
    }
  }

  const int ty = y - 2 + h / 2;
  const int left = x + kInset;
  const int right = x + w - kInset;
  setColour(renderer, kDarkGrey);
  SDL_RenderDrawLine(renderer, left, ty + 3, left, ty);
  SDL_RenderDrawLine(renderer, left, ty, right, ty);
  setColour(renderer, kWhite);
  SDL_RenderDrawLine(renderer, left + 1, ty + 4, right, ty + 4);
  SDL_RenderDrawLine(renderer, right, ty + 4, right, ty);

  const int tl = thumbLeft(value);
  const SDL_Rect thumb{tl, y, kThumb, h};
  setColour(renderer, pressed ? kAccent : kThumbFace);
  SDL_RenderFillRect(renderer, &thumb);
  setColour(renderer, kWhite);
  SDL_RenderDrawLine(renderer, tl, y + h - 1, tl, y);
  SDL_RenderDrawLine(renderer, tl, y, tl + kThumb, y);
  setColour(renderer, kDarkGrey);
  SDL_RenderDrawLine(renderer, tl + 1, y + h, tl + kThumb, y + h);
  SDL_RenderDrawLine(renderer, tl + kThumb, y + h, tl + kThumb, y);
}

}  // namespace orlvane
