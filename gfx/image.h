// A decoded picture found by bare file name in the image folders, reloadable at the other scale.
#pragma once

#include <SDL.h>

#include <string>

namespace orlvane {

class Image {
 public:
  // Always yields an Image; without a texture when no folder holds the name (logged).
  Image(SDL_Renderer* renderer, const std::string& name, bool want_double);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Brings the image to the wanted scale; keeps the very same texture when it already matches.
  void reload(SDL_Renderer* renderer, bool want_double);

  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  bool is_double = false;  // the loaded file is the "@2x" variant of `name`
  std::string name;        // the bare single-size name asked for ("bomb.png")

 private:
  void querySize();
};

// Searches the five image folders for `name` (and its double-scale form), preferring the scale
// asked for; sets the texture and is_double of `image`.
bool loadImageTexture(Image& image, SDL_Renderer* renderer, const std::string& name, bool want_double);

}  // namespace orlvane
