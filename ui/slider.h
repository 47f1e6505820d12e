// The settings window's horizontal slider over a whole-number range, with tick marks and a thumb.
#pragma once

#include "ui/widgets.h"

namespace orlvane {

// Always 24 pixels high. The thumb is 10 wide and the track runs 5 pixels in from either end.
// The value is whole after every press and release and fractional only while dragging.
class UISlider : public UIControl {
 public:
  UISlider(int id, int min, int max, SDL_Renderer* renderer, int x, int y, int w);

  bool isHovered() const override;
  bool isActive() const override;
  bool hitTest(int px, int py) const override;
  bool onPress(int px, int py) override;
  bool onRelease() override;
  bool onDrag(int px, int py) override;
  int width() const override;
  int height() const override;
  void draw() override;

  // Clamped into [min_value, max_value].
  void setValue(int v);
  // The thumb's left edge for a value.
  int thumbLeft(float v) const;
  // The value under pointer column p, clamped to the range.
  float valueAt(int p) const;

  float min_value;
  float max_value;
  bool pressed = false;
  bool dragging = false;  // the press hit the thumb, so motion moves it
  int drag_offset = 0;    // pointer x minus the thumb's centre at the press
  int tick_step = 0;      // value units between tick marks; 0 draws none
  float value;            // read directly by the settings dialog
};

}  // namespace orlvane
