// The face and settings buttons of the main window's header, and the bevel the face sits in.
#pragma once

#include "field/field_types.h"
#include "gfx/image.h"

#include <SDL.h>

#include <memory>

namespace orlvane {

// Raised: white left and top, grey bottom and right; sunken the other way round. Covers x..x+w
// and y..y+h, one pixel more than the rectangle each way.
void drawBevel(SDL_Renderer* renderer, int x, int y, int w, int h, bool raised, int rings);

// Tracks one left-button press; the application decides what a click means.
class BaseButton {
 public:
  BaseButton(int x, int y, int width, int height);
  virtual ~BaseButton();
  BaseButton(const BaseButton&) = delete;
  BaseButton& operator=(const BaseButton&) = delete;

  virtual void draw(SDL_Renderer* renderer) = 0;
  virtual bool isTracking();
  // True when the press landed on the button, which then tracks it.
  virtual bool mouseDown(int px, int py);
  // True when the button was tracking; `clicked` tells whether the release was on it.
  virtual bool mouseUp(int px, int py, bool& clicked) = 0;
  // True only when the pressed look changed, so the caller knows to redraw.
  virtual bool mouseMove(int px, int py);
  virtual void loadImages(SDL_Renderer* renderer) = 0;
  virtual void releaseImages() = 0;

  bool contains(int px, int py) const;

  bool pressed = false;
  bool tracking = false;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

 protected:
  // The release logic both buttons use for mouseUp.
  bool finishPress(int px, int py, bool& clicked);
};

class FaceButton : public BaseButton {
 public:
  FaceButton(int x, int y, int width, int height);
  ~FaceButton() override;

  void draw(SDL_Renderer* renderer) override;
  bool mouseUp(int px, int py, bool& clicked) override;
  void loadImages(SDL_Renderer* renderer) override;
  void releaseImages() override;
  // Brings all four faces to the window's scale.
  void reloadImages(SDL_Renderer* renderer, bool scale);

  std::shared_ptr<Image> smile_image;
  std::shared_ptr<Image> sad_image;
  std::shared_ptr<Image> boss_image;
  std::shared_ptr<Image> shout_image;
  int face_state = Normal;
};

class SettingsButton : public BaseButton {
 public:
  SettingsButton(int x, int y, int width, int height);
  ~SettingsButton() override;

  void draw(SDL_Renderer* renderer) override;
  bool mouseUp(int px, int py, bool& clicked) override;
  void loadImages(SDL_Renderer* renderer) override;
  void releaseImages() override;
  // Brings the grey images to the window's scale; the red one keeps its first (double) load.
  void reloadImages(SDL_Renderer* renderer, bool scale);

  bool alert = false;
  std::shared_ptr<Image> normal_image;
  std::shared_ptr<Image> pressed_image;
  std::shared_ptr<Image> alert_image;
};

}  // namespace orlvane
