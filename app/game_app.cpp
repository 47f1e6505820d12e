// Start-up, the event loop and shutdown.
#include "app/game_app.h"

#include "app/display_scale.h"
#include "app/message_box.h"
#include "app/platform.h"
#include "app/renderer_choice.h"
#include "app/x_errors.h"
#include "field/hex_field.h"
#include "field/square_field.h"
#include "gfx/assets.h"
#include "gfx/log.h"
#include "settings/options.h"
#include "settings/records.h"
#include "settings/replay_folder.h"

#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace orlvane {

bool noDisplayFound(const char* current, const char* requested) {
  if (current == nullptr ||
      (SDL_strcasecmp(current, "offscreen") != 0 && SDL_strcasecmp(current, "dummy") != 0)) {
    return false;
  }
  // Tests and tools choose these drivers on purpose; only a fallback means there is no screen.
  const std::string wanted = requested != nullptr ? requested : "";
  std::size_t start = 0;
  while (start <= wanted.size()) {
    const std::size_t end = std::min(wanted.find(',', start), wanted.size());
    if (SDL_strcasecmp(wanted.substr(start, end - start).c_str(), current) == 0) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

namespace {

// The desktop entry's name, so that desktops tie the window (and its icon and launcher) to it.
constexpr const char* kAppId = "games.orlvane.Orlvane";

// Whether the renderer SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) will pick draws
// with OpenGL (or OpenGL ES): such a renderer needs an OpenGL window, and SDL destroys and makes
// again a window that was not created as one, which costs start-up time and a second map.
bool acceleratedRendererUsesOpenGl() {
  const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const int drivers = SDL_GetNumRenderDrivers();
  for (int i = 0; i < drivers; ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) != 0 || info.name == nullptr) {
      continue;
    }
    const bool chosen = hint != nullptr && *hint != '\0' ? SDL_strcasecmp(hint, info.name) == 0
                                                         : (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    if (chosen) {
      return std::strncmp(info.name, "opengl", 6) == 0;
    }
  }
  return false;
}

}  // namespace

GameApp::~GameApp() {
  cleanup();
}

bool GameApp::init(bool hex, bool scale, int logical_width, int logical_height, bool blue) {
  cleaned_up_ = false;
  installXErrorHandler();  // before SDL opens its displays, so that SDL keeps it to the end
  startup_failure_text.clear();
  // SDL reads the window's X11 class and Wayland app_id from these when it starts; a player's own
  // choice stays.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
  // SDL's audio is started by the sound thread, with the device: a machine without a sound device
  // or driver plays the game silently.
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0) {
    logSdlError("SDL could not initialize! SDL Error: %s");
    running = false;
    return false;
  }
  // Without a display SDL falls back to drawing nowhere, and the game would wait for a player
  // who can never see it.
  if (noDisplayFound(SDL_GetCurrentVideoDriver(), SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", kNoDisplayMessage);
    running = false;
    return false;
  }
  // With click-to-focus the press that activates a window comes with its focus, and SDL drops such
  // a press unless told otherwise: players expect that first click to act, on either window.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (!SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0")) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Linear texture filtering not enabled!");
  }
  // The window is made hidden, sized for a display of 96 dpi: the display's own scale is known
  // once there is a window (on X11 and Wayland only a window can tell), and where it differs the
  // window is sized again, and centred, before it first shows.
  const SDL_Point logical{logical_width, logical_height};
  GameSettings asked = settings;
  asked.scale = scale;
  SDL_Rect usable{};
  const bool known = fit_to_display && usableBounds(nullptr, usable);
  const WindowPlacement first = placeWindow(logical, zoomCeiling(asked), known ? &usable : nullptr);
  const int x = first.at_corner ? usable.x : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
  const int y = first.at_corner ? usable.y : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
  bool ok = true;
  // Each failure once the window is up is also kept for the message box of reportStartupFailure.
  const auto fail = [&](const std::string& line) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", line.c_str());
    startup_failure_text += startup_failure_text.empty() ? line : "\n" + line;
    ok = false;
  };
  const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  // Decided before the window: an OpenGL window costs much of what the software renderer saves.
  const RendererChoice choice = chooseMainRenderer(gatherRendererFacts());
  if (!choice.software && acceleratedRendererUsesOpenGl()) {
    window = SDL_CreateWindow("Orlvane", x, y, first.size.x, first.size.y, flags | SDL_WINDOW_OPENGL);
  }
  if (window == nullptr) {  // no OpenGL here after all: the renderer will find another way
    window = SDL_CreateWindow("Orlvane", x, y, first.size.x, first.size.y, flags);
  }
  if (window == nullptr) {
    logSdlError("Window could not be created! SDL Error: %s");
    ok = false;
  } else if ((renderer = SDL_CreateRenderer(window, -1, choice.flags)) == nullptr) {
    fail(std::string("Renderer could not be created! SDL Error: ") + SDL_GetError());
  } else {
    presenter.attach(window, renderer);
    // The device is opened on the sound thread while the libraries start; the answer is read
    // below. Without sound it is never opened. Not before the window and renderer are made: SDL
    // keeps its hints in a list that takes no lock, making them adds to it, and the sound thread
    // reads it as it starts the audio.
    startSoundThread(settings.sound > 0);
    // All three libraries are tried so that every failure is reported at once.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
      fail(std::string("SDL_image could not initialize! SDL_image Error: ") + SDL_GetError());
    } else if (SDL_RWops* stream = openAssetStream(&windowIconAsset())) {
      if (SDL_Surface* icon = IMG_LoadTyped_RW(stream, 1, "PNG")) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
      }
    }
    // A device that cannot be opened leaves the notice that tellNoSound gives the player.
    soundDeviceOpened();
    if (TTF_Init() == -1) {
      fail(std::string("SDL_ttf could not initialize! SDL_ttf Error: ") + SDL_GetError());
    } else if (ok && SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND) != 0) {
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Could not enable (alpha) blend mode");
    }
  }
  if (window != nullptr) {
    display_percent = displayScalePercent(window, renderer);
    zoom = fitWindow(logical, zoomCeiling(asked));
    shows_double = usesDoubleImages(zoom);
    SDL_Point size{};
    SDL_GetWindowSize(window, &size.x, &size.y);
    if (zoom != first.zoom && fit_to_display && usableBounds(window, usable) && size.x <= usable.w &&
        size.y <= usable.h) {
      SDL_SetWindowPosition(window, usable.x + (usable.w - size.x) / 2, usable.y + (usable.h - size.y) / 2);
    }
    SDL_ShowWindow(window);
    watchDisplayScale(window);
  }
  running = ok;
  if (!ok) {
    return false;
  }
  app_event_type = SDL_RegisterEvents(1);
  setSoundNoticeEvent(SDL_RegisterEvents(1));
  tellNoSound();
  layout(hex, logical_width, logical_height, blue, shows_double);
  return loadMedia();
}

