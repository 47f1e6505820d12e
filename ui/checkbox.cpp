// Clicks and drawing of the check box.
#include "ui/checkbox.h"

#include <algorithm>

namespace orlvane {

namespace {

constexpr int kBox = 16;
constexpr int kCaptionLeft = 24;  // the box and the gap before the caption

// The focus frame's colours: accent while pressed, grey while hovered.
constexpr SDL_Color kAccent{192, 95, 56, 255};
constexpr SDL_Color kHoverGrey{128, 128, 128, 255};
constexpr SDL_Color kBlack{0, 0, 0, 255};

void outline(SDL_Renderer* renderer, SDL_Color colour, const SDL_Rect& rect) {
  SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, 255);
  SDL_RenderDrawRect(renderer, &rect);
}

}  // namespace

UICheckbox::UICheckbox(int id_, const std::u16string& text, TTF_Font* font, SDL_Color colour,
                       SDL_Renderer* renderer_, int x, int y, int min_width_)
    : UIControl(id_, renderer_, x, y),
      min_width(min_width_),
      label(text, font, colour, renderer_, 0, 0, min_width_ - kCaptionLeft) {
  // The click target is the caption's width plus the 24 pixels for the box and gap, and at least
  // as tall as the 16-pixel box; a positive min_width can widen it. For example, a 100×12 caption
  // gives a 124×16 target with the caption 2 pixels down.
  rect.w = label.width() + kCaptionLeft;
  rect.h = std::max(label.height(), kBox);
  if (rect.w < min_width && min_width > 0) rect.w = min_width;
  label.rect.x = x + kCaptionLeft;
  label.rect.y = y + (rect.h - label.height()) / 2;
}

bool UICheckbox::isHovered() const {
  return hovered;
}

bool UICheckbox::isActive() const {
  return visible;
}

bool UICheckbox::hitTest(int px, int py) const {
  return inside(px, py);
}

// A press only arms the widget; the tick changes on the release.
bool UICheckbox::onPress(int, int) {
  pressed = true;
  return false;
}

// Returns true only when the tick actually toggled.
bool UICheckbox::onRelease() {
  if (!pressed) return false;
  pressed = false;
  // Released after the pointer left: the press is abandoned.
  if (!hovered) return false;
  ticked = !ticked;
  return true;
}

int UICheckbox::width() const {
  return rect.w;
}

int UICheckbox::height() const {
  return rect.h;
}

void UICheckbox::draw() {
  label.draw();
  // The focus frame sits 4 pixels outside the target on every side.
  const SDL_Rect frame{rect.x - 4, rect.y - 4, rect.w + 8, rect.h + 8};
  if (pressed) {
    outline(renderer, kAccent, frame);
  } else if (hovered) {
    outline(renderer, kHoverGrey, frame);
  }
  const SDL_Color box_colour = pressed ? kAccent : kBlack;
  // The box is centred vertically: if rect.h is 20, it starts 2 pixels down.
  const SDL_Rect box{rect.x, rect.y + (rect.h - kBox) / 2, kBox, kBox};
  outline(renderer, box_colour, box);
  if (ticked) {
    // 3 + 10 + 3 = 16, so the tick leaves an equal 3-pixel margin inside the box.
    const SDL_Rect tick{box.x + 3, box.y + 3, 10, 10};
    SDL_SetRenderDrawColor(renderer, box_colour.r, box_colour.g, box_colour.b, 255);
    SDL_RenderFillRect(renderer, &tick);
  }
}

}  // namespace orlvane
