// Loading and playing the two sound effects, with the mixer's device open only while needed.
#include "app/sound.h"

#include "gfx/assets.h"
#include "gfx/log.h"

#include <atomic>

namespace orlvane {

namespace {

std::atomic<Uint32> finished_event_type{0};

// Runs on the mixer's thread, with the device locked: it may only wake the main thread.
void SDLCALL onChannelFinished(int channel) {
  (void)channel;
  if (const Uint32 type = finished_event_type.load(); type != 0) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
  }
}

}  // namespace

SoundChunk::~SoundChunk() {
  if (chunk != nullptr) {
    Mix_FreeChunk(chunk);
  }
}

bool soundDeviceOpen() {
  return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
}

bool openSoundDevice() {
  if (soundDeviceOpen()) {
    return true;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) < 0) {
    return false;
  }
  Mix_ChannelFinished(onChannelFinished);
  return true;
}

void closeSoundDeviceIfSilent() {
  if (soundDeviceOpen() && Mix_Playing(-1) == 0) {
    Mix_CloseAudio();
  }
}

void setSoundFinishedEvent(Uint32 event_type) {
  finished_event_type.store(event_type);
}

std::unique_ptr<SoundChunk> loadSound(const std::string& path) {
  auto sound = std::make_unique<SoundChunk>();
  if (SDL_RWops* stream = openAssetStream(findAsset(resolveAssetPath(path)))) {
    sound->chunk = Mix_LoadWAV_RW(stream, 1);
  }
  // The mixer converts into a buffer sized for the conversion's widest stage, several times the
  // sound it keeps; only the sound is kept.
  if (sound->chunk != nullptr && sound->chunk->allocated != 0 && sound->chunk->alen > 0) {
    if (void* fitted = SDL_realloc(sound->chunk->abuf, sound->chunk->alen)) {
      sound->chunk->abuf = static_cast<Uint8*>(fitted);
    }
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
  if (!openSoundDevice()) {
    logSdlError("Could not open the audio device to play a sound: %s", SDL_LOG_CATEGORY_AUDIO);
    return;
  }
  Mix_PlayChannel(-1, sound->chunk, 0);
}

}  // namespace orlvane
