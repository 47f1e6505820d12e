// The captions of the square board's row and column mine counts, rendered once and kept.
#include "field/line_counts.h"

namespace orlvane {

namespace {

constexpr int kCaptionPoints = 16;
constexpr SDL_Color kNegativeColumn{192, 0, 0, 0};  // stored with alpha 0, drawn opaque
constexpr SDL_Color kBlack{0, 0, 0, 0};

}  // namespace

UILabel* LineCountCaptions::caption(SDL_Renderer* renderer, int value, bool red) {
  if (renderer != captions_renderer) {
    captions.clear();
    captions_renderer = renderer;
  }
  if (!font) {
    font = std::make_unique<SDLFont>("assets/nasalization-free.otf", kCaptionPoints);
  }
  if (font->font == nullptr) {
    return nullptr;
  }
  std::unique_ptr<UILabel>& label = captions[{value, red}];
  if (!label) {
    char text[20];
    formatText(text, sizeof text, " %d ", value);
    label =
        std::make_unique<UILabel>(widen(text), font->font, red ? kNegativeColumn : kBlack, renderer, 0, 0, 0);
  }
  return label.get();
}

void LineCountCaptions::draw(SDL_Renderer* renderer, int value, bool red, int cx, int cy) {
  if (UILabel* label = caption(renderer, value, red)) {
    label->drawHalf(cx, cy);
  }
}

SDL_Rect LineCountCaptions::area(SDL_Renderer* renderer, int value, bool red, int cx, int cy) {
  const UILabel* label = caption(renderer, value, red);
  if (label == nullptr || label->texture == nullptr) {
    return SDL_Rect{0, 0, 0, 0};
  }
  // As UILabel::drawHalf places it: even sizes halved, centred with the quarter rounded up.
  const int w = label->text_width & ~1;
  const int h = label->rect.h & ~1;
  return SDL_Rect{cx - (label->text_width + 3) / 4, cy - (label->rect.h + 3) / 4, w / 2, h / 2};
}

}  // namespace orlvane
