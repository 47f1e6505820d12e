// The header's seven-segment style counters: a clamped number drawn from a strip of eleven glyphs.
#pragma once

#include <SDL.h>

#include <string>

namespace orlvane {

// Strip file of a colour scheme; 3 and every unknown value share the custom strip.
const char* counterStripPath(int style);

// The colour scheme for a new game: custom densities and unknown levels share style 3.
int counterStyle(int level, int density);

class Digits {
 public:
  // Loads nothing: the strip comes with loadStrip once the renderer's scale is known.
  Digits(int x, int y, int style, int digit_count);
  ~Digits();
  Digits(const Digits&) = delete;
  Digits& operator=(const Digits&) = delete;

  // Loads the strip of the current style; true when a texture was created.
  bool loadStrip(SDL_Renderer* renderer, bool scale);
  // Replaces the strip with `path`, preferring its "@2x" variant when `scale` is set.
  bool loadStripFile(const std::string& path, SDL_Renderer* renderer, bool scale);
  // Out-of-range values show as maximum or minimum.
  void setValue(int v);
  // Reloads only when the style really changes, keeping the scale the counter already has.
  void setStyle(int new_style, SDL_Renderer* renderer);
  // The sunken frame always; the glyphs only when a strip is loaded.
  void draw(SDL_Renderer* renderer);
  // Every pixel draw reaches, frame included.
  SDL_Rect bounds() const;

  SDL_Texture* texture = nullptr;
  int maximum = 0;
  int minimum = 0;
  int digit_count = 0;
  int x = 0;
  int y = 0;
  int strip_width = 0;
  int strip_height = 0;
  int value = 0;
  int style = 0;
  bool is_double = false;

 private:
  void releaseStrip();
};

}  // namespace orlvane
