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

// What the player is told, once a run, when the sound device cannot be opened; the game goes on
// without sound.
inline constexpr const char* kNoSoundMessage = "No sound device was found; Orlvane plays without sound.";

// The mixer's device belongs to a sound thread of its own, which opens it, plays on it and closes
// it: opening and closing block for a buffer's time or more (closing joins SDL's audio thread),
// and the main thread must never wait for that. The device is open only while a sound plays: an
// open device's thread wakes for every buffer, silence included, about 21 times a second. The sound
// thread sleeps while nothing plays. SDL's audio is started by the sound thread too, with the
// device, so that a machine without any audio driver starts the game all the same.
//
// Starts the sound thread. With `open_device_now` it opens the device once at once (and closes it
// again), so that a missing device is known, and said, at start-up rather than at the first sound.
void startSoundThread(bool open_device_now);
// Waits for the outcome of that first opening (true when none was asked for); on failure SDL's
// error text is the mixer's.
bool soundDeviceOpened();
// Ends the sound thread, dropping the sounds not yet started; the device stays as it is, for the
// shutdown to close after the sounds are freed. Does nothing when the thread is not running.
void stopSoundThread();
// Test hook: waits until the sound thread has handled every request made so far.
void waitForSoundThread();
// Whether the mixer's device is open, as the sound thread last left it.
bool soundDeviceOpen();

// The first time in a run that the device could not be opened (at start-up or for a sound), the
// sound thread leaves a notice for the main thread, and wakes it with an event of this type (0:
// none; SDL_RegisterEvents gives one). Later failures leave none.
void setSoundNoticeEvent(Uint32 type);
// True once for that notice, with SDL's reason for the failure in `reason`.
bool takeNoSoundNotice(std::string& reason);
// A device that could not be opened is tried again by the first sound after this many
// milliseconds: a headset plugged in later is used, and a game that ends every second does not
// try the missing device every second.
inline constexpr Uint32 kSoundRetryMs = 5000;
// Test hook: how long after a failed opening the device is not tried again (kSoundRetryMs by
// default; startSoundThread puts the default back).
void setSoundRetryDelayForTesting(Uint32 ms);

// Never null; a failure is logged in the audio category and leaves the chunk null. Needs no
// device: the sound is converted to the device's fixed format as the mixer itself would.
std::unique_ptr<SoundChunk> loadSound(const std::string& path);

// Asks the sound thread to play the sound once on the first free channel, at `volume`, opening the
// device for it; returns at once. A missing chunk, a volume of 0 (the device is not opened for
// it), a device that cannot be opened or a full mixer plays nothing.
void playSound(const SoundChunk* sound, int volume);

}  // namespace orlvane
