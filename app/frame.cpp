// How a frame is put together: the header's widgets, the board's kept picture, and which areas of
// the window are repainted and shown.
#include "app/game_app.h"

#include <algorithm>
#include <vector>

namespace orlvane {

bool GameApp::WidgetLook::operator==(const WidgetLook& o) const {
  return SDL_RectEquals(&bounds, &o.bounds) == SDL_TRUE && state == o.state;
}

GameApp::HeaderLook GameApp::headerLook() const {
  HeaderLook look{};
  if (!time_digits || !mines_digits || !face_button || !settings_button) {
    return look;
  }
  // A bevel reaches one pixel past the button's size, a pressed face one pixel right.
  auto button = [](const BaseButton& b) { return SDL_Rect{b.x, b.y, b.width + 2, b.height + 1}; };
  look[0] = {time_digits->bounds(),
             {time_digits->value, time_digits->style, time_digits->texture != nullptr}};
  look[1] = {mines_digits->bounds(),
             {mines_digits->value, mines_digits->style, mines_digits->texture != nullptr}};
  look[2] = {button(*face_button), {face_button->face_state, face_button->pressed, 0}};
  look[3] = {button(*settings_button), {settings_button->alert, settings_button->pressed, 0}};
  return look;
}

void GameApp::drawHeader() {
  if (time_digits) time_digits->draw(renderer);
  if (mines_digits) mines_digits->draw(renderer);
  if (face_button) face_button->draw(renderer);
  if (settings_button) settings_button->draw(renderer);
}

void GameApp::paintWhole(const SDL_Rect& clip) {
  SDL_SetRenderDrawColor(renderer, 192, 192, 192, 255);
  SDL_RenderClear(renderer);
  if (game_field) {
    game_field->drawFrame(renderer);
    game_field->drawBoard(renderer, &clip);
  }
}

bool GameApp::redrawFiltered() {
  int w = 0;
  int h = 0;
  SDL_RenderGetLogicalSize(renderer, &w, &h);
  int frame_w = 0;
  int frame_h = 0;
  if (zoom_frame_ == nullptr || SDL_QueryTexture(zoom_frame_, nullptr, nullptr, &frame_w, &frame_h) != 0 ||
      frame_w != 2 * w || frame_h != 2 * h) {
    SDL_DestroyTexture(zoom_frame_);
    zoom_frame_ =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 2 * w, 2 * h);
    if (zoom_frame_ == nullptr || SDL_SetTextureScaleMode(zoom_frame_, SDL_ScaleModeLinear) != 0) {
      return false;
    }
  }
  if (SDL_SetRenderTarget(renderer, zoom_frame_) != 0) {
    return false;
  }
  // The frame at two pixels per logical pixel, exactly as the 200 step shows it.
  SDL_RenderSetScale(renderer, 2, 2);
  paintWhole(SDL_Rect{0, 0, w, h});
  drawHeader();
  SDL_SetRenderTarget(renderer, nullptr);  // brings back the window's logical size and scale
  // An odd logical size leaves half a logical pixel of the window to the background.
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, zoom_frame_, nullptr, nullptr);
  return true;
}

void GameApp::redraw() {
  ++frames_presented;
  presenter.beginFrame();
  const HeaderLook header = headerLook();
  if (zoom == 150 && redrawFiltered()) {
    if (draw_overlay) draw_overlay(renderer);
    header_shown_ = header;
    presenter.present({});
    return;
  }
  // An overlay is not part of the kept picture: such frames are painted whole.
  const bool in_window =
      use_window_pixels && !draw_overlay && presenter.mode() != WindowPresenter::Mode::Swap;
  if (in_window != keeps_in_window_) {
    board_layer_.invalidate();  // the other picture has not followed the board
    keeps_in_window_ = in_window;
  }
  std::vector<SDL_Rect> areas;
  if (in_window && keep_board_picture && game_field &&
      board_layer_.changedAreas(renderer, *game_field, areas)) {
    if (!presenter.keepsPixels()) {
      int w = 0;
      int h = 0;
      SDL_RenderGetLogicalSize(renderer, &w, &h);
      areas.assign(1, SDL_Rect{0, 0, w, h});
    }
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (!(header[i] == header_shown_[i])) {
        areas.push_back(header_shown_[i].bounds);
        areas.push_back(header[i].bounds);
      }
    }
    const std::vector<SDL_Rect> shown = BoardLayer::repaintAreas(
        renderer, *game_field, areas, board_layer_.factor(), [&](const SDL_Rect& area) {
          // The widgets draw only inside their bounds: elsewhere the clip would discard every pixel.
          if (std::any_of(header.begin(), header.end(), [&](const WidgetLook& w) {
                return SDL_HasIntersection(&area, &w.bounds) == SDL_TRUE;
              })) {
            drawHeader();
          }
        });
    header_shown_ = header;
    if (!shown.empty()) {
      presenter.present(shown);
    }
    return;
  }
  const bool kept = !in_window && keep_board_picture && !draw_overlay && game_field &&
                    board_layer_.draw(renderer, *game_field);
  if (!kept) {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    paintWhole(SDL_Rect{0, 0, w, h});
  }
  drawHeader();
  if (draw_overlay) draw_overlay(renderer);
  header_shown_ = header;
  presenter.present({});
}

}  // namespace orlvane
