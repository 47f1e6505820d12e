// Mouse tracking and drawing of the header's face and settings buttons.
#include "app/header_buttons.h"

namespace orlvane {

namespace {

// Grey levels for drawBevel: a raised bevel is light on its top and left edges and dark on its
// bottom and right, and a sunken one swaps them.
constexpr Uint8 kLight = 255;
constexpr Uint8 kDark = 112;
// The face images are 17 pixels square, centred as if they were 16.
constexpr int kFaceSize = 17;

// Draws nothing when the image or its texture is missing, so a button whose images are not loaded
// still draws its bevel without failing.
void copyWhole(SDL_Renderer* renderer, const std::shared_ptr<Image>& image, const SDL_Rect& target) {
  if (image != nullptr && image->texture != nullptr) {
    SDL_RenderCopy(renderer, image->texture, nullptr, &target);
  }
}

// Images that were never loaded stay null here rather than being created.
void reloadIfLoaded(const std::shared_ptr<Image>& image, SDL_Renderer* renderer, bool scale) {
  if (image != nullptr) image->reload(renderer, scale);
}

}  // namespace

// Each ring is one pixel further inside than the one before. The first colour draws the left and
// top edges, and the second draws the bottom and right edges at y+h and x+w, so the outline spans
// w+1 by h+1 pixels. For example, x=0, w=10 and two rings give top lines over 0..10 and 1..9.
void drawBevel(SDL_Renderer* renderer, int x, int y, int w, int h, bool raised, int rings) {
  const Uint8 first = raised ? kLight : kDark;
  const Uint8 second = raised ? kDark : kLight;
  SDL_SetRenderDrawColor(renderer, first, first, first, 255);
  for (int i = 0; i < rings; ++i) {
    SDL_RenderDrawLine(renderer, x + i, y + h - 1 - i, x + i, y + i);
    SDL_RenderDrawLine(renderer, x + i, y + i, x + w - i, y + i);
  }
  SDL_SetRenderDrawColor(renderer, second, second, second, 255);
  for (int i = 0; i < rings; ++i) {
    SDL_RenderDrawLine(renderer, x + 1 + i, y + h - i, x + w - i, y + h - i);
    SDL_RenderDrawLine(renderer, x + w - i, y + h - i, x + w - i, y + i);
  }
}

BaseButton::BaseButton(int x_, int y_, int width_, int height_)
    : x(x_), y(y_), width(width_), height(height_) {}

BaseButton::~BaseButton() = default;

bool BaseButton::isTracking() {
  return tracking;
}

bool BaseButton::contains(int px, int py) const {
  return x <= px && px < x + width && y <= py && py < y + height;
}

// Only a press inside the button starts tracking. Moves and the release are then followed by this
// button even outside its bounds.
bool BaseButton::mouseDown(int px, int py) {
  if (!contains(px, py)) return false;
  pressed = true;
  tracking = true;
  return true;
}

// Returns true only when the pressed look flips, which is when the caller needs to repaint. Moves
// that stay on the same side of the edge return false.
bool BaseButton::mouseMove(int px, int py) {
  if (!tracking) return false;
  const bool inside = contains(px, py);
  if (inside == pressed) return false;
  pressed = inside;
  return true;
}

// The return value says whether this button owned the press. clicked is set only for a release
// inside the bounds, so a press dragged away ends without acting.
bool BaseButton::finishPress(int px, int py, bool& clicked) {
  clicked = false;
  if (!tracking) return false;
  pressed = false;
  tracking = false;
  clicked = contains(px, py);
  return true;
}

FaceButton::FaceButton(int x_, int y_, int width_, int height_) : BaseButton(x_, y_, width_, height_) {}

FaceButton::~FaceButton() {
  releaseImages();
}

void FaceButton::draw(SDL_Renderer* renderer) {
  // A pressed button is sunken with one ring, and a button that is not pressed is raised with two.
  drawBevel(renderer, x, y, width, height, !pressed, pressed ? 1 : 2);
  std::shared_ptr<Image> face;
  if (pressed) {
    // Held down, the face smiles whatever the game is doing.
    face = smile_image;
  } else {
    switch (face_state) {
      case Normal:
        face = smile_image;
        break;
      case Lost:
        face = sad_image;
        break;
      case Pressing:
        face = shout_image;
        break;
      case Won:
        face = boss_image;
        break;
      default:
        break;
    }
  }
  // Pressed, the face moves one pixel right (not down).
  const int shift = pressed ? 1 : 0;
  // The face is centred as if it were 16 pixels wide. For example, a height of 26 gives an offset
  // of 5, so the 17-pixel image covers rows 5 to 21.
  const SDL_Rect target{x + (width - 16) / 2 + shift, y + (height - 16) / 2, kFaceSize, kFaceSize};
  copyWhole(renderer, face, target);
}

bool FaceButton::mouseUp(int px, int py, bool& clicked) {
  return finishPress(px, py, clicked);
}

void FaceButton::loadImages(SDL_Renderer* renderer) {
  smile_image = std::make_shared<Image>(renderer, "face_smile16.png", true);
  sad_image = std::make_shared<Image>(renderer, "face_sad16.png", true);
  boss_image = std::make_shared<Image>(renderer, "face_boss16.png", true);
  shout_image = std::make_shared<Image>(renderer, "face_shout16.png", true);
}

void FaceButton::releaseImages() {
  smile_image.reset();
  sad_image.reset();
  boss_image.reset();
  shout_image.reset();
}

void FaceButton::reloadImages(SDL_Renderer* renderer, bool scale) {
  reloadIfLoaded(smile_image, renderer, scale);
  reloadIfLoaded(sad_image, renderer, scale);
  reloadIfLoaded(boss_image, renderer, scale);
  reloadIfLoaded(shout_image, renderer, scale);
}

SettingsButton::SettingsButton(int x_, int y_, int width_, int height_)
    : BaseButton(x_, y_, width_, height_) {}

SettingsButton::~SettingsButton() {
  releaseImages();
}

void SettingsButton::draw(SDL_Renderer* renderer) {
  // The alert image takes precedence over the pressed look, so holding the button down does not
  // change it while alert is set.
  const std::shared_ptr<Image>& image = alert ? alert_image : pressed ? pressed_image : normal_image;
  copyWhole(renderer, image, SDL_Rect{x, y, width, height});
}

bool SettingsButton::mouseUp(int px, int py, bool& clicked) {
  return finishPress(px, py, clicked);
}

void SettingsButton::loadImages(SDL_Renderer* renderer) {
  normal_image = std::make_shared<Image>(renderer, "round_gray13.png", true);
  pressed_image = std::make_shared<Image>(renderer, "round_gray13blue.png", true);
  alert_image = std::make_shared<Image>(renderer, "round_red.png", true);
}

void SettingsButton::releaseImages() {
  normal_image.reset();
  pressed_image.reset();
  alert_image.reset();
}

void SettingsButton::reloadImages(SDL_Renderer* renderer, bool scale) {
  reloadIfLoaded(normal_image, renderer, scale);
  reloadIfLoaded(pressed_image, renderer, scale);
}

}  // namespace orlvane
