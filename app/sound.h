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

// The mixer's device is open only while it is needed: an open device's thread wakes for every
// buffer it plays, silence included, about 21 times a second. It is opened at start-up (to load
// the sounds, and so that a missing device stops the start), closed once nothing plays, and opened
// again to play a sound. True when the device is open (it was, or it opened now).
bool openSoundDevice();
bool soundDeviceOpen();
// Closes the device when it is open and no channel plays.
void closeSoundDeviceIfSilent();
// The event type pushed (from the mixer's thread) whenever a channel finishes, so that the main
// thread wakes up and can close the device; 0 pushes nothing.
void setSoundFinishedEvent(Uint32 event_type);

// Never null; a failure is logged in the audio category and leaves the chunk null. The device
// must be open: the mixer converts the sound to the device's format as it loads it.
std::unique_ptr<SoundChunk> loadSound(const std::string& path);

// Plays once on the first free channel, opening the device for it; a missing chunk, a device
// that cannot be opened or a full mixer plays nothing.
void playSound(const SoundChunk* sound, int volume);

}  // namespace orlvane
