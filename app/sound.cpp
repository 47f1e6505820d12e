// Loading the two sound effects, and the sound thread that opens, plays on and closes the device.
#include "app/sound.h"

#include "gfx/assets.h"
#include "gfx/log.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

namespace orlvane {

namespace {

// A sound to start; a null chunk opens the device only, for the start-up's check.
struct PlayRequest {
  Mix_Chunk* chunk = nullptr;
  int volume = 0;
};

// Everything the main thread, the sound thread and the mixer's callback share, under `mutex`.
// No mixer call is made with the mutex held: the mixer's callback takes it with the device locked.
struct SoundThreadState {
  std::mutex mutex;
  std::condition_variable wake;  // the sound thread: a request, a stop, or a channel finished
  std::condition_variable idle;  // waiters: the sound thread finished what it was given
  std::deque<PlayRequest> requests;
  bool busy = false;
  bool stop = false;
  bool channel_finished = false;
  bool device_open = false;  // as the sound thread last left it
  bool open_asked = false;   // startSoundThread asked for the first opening
  bool open_answered = false;
  bool open_ok = false;
  std::string open_error;
  // The last opening failed, at `failed_at` (SDL ticks): the device is not tried again before
  // `retry_ms` have passed.
  bool open_failed = false;
  Uint32 failed_at = 0;
  Uint32 retry_ms = kSoundRetryMs;
  // The player is told once a run: `told` from the first failure on, `notice` until the main
  // thread has taken it, with SDL's reason, and woken by an event of `notice_event`.
  bool told = false;
  bool notice = false;
  std::string notice_reason;
  Uint32 notice_event = 0;
  // SDL's own thread, not a std::thread: SDL frees what it keeps for a thread (its error text)
  // only for threads it made.
  SDL_Thread* thread = nullptr;
};

SoundThreadState state;

// Runs on SDL's audio thread (or wherever a channel is halted), with the device locked.
void SDLCALL onChannelFinished(int /*channel*/) {
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.channel_finished = true;
  }
  state.wake.notify_one();
}

bool deviceOpenNow() {
  return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
}

void noteDevice() {
  const bool open = deviceOpenNow();
  const std::lock_guard<std::mutex> lock(state.mutex);
  state.device_open = open;
}

// Notes a failed opening; the first of the run leaves the notice for the main thread and wakes it.
void noteFailedOpening(const std::string& reason) {
  Uint32 wake = 0;
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.open_failed = true;
    state.failed_at = SDL_GetTicks();
    if (!state.told) {
      state.told = true;
      state.notice = true;
      state.notice_reason = reason;
      wake = state.notice_event;
    }
  }
  if (wake != 0) {
    SDL_Event event{};
    event.type = wake;
    SDL_PushEvent(&event);
  }
}

// False, with the reason, when the device cannot be opened, or failed a moment ago.
bool openDevice(std::string& reason) {
  if (deviceOpenNow()) {
    return true;
  }
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (state.open_failed && !SDL_TICKS_PASSED(SDL_GetTicks(), state.failed_at + state.retry_ms)) {
      reason = state.notice_reason;
      return false;
    }
  }
  // SDL's audio starts here with the device; when the device then fails it is stopped again, so
  // that the next attempt looks for the drivers afresh and finds a sound server started later.
  // (The main thread starts and stops no part of SDL while this thread runs.)
  const bool audio_started_here = SDL_WasInit(SDL_INIT_AUDIO) == 0;
  // No format changes allowed: the sounds were converted to this one when they were loaded, and
  // SDL converts for a device that plays another.
  if ((audio_started_here && SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) ||
      Mix_OpenAudioDevice(kSoundFrequency, kSoundFormat, kSoundChannels, 2048, nullptr, 0) < 0) {
    reason = SDL_GetError();
    if (audio_started_here && SDL_WasInit(SDL_INIT_AUDIO) != 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    noteFailedOpening(reason);
    return false;
  }
  Mix_ChannelFinished(onChannelFinished);
  noteDevice();
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.open_failed = false;
  }
  return true;
}

void closeDeviceIfSilent() {
  if (deviceOpenNow() && Mix_Playing(-1) == 0) {
    Mix_CloseAudio();
    noteDevice();
  }
}

void play(const PlayRequest& request) {
  std::string error;
  if (request.chunk == nullptr) {
    const bool ok = openDevice(error);
    {
      const std::lock_guard<std::mutex> lock(state.mutex);
      state.open_answered = true;
      state.open_ok = ok;
      state.open_error = error;
    }
    state.idle.notify_all();
    return;
  }
  if (!openDevice(error)) {
    return;  // the player was told at the first failure
  }
  Mix_VolumeChunk(request.chunk, request.volume);
  Mix_PlayChannel(-1, request.chunk, 0);
}

int SDLCALL soundThread(void* /*unused*/) {
  std::unique_lock<std::mutex> lock(state.mutex);
  for (;;) {
    state.wake.wait(lock, [] { return state.stop || !state.requests.empty() || state.channel_finished; });
    if (state.stop) {
      return 0;
    }
    state.busy = true;
    if (!state.requests.empty()) {
      const PlayRequest request = state.requests.front();
      state.requests.pop_front();
      lock.unlock();
      play(request);
      lock.lock();
    }
    // Nothing left to start: the device goes as soon as it falls silent (checked again at every
    // channel's end, and after a start-up check or a sound that did not start).
    if (state.requests.empty()) {
      state.channel_finished = false;
      lock.unlock();
      closeDeviceIfSilent();
      lock.lock();
    }
    state.busy = false;
    if (state.requests.empty() && !state.channel_finished) {
      state.idle.notify_all();
    }
  }
}

