// The settings window's tickable box with a caption.
#pragma once

#include "ui/widgets.h"

namespace orlvane {

// The box and its caption together are the click target; a tick needs the press and the release
// on the widget.
class UICheckbox : public UIControl {
 public:
  UICheckbox(int id, const std::u16string& text, TTF_Font* font, SDL_Color colour, SDL_Renderer* renderer,
             int x, int y, int min_width);

  bool isHovered() const override;
  bool isActive() const override;
  bool hitTest(int px, int py) const override;
  bool onPress(int px, int py) override;
  bool onRelease() override;
  int width() const override;
  int height() const override;
  void draw() override;

  bool ticked = false;   // read and set directly by the settings dialog
  bool pressed = false;  // the left button went down on the widget and is still down
  int min_width;         // 0 or less: none
  UILabel label;         // the caption, left-aligned right of the box
};

}  // namespace orlvane
