// The field's images: loading at either scale, reloading, and packing them into one texture.
#include "field/game_field.h"

#include <cassert>
#include <cstdio>

namespace orlvane {

std::uint64_t GameField::nextImagesVersion() {
  // One counter serves every field, so no two fields share a version. It starts at 1, so the
  // initial packed_version_ of 0 never matches and the first packBoardImages call packs.
  static std::uint64_t last = 0;  // images are loaded on the main thread only
  return ++last;
}

std::unique_ptr<Image> loadFieldImage(SDL_Renderer* renderer, const char* name, bool want_double) {
  if (renderer == nullptr) {
    return nullptr;
  }
  return std::make_unique<Image>(renderer, name, want_double);
}

void reloadFieldImage(const std::unique_ptr<Image>& image, SDL_Renderer* renderer, bool want_double) {
  if (image) {
    image->reload(renderer, want_double);
  }
}

void drawFieldImage(SDL_Renderer* renderer, const std::unique_ptr<Image>& image, const SDL_Rect& dst) {
  if (renderer == nullptr || !image) {
    return;
  }
  // The packed texture with the image's source rectangle is preferred; otherwise the image's whole
  // texture is used.
  if (image->packed) {
    SDL_RenderCopy(renderer, image->packed.get(), &image->packed_source, &dst);
  } else if (image->texture != nullptr) {
    SDL_RenderCopy(renderer, image->texture, nullptr, &dst);
  }
}

void loadDigitImages(GameField& field, SDL_Renderer* renderer, int count, bool want_double) {
  // digit_images has 8 slots, and element k - 1 receives digit k. Slots above `count` are left as
  // they were.
  assert(count >= 0 && count <= static_cast<int>(field.digit_images.size()));
  for (int k = 1; k <= count; ++k) {
    char name[24];  // room for any int, so no build's truncation check can object
    std::snprintf(name, sizeof name, "digit%d.png", k);
    field.digit_images[static_cast<std::size_t>(k - 1)] = loadFieldImage(renderer, name, want_double);
  }
}

void GameField::loadBoardImages(SDL_Renderer* renderer, bool highlight) {
  const BoardGeometry::Images& own = geometry_.images;
  *own.blast = loadFieldImage(renderer, own.blast_file, true);
  *own.opened = loadFieldImage(renderer, own.opened_file, true);
  loadDigitImages(*this, renderer, own.digit_count, true);
  // The closed-cell images are the board's own choice, made after the opened background and the
  // digits.
  loadClosedCellImage(renderer, highlight);
  for (int i = 0; i < own.edge_count; ++i) {
    const BoardGeometry::Edge& edge = own.edges[static_cast<std::size_t>(i)];
    *edge.image = loadFieldImage(renderer, edge.file, true);
  }
}

void GameField::releaseBoardImages() {
  const BoardGeometry::Images& own = geometry_.images;
  for (std::unique_ptr<Image>* image : {own.blast, own.opened, own.closed, own.closed_safe}) {
    // closed_safe is null on a board without safe marks, hence the check.
    if (image != nullptr) image->reset();
  }
  for (int i = 0; i < own.edge_count; ++i) {
    own.edges[static_cast<std::size_t>(i)].image->reset();
  }
}

void GameField::reloadBoardImages(SDL_Renderer* renderer, bool scale2x) {
  // The new version is set first, so the next packBoardImages call repacks even on the same
  // renderer.
  images_version = nextImagesVersion();
  const BoardGeometry::Images& own = geometry_.images;
  reloadFieldImage(bomb_image, renderer, scale2x);
  reloadFieldImage(flag_image, renderer, scale2x);
  reloadFieldImage(qmark_image, renderer, scale2x);
  reloadFieldImage(error_image, renderer, scale2x);
  reloadFieldImage(*own.blast, renderer, scale2x);
  reloadFieldImage(*own.opened, renderer, scale2x);
  // All eight digit slots are emptied and only the first digit_count are created again, so no slot
  // keeps a digit at the old scale.
  for (auto& digit : digit_images) {
    digit.reset();
  }
  loadDigitImages(*this, renderer, own.digit_count, scale2x);
  reloadFieldImage(*own.closed, renderer, scale2x);
  if (own.closed_safe != nullptr) {
    reloadFieldImage(*own.closed_safe, renderer, scale2x);
  }
  for (int i = 0; i < own.edge_count; ++i) {
    reloadFieldImage(*own.edges[static_cast<std::size_t>(i)].image, renderer, scale2x);
  }
}

bool GameField::pack_images_on_software = false;

std::vector<Image*> GameField::boardImages() const {
  std::vector<Image*> images;
  auto add = [&images](const std::unique_ptr<Image>& image) {
    // Unloaded images are skipped. The order is the four shared images, the digits, the board's
    // own images, then the outline pieces.
    if (image) images.push_back(image.get());
  };
  for (const std::unique_ptr<Image>* shared : {&bomb_image, &error_image, &flag_image, &qmark_image}) {
    add(*shared);
  }
  for (const auto& digit : digit_images) {
    add(digit);
  }
  const BoardGeometry::Images& own = geometry_.images;
  for (const std::unique_ptr<Image>* image : {own.blast, own.opened, own.closed, own.closed_safe}) {
    if (image != nullptr) add(*image);
  }
  for (int i = 0; i < own.edge_count; ++i) {
    add(*own.edges[static_cast<std::size_t>(i)].image);
  }
  return images;
}

void GameField::packBoardImages(SDL_Renderer* renderer) {
  if (renderer == nullptr || (packed_version_ == images_version && packed_renderer_ == renderer)) {
    return;
  }
  // The version and renderer are recorded before the checks below. A software renderer or a failed
  // pack is therefore not retried every frame, only after a reload or a change of renderer.
  packed_version_ = images_version;
  packed_renderer_ = renderer;
  SDL_RendererInfo info;
  // When the renderer's info cannot be read, or it is the software renderer without the test hook,
  // the images stay unpacked and are drawn from their own textures.
  if (SDL_GetRendererInfo(renderer, &info) != 0 ||
      ((info.flags & SDL_RENDERER_SOFTWARE) != 0 && !pack_images_on_software)) {
    return;
  }
  if (!packImages(renderer, boardImages())) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Board images not packed: %s\n", SDL_GetError());
  }
}

const std::unique_ptr<Image>& GameField::digitImage(int n) const {
  // A static empty pointer lets the reference stay valid for 0 and for numbers past the eight
  // slots; drawFieldImage draws nothing for it.
  static const std::unique_ptr<Image> none;
  if (n < 1 || n > static_cast<int>(digit_images.size())) {
    return none;
  }
  return digit_images[static_cast<std::size_t>(n - 1)];
}

}  // namespace orlvane
