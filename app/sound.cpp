// Loading and playing the two sound effects.
#include "app/sound.h"

#include "gfx/assets.h"
#include "gfx/log.h"

namespace orlvane {

SoundChunk::~SoundChunk() {
  if (chunk != nullptr) {
    Mix_FreeChunk(chunk);
  }
}

std::unique_ptr<SoundChunk> loadSound(const std::string& path) {
  auto sound = std::make_unique<SoundChunk>();
  if (SDL_RWops* stream = openAssetStream(findAsset(resolveAssetPath(path)))) {
    sound->chunk = Mix_LoadWAV_RW(stream, 1);
  }
  if (sound->chunk == nullptr) {
    logSdlError("Failed to load sound effect! SDL_mixer Error: %s", SDL_LOG_CATEGORY_AUDIO);
  }
  return sound;
}

void playSound(const SoundChunk* sound, int volume) {
  if (sound == nullptr || sound->chunk == nullptr) {
    return;
  }
  Mix_VolumeChunk(sound->chunk, volume);
  Mix_PlayChannel(-1, sound->chunk, 0);
}

}  // namespace orlvane
