// The two sound effects, decoded from the embedded table and played at the configured volume.
#pragma once

#include <SDL_mixer.h>

#include <memory>
#include <string>

namespace orlvane {

// Sole owner of one decoded mixer chunk; the chunk is null when loading failed.
struct SoundChunk {
  Mix_Chunk* chunk = nullptr;
  SoundChunk() = default;
  ~SoundChunk();
  SoundChunk(const SoundChunk&) = delete;
  SoundChunk& operator=(const SoundChunk&) = delete;
};

// Never null; a failure is logged in the audio category and leaves the chunk null.
std::unique_ptr<SoundChunk> loadSound(const std::string& path);

// Plays once on the first free channel; a missing chunk or a full mixer plays nothing.
void playSound(const SoundChunk* sound, int volume);

}  // namespace orlvane