void GameApp::tellNoSound() {
  std::string reason;
  if (!takeNoSoundNotice(reason)) {
    return;
  }
  std::fprintf(stderr, "%s\n", kNoSoundMessage);
  std::fflush(stderr);
  // The reason is for whoever looks into it (SDL_LOGGING=audio=info), not for the player.
  SDL_LogInfo(SDL_LOG_CATEGORY_AUDIO, "The sound device cannot be opened: %s", reason.c_str());
  no_sound_box_due_ = notices_in_box;
}

void GameApp::reportStartupFailure() {
  if (window == nullptr || startup_failure_text.empty()) {
    return;
  }
  show_message_box(window, SDL_MESSAGEBOX_ERROR, "Orlvane cannot start", startup_failure_text.c_str());
}

bool GameApp::loadMedia() {
  confirm_sound = loadSound("sounds/mid_confirm.wav");
  success_sound = loadSound("sounds/gps_success.wav");
  if (confirm_sound->chunk == nullptr || success_sound->chunk == nullptr) {
    SDL_Log("loadMedia failed\n");
    return false;
  }
  return true;
}

// Runs the same way on every exit, a failed SDL_Init included: the shutdown lines always mark the
// end of a run, and SDL_Quit is what undoes whatever part of SDL was set up. Every step tolerates
// what init never reached, and each library's quit is harmless when it never started.
void GameApp::cleanup() {
  if (cleaned_up_) {
    return;
  }
  cleaned_up_ = true;
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Clean enter");
  recordAbandonedGame();
  // A modal window left open at quit holds a font and its own renderer: they must go while the
  // libraries are still open. Its window goes with the main one, once no thread can wake SDL.
  closeModalWindow();
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Delete game_field");
  game_field.reset();
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Delete digits");
  time_digits.reset();
  mines_digits.reset();
  face_button.reset();
  settings_button.reset();
  timer.reset();  // its destructor logs and removes the SDL timer
  if (face_timer_ != 0) {
    SDL_RemoveTimer(face_timer_);
    face_timer_ = 0;
  }
  if (focus_timer_ != 0) {
    SDL_RemoveTimer(focus_timer_);
    focus_timer_ = 0;
  }
  stopSoundThread();  // before the sounds it may be starting are freed
  confirm_sound.reset();
  success_sound.reset();
  board_layer_.release();
  if (zoom_frame_ != nullptr) {
    SDL_DestroyTexture(zoom_frame_);
    zoom_frame_ = nullptr;
  }
  presenter.detach();
  header_shown_ = HeaderLook{};
  if (renderer != nullptr) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  // A wake-up sent before the clock stopped may still be on its way to either window; the X error it
  // then raises is logged and survived.
  if (kept_dialog_window_ != nullptr) {
    SDL_DestroyWindow(kept_dialog_window_);
    kept_dialog_window_ = nullptr;
  }
  if (window != nullptr) {
    SDL_DestroyWindow(window);
    window = nullptr;
  }
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "clean exit");
  Mix_CloseAudio();
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
}

