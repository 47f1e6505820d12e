// A decoded picture found by bare file name in the image folders, reloadable at the other scale.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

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
  // The same pixels in a texture shared with other images (packImages), at `packed_source`:
  // drawing several images from one texture spares the renderer a switch for each. Dropped
  // whenever the image loads again.
  std::shared_ptr<SDL_Texture> packed;
  SDL_Rect packed_source{0, 0, 0, 0};

 private:
  void querySize();
};

// Searches the five image folders for `name` (and its double-scale form), preferring the scale
// asked for; sets the texture and is_double of `image`.
bool loadImageTexture(Image& image, SDL_Renderer* renderer, const std::string& name, bool want_double);

// Puts the pixels of every image that has a texture side by side into one new texture of
// `renderer`, decoded again from the file each one loaded, and points the images at it. Opaque
// images keep full alpha there, so blending them draws exactly their pixels. False, with the
// images left as they were, when the pixels or the texture cannot be had.
bool packImages(SDL_Renderer* renderer, const std::vector<Image*>& images);

}  // namespace orlvane
