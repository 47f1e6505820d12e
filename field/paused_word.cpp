// The word over a paused board. The cells under it are all drawn covered (the model's looks), so a
// pause shows nothing of the position; the word says why the board does not answer.
#include "field/game_field.h"

namespace orlvane {

namespace {

constexpr int kWordPoints = 20;
constexpr int kPadding = 6;  // logical pixels between the word and its box
constexpr SDL_Color kWordColour{0, 0, 0, 0};

}  // namespace

void GameField::paintPausedWord(SDL_Renderer* renderer) {
  float scale_x = 1;
  float scale_y = 1;
  SDL_RenderGetScale(renderer, &scale_x, &scale_y);
  // Rendered at the window's own resolution: a doubled window shows the word as sharp as its cells.
  const int factor = scale_x >= 2 && scale_y >= 2 ? 2 : 1;
  if (!paused_label_ || paused_renderer_ != renderer || paused_factor_ != factor) {
    paused_label_.reset();
    paused_font_ = std::make_unique<SDLFont>("assets/arial.ttf", kWordPoints * factor);
    paused_label_ = std::make_unique<UILabel>(u"Paused", paused_font_->font, kWordColour, renderer, 0, 0, 0);
    paused_renderer_ = renderer;
    paused_factor_ = factor;
  }
  const SDL_Point first = cellCentre(1, 1);
  const SDL_Point last = cellCentre(grid_.columns, rows);
  const int cx = (first.x + last.x) / 2;
  const int cy = (first.y + last.y) / 2;
  const int w = paused_label_->width() / factor;
  const int h = paused_label_->height() / factor;
  const SDL_Rect box{cx - w / 2 - kPadding, cy - h / 2 - kPadding, w + 2 * kPadding, h + 2 * kPadding};
  SDL_SetRenderDrawColor(renderer, 224, 224, 224, 255);
  SDL_RenderFillRect(renderer, &box);
  SDL_SetRenderDrawColor(renderer, 64, 64, 64, 255);
  SDL_RenderDrawRect(renderer, &box);
  if (factor == 2) {
    paused_label_->drawHalf(cx, cy);
  } else {
    paused_label_->rect.x = cx - w / 2;
    paused_label_->rect.y = cy - h / 2;
    paused_label_->draw();
  }
}

}  // namespace orlvane