void GameApp::run() {
  while (running) {
    handleEventBurst();
  }
}

void GameApp::handleEventBurst() {
  SDL_Event event;
  if (SDL_WaitEvent(&event) == 0) {
    return;
  }
  dispatchEvent(event);
  // Everything already queued is handled before painting: a press and the state change it queues,
  // or a release and its events, make one frame instead of one each. SDL_PeepEvents neither pumps
  // nor stops at a poll sentinel, so the events the handling queues are taken as well.
  while (running && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    dispatchEvent(event);
  }
  // A close of the main window that no closing dialog followed was made while the modal window
  // stayed open: dropped, as it was never allowed.
  main_close_in_burst_ = false;
  tellNoSound();
  tellChancesNotComputed();
  if (running && (display_changed_ || takeDisplayScaleChange())) {
    followDisplayScale();
  }
  if (running && needs_redraw) {
    needs_redraw = false;
    redraw();
  }
  // Over the game's first frame, or over the board it plays on when the device went later.
  if (running && no_sound_box_due_ && frames_presented > 0) {
    no_sound_box_due_ = false;
    show_message_box(window, SDL_MESSAGEBOX_INFORMATION, "Orlvane", kNoSoundMessage);
  }
}

void fixSeedFromEnvironment() {
  const char* text = std::getenv("ORLVANE_SEED");
  if (text == nullptr) {
    return;
  }
  // Scripts repeat a game by fixing the seed of every deal; anything but a plain number is refused
  // so that a typo cannot pass for a fixed layout.
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (*text < '0' || *text > '9' || end == text || *end != '\0' || errno == ERANGE ||
      value > std::numeric_limits<std::uint32_t>::max()) {
    std::fprintf(stderr, "ORLVANE_SEED=%s is not a number from 0 to 4294967295; the layouts stay random.\n",
                 text);
    return;
  }
  const auto seed = static_cast<std::uint32_t>(value);
  GenericField::seed_source = [seed] { return seed; };
}

int runGame(int argc, char** argv) {
  GameSettings settings;
  if (!parseOptions(settings, argc, argv)) {
    return 0;
  }
  SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_ERROR);
  if (const char* snap = std::getenv("SNAP")) {
    setEnvironment("ASSET_PREFIX", snap);
  }
  fixSeedFromEnvironment();
  GameApp app(settings);
  app.records_path = recordsFilePath();
  app.replays_folder = replaysFolderPath();
  app.notices_in_box = !stderrIsTerminal();
  const SDL_Point logical = logicalSize(settings.hex, settings.width, settings.height);
  if (!app.init(settings.hex, settings.scale, logical.x, logical.y, settings.blue)) {
    app.reportStartupFailure();
    app.cleanup();
    return 1;
  }
  app.newGame(app.settings);
  app.run();
  app.cleanup();
  return 0;
}

}  // namespace orlvane