void request(const PlayRequest& r) {
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.requests.push_back(r);
  }
  state.wake.notify_one();
}

}  // namespace

SoundChunk::~SoundChunk() {
  if (chunk != nullptr) {
    Mix_FreeChunk(chunk);
  }
}

bool soundDeviceOpen() {
  const std::lock_guard<std::mutex> lock(state.mutex);
  return state.thread != nullptr ? state.device_open : deviceOpenNow();
}

void startSoundThread(bool open_device_now) {
  if (state.thread != nullptr) {
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.requests.clear();
    state.stop = false;
    state.busy = false;
    state.channel_finished = false;
    state.device_open = deviceOpenNow();  // as an earlier run's shutdown left it
    state.open_asked = false;
    state.open_answered = false;
    state.open_failed = false;
    state.retry_ms = kSoundRetryMs;
    state.told = false;
    state.notice = false;
    state.notice_reason.clear();
    state.notice_event = 0;
  }
  state.thread = SDL_CreateThread(soundThread, "sound", nullptr);
  if (state.thread != nullptr && open_device_now) {
    {
      const std::lock_guard<std::mutex> lock(state.mutex);
      state.open_asked = true;
    }
    request(PlayRequest{});
  }
}

bool soundDeviceOpened() {
  std::unique_lock<std::mutex> lock(state.mutex);
  if (state.thread == nullptr) {
    SDL_SetError("The sound thread is not running");
    return false;
  }
  if (!state.open_asked) {
    return true;
  }
  state.idle.wait(lock, [] { return state.open_answered; });
  if (!state.open_ok) {
    SDL_SetError("%s", state.open_error.c_str());  // SDL's error text belongs to each thread
  }
  return state.open_ok;
}

void stopSoundThread() {
  if (state.thread == nullptr) {
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.requests.clear();
    state.stop = true;
  }
  state.wake.notify_one();
  SDL_WaitThread(state.thread, nullptr);
  state.thread = nullptr;
}

void setSoundNoticeEvent(Uint32 type) {
  const std::lock_guard<std::mutex> lock(state.mutex);
  state.notice_event = type;
}

bool takeNoSoundNotice(std::string& reason) {
  const std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.notice) {
    return false;
  }
  state.notice = false;
  reason = state.notice_reason;
  return true;
}

void setSoundRetryDelayForTesting(Uint32 ms) {
  const std::lock_guard<std::mutex> lock(state.mutex);
  state.retry_ms = ms;
}

void waitForSoundThread() {
  std::unique_lock<std::mutex> lock(state.mutex);
  state.idle.wait(lock, [] {
    return state.thread == nullptr || (!state.busy && state.requests.empty() && !state.channel_finished);
  });
}

std::unique_ptr<SoundChunk> loadSound(const std::string& path) {
  auto sound = std::make_unique<SoundChunk>();
  SDL_AudioSpec wav_format{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  SDL_RWops* stream = openAssetStream(findAsset(resolveAssetPath(path)));
  if (stream != nullptr && SDL_LoadWAV_RW(stream, 1, &wav_format, &samples, &length) != nullptr) {
    // The mixer's own steps for a WAV file, into the device's fixed format, so that the samples
    // are what it would have made; only the converted samples are kept, not the conversion's
    // buffer sized for its widest stage.
    SDL_AudioCVT cvt{};
    const Uint32 frame = (SDL_AUDIO_BITSIZE(wav_format.format) / 8) * wav_format.channels;
    if (SDL_BuildAudioCVT(&cvt, wav_format.format, wav_format.channels, wav_format.freq, kSoundFormat,
                          kSoundChannels, kSoundFrequency) >= 0 &&
        frame > 0) {
      cvt.len = static_cast<int>(length - length % frame);
      cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(cvt.len) * cvt.len_mult));
      if (cvt.buf != nullptr) {
        std::memcpy(cvt.buf, samples, static_cast<std::size_t>(cvt.len));
        auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
        if (chunk != nullptr && SDL_ConvertAudio(&cvt) == 0 && cvt.len_cvt > 0) {
          void* fitted = SDL_realloc(cvt.buf, static_cast<std::size_t>(cvt.len_cvt));
          chunk->allocated = 1;
          chunk->abuf = static_cast<Uint8*>(fitted != nullptr ? fitted : cvt.buf);
          chunk->alen = static_cast<Uint32>(cvt.len_cvt);
          chunk->volume = MIX_MAX_VOLUME;
          sound->chunk = chunk;
        } else {
          SDL_free(chunk);
          SDL_free(cvt.buf);
        }
      }
    }
    SDL_FreeWAV(samples);
  }
  if (sound->chunk == nullptr) {
    logSdlError("Failed to load sound effect! SDL_mixer Error: %s", SDL_LOG_CATEGORY_AUDIO);
  }
  return sound;
}

void playSound(const SoundChunk* sound, int volume) {
  if (sound == nullptr || sound->chunk == nullptr || volume <= 0) {
    return;
  }
  request(PlayRequest{sound->chunk, volume});
}

}  // namespace orlvane
