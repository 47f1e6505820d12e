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

// The format the mixer's device is opened with, and every sound is converted to when loaded.
inline constexpr int kSoundFrequency = 44100;
inline constexpr Uint16 kSoundFormat = AUDIO_S16LSB;
inline constexpr int kSoundChannels = 2;

// The mixer's device belongs to a sound thread of its own, which opens it, plays on it and closes
// it: opening and closing block for a buffer's time or more (closing joins SDL's audio thread),
// and the main thread must never wait for that. The device is open only while a sound plays: an
// open device's thread wakes for every buffer, silence included, about 21 times a second. The sound
// thread sleeps while nothing plays.
//
// Starts the sound thread (SDL's audio must be initialised) and has it open the device once, so
// that a missing device stops the start; it is closed again at once.
void startSoundThread();
// Waits for the outcome of that first opening; on failure SDL's error text is the mixer's.
bool soundDeviceOpened();
// Ends the sound thread, dropping the sounds not yet started; the device stays as it is, for the
// shutdown to close after the sounds are freed. Does nothing when the thread is not running.
void stopSoundThread();
// Test hook: waits until the sound thread has handled every request made so far.
void waitForSoundThread();
// Whether the mixer's device is open, as the sound thread last left it.
bool soundDeviceOpen();

// Never null; a failure is logged in the audio category and leaves the chunk null. Needs no
// device: the sound is converted to the device's fixed format as the mixer itself would.
std::unique_ptr<SoundChunk> loadSound(const std::string& path);

// Asks the sound thread to play the sound once on the first free channel, at `volume`, opening the
// device for it; returns at once. A missing chunk, a device that cannot be opened (logged by the
// sound thread) or a full mixer plays nothing.
void playSound(const SoundChunk* sound, int volume);

}  // namespace orlvane
