// Start-up, the event loop, shutdown, and building boards and games for the settings in force.
#include "app/game_app.h"

#include "app/message_box.h"
#include "app/renderer_choice.h"
#include "app/x_errors.h"
#include "field/hex_field.h"
#include "field/square_field.h"
#include "gfx/assets.h"
#include "gfx/log.h"
#include "settings/options.h"

#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#ifdef _WIN32
#include <windows.h>

#include <shellscalingapi.h>
#endif

namespace orlvane {

#ifdef _WIN32
namespace {

// The manifest declares the process per-monitor DPI aware (PerMonitorV2 where Windows knows it);
// this call is the fall-back where the manifest's entry is not read. shcore.dll, which holds it, is
// missing on Windows 7, so it is looked up when the game starts rather than imported.
void declarePerMonitorDpiAware() {
  const HMODULE shcore = LoadLibraryW(L"shcore.dll");
  if (shcore == nullptr) return;
  using SetAwareness = HRESULT(WINAPI*)(PROCESS_DPI_AWARENESS);
  // Through void*: a direct cast between function pointer types is a warning.
  const auto set = reinterpret_cast<SetAwareness>(
      reinterpret_cast<void*>(GetProcAddress(shcore, "SetProcessDpiAwareness")));
  if (set != nullptr) set(PROCESS_PER_MONITOR_DPI_AWARE);
}

}  // namespace
#endif

SDL_Point logicalSize(bool hex, int columns, int rows) {
  if (!hex) {
    return {16 * columns + 40, 16 * rows + 83};
  }
  // An even hexagonal width shows the board of the next odd width.
  return {16 * columns + (columns % 2 != 0 ? 31 : 47), 18 * rows + 73};
}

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

WindowPlacement placeWindow(SDL_Point logical, bool scale, const SDL_Rect* usable) {
  const auto fits = [usable](SDL_Point size) {
    return usable == nullptr || (size.x <= usable->w && size.y <= usable->h);
  };
  WindowPlacement placement;
  placement.shows_double = scale && fits(SDL_Point{2 * logical.x, 2 * logical.y});
  const int factor = placement.shows_double ? 2 : 1;
  placement.size = SDL_Point{factor * logical.x, factor * logical.y};
  placement.at_corner = !fits(placement.size);
  return placement;
}

namespace {

// The usable area (without panels and docks) of the display the window is on, or of the first
// display before there is a window. False when SDL cannot tell.
bool usableBounds(SDL_Window* window, SDL_Rect& area) {
  const int index = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
  return SDL_GetDisplayUsableBounds(index < 0 ? 0 : index, &area) == 0 && area.w > 0 && area.h > 0;
}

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
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0) {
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
  // The device is opened on the sound thread while the window is made; the answer is read below.
  startSoundThread();
  if (!SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0")) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Linear texture filtering not enabled!");
  }
  SDL_Rect usable{};
  const bool known = usableBounds(nullptr, usable);
  const WindowPlacement place =
      placeWindow(SDL_Point{logical_width, logical_height}, scale, known ? &usable : nullptr);
  shows_double = place.shows_double;
  const int x = place.at_corner ? usable.x : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
  const int y = place.at_corner ? usable.y : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
  bool ok = true;
  // Each failure once the window is up is also kept for the message box of reportStartupFailure.
  const auto fail = [&](const std::string& line) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", line.c_str());
    startup_failure_text += startup_failure_text.empty() ? line : "\n" + line;
    ok = false;
  };
  const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
  // Decided before the window: an OpenGL window costs much of what the software renderer saves.
  const RendererChoice choice = chooseMainRenderer(gatherRendererFacts());
  if (!choice.software && acceleratedRendererUsesOpenGl()) {
    window = SDL_CreateWindow("Orlvane", x, y, place.size.x, place.size.y, flags | SDL_WINDOW_OPENGL);
  }
  if (window == nullptr) {  // no OpenGL here after all: the renderer will find another way
    window = SDL_CreateWindow("Orlvane", x, y, place.size.x, place.size.y, flags);
  }
  if (window == nullptr) {
    logSdlError("Window could not be created! SDL Error: %s");
    ok = false;
  } else if ((renderer = SDL_CreateRenderer(window, -1, choice.flags)) == nullptr) {
    fail(std::string("Renderer could not be created! SDL Error: ") + SDL_GetError());
  } else {
    presenter.attach(window, renderer);
    // All three libraries are tried so that every failure is reported at once.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
      fail(std::string("SDL_image could not initialize! SDL_image Error: ") + SDL_GetError());
    } else if (SDL_RWops* stream = openAssetStream(&windowIconAsset())) {
      if (SDL_Surface* icon = IMG_LoadTyped_RW(stream, 1, "PNG")) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
      }
    }
    if (!soundDeviceOpened()) {
      fail(std::string("SDL_mixer could not initialize! SDL_mixer Error: ") + SDL_GetError());
      fail("To play without sound, start the game with SDL_AUDIODRIVER=dummy (SDL's silent audio driver).");
    }
    if (TTF_Init() == -1) {
      fail(std::string("SDL_ttf could not initialize! SDL_ttf Error: ") + SDL_GetError());
    } else if (ok && SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND) != 0) {
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Could not enable (alpha) blend mode");
    }
  }
  running = ok;
  if (!ok) {
    // A start that ended before the libraries were tried leaves no device open behind it.
    if (renderer == nullptr) {
      stopSoundThread();
    }
    return false;
  }
  app_event_type = SDL_RegisterEvents(1);
  layout(hex, logical_width, logical_height, blue, shows_double);
  return loadMedia();
}

void GameApp::reportStartupFailure() {
  if (window == nullptr || startup_failure_text.empty()) {
    return;
  }
  show_message_box(window, SDL_MESSAGEBOX_ERROR, "Orlvane cannot start", startup_failure_text.c_str());
}

bool GameApp::fitWindow(SDL_Point logical, bool scale) {
  SDL_Rect usable{};
  const bool known = usableBounds(window, usable);
  const WindowPlacement place = placeWindow(logical, scale, known ? &usable : nullptr);
  // Only a change goes to the window system: an unchanged size would still cost a round trip.
  SDL_Point now{};
  SDL_GetWindowSize(window, &now.x, &now.y);
  if (now.x != place.size.x || now.y != place.size.y) {
    SDL_SetWindowSize(window, place.size.x, place.size.y);
  }
  if (place.at_corner) {
    SDL_SetWindowPosition(window, usable.x, usable.y);
  }
  return place.shows_double;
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
  // A settings window left open at quit holds a font and its own renderer: they must go while the
  // libraries are still open. Its window goes with the main one, once no thread can wake SDL.
  if (settings_dialog) {
    if (SDL_Window* w = settings_dialog->closeKeepingWindow()) {
      kept_dialog_window_ = w;
    }
    settings_dialog.reset();
  }
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Delete game_field");
  game_field.reset();
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Delete digits");
  time_digits.reset();
  mines_digits.reset();
  face_button.reset();
  settings_button.reset();
  timer.reset();      // its destructor logs and removes the SDL timer
  stopSoundThread();  // before the sounds it may be starting are freed
  confirm_sound.reset();
  success_sound.reset();
  board_layer_.release();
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
  if (running && needs_redraw) {
    needs_redraw = false;
    redraw();
  }
}

bool GameApp::WidgetLook::operator==(const WidgetLook& o) const {
  return SDL_RectEquals(&bounds, &o.bounds) == SDL_TRUE && state == o.state;
}

GameApp::HeaderLook GameApp::headerLook() const {
  HeaderLook look{};
  if (!time_digits || !mines_digits || !face_button || !settings_button) {
    return look;
  }
  // A bevel reaches one pixel past the button's size, a pressed face one pixel right.
  auto button = [](const BaseButton& b) { return SDL_Rect{b.x, b.y, b.width + 2, b.height + 1}; };
  look[0] = {time_digits->bounds(),
             {time_digits->value, time_digits->style, time_digits->texture != nullptr}};
  look[1] = {mines_digits->bounds(),
             {mines_digits->value, mines_digits->style, mines_digits->texture != nullptr}};
  look[2] = {button(*face_button), {face_button->face_state, face_button->pressed, 0}};
  look[3] = {button(*settings_button), {settings_button->alert, settings_button->pressed, 0}};
  return look;
}

void GameApp::drawHeader() {
  if (time_digits) time_digits->draw(renderer);
  if (mines_digits) mines_digits->draw(renderer);
  if (face_button) face_button->draw(renderer);
  if (settings_button) settings_button->draw(renderer);
}

void GameApp::redraw() {
  ++frames_presented;
  presenter.beginFrame();
  const HeaderLook header = headerLook();
  const bool in_window = use_window_pixels && presenter.mode() != WindowPresenter::Mode::Swap;
  if (in_window != keeps_in_window_) {
    board_layer_.invalidate();  // the other picture has not followed the board
    keeps_in_window_ = in_window;
  }
  std::vector<SDL_Rect> areas;
  if (in_window && keep_board_picture && game_field &&
      board_layer_.changedAreas(renderer, *game_field, areas)) {
    if (!presenter.keepsPixels()) {
      int w = 0;
      int h = 0;
      SDL_RenderGetLogicalSize(renderer, &w, &h);
      areas.assign(1, SDL_Rect{0, 0, w, h});
    }
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (!(header[i] == header_shown_[i])) {
        areas.push_back(header_shown_[i].bounds);
        areas.push_back(header[i].bounds);
      }
    }
    mergeTouchingAreas(areas);
    const int factor = board_layer_.factor();
    std::vector<SDL_Rect> shown;
    for (const SDL_Rect& area : areas) {
      BoardLayer::repaint(renderer, *game_field, area);
      // The widgets draw only inside their bounds: elsewhere the clip would discard every pixel.
      if (std::any_of(header.begin(), header.end(), [&](const WidgetLook& w) {
            return SDL_HasIntersection(&area, &w.bounds) == SDL_TRUE;
          })) {
        drawHeader();
      }
      shown.push_back(SDL_Rect{area.x * factor, area.y * factor, area.w * factor, area.h * factor});
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    header_shown_ = header;
    if (!shown.empty()) {
      presenter.present(shown);
    }
    return;
  }
  const bool kept =
      !in_window && keep_board_picture && game_field && board_layer_.draw(renderer, *game_field);
  if (!kept) {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_SetRenderDrawColor(renderer, 192, 192, 192, 255);
    SDL_RenderClear(renderer);
    if (game_field) {
      game_field->drawFrame(renderer);
      const SDL_Rect clip{0, 0, w, h};
      game_field->drawBoard(renderer, &clip);
    }
  }
  drawHeader();
  header_shown_ = header;
  presenter.present({});
}

void GameApp::layout(bool hex, int logical_width, int logical_height, bool blue, bool scale) {
  if (SDL_RenderSetLogicalSize(renderer, logical_width, logical_height) != 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Could not set logical size");
  }
  if (hex) {
    game_field =
        std::make_unique<HexGameField>(logical_width, logical_height, app_event_type, renderer, blue);
  } else {
    game_field =
        std::make_unique<SquareGameField>(logical_width, logical_height, app_event_type, renderer, blue);
  }

  time_digits = std::make_shared<Digits>(0, 17, 0, 3);
  time_digits->x = logical_width - 13 * 3 - 18;
  time_digits->y = 17;
  mines_digits = std::make_shared<Digits>(18, 17, 0, 3);

  face_button = std::make_shared<FaceButton>(logical_width / 2 - 12, 16, 24, 24);
  face_button->face_state = Normal;
  face_button->loadImages(renderer);
  settings_button = std::make_shared<SettingsButton>(time_digits->x - 20, time_digits->y + 10, 13, 13);
  settings_button->alert = false;
  settings_button->loadImages(renderer);

  reloadScaledImages(scale);
}

void GameApp::reloadScaledImages(bool scale) {
  settings_button->reloadImages(renderer, scale);
  face_button->reloadImages(renderer, scale);
  game_field->reloadImages(renderer, scale);
  time_digits->loadStrip(renderer, scale);
  mines_digits->loadStrip(renderer, scale);
}

void GameApp::newGame(int level, int density, bool batch, bool auto_flags, bool qmarks, bool easy_start,
                      int empty_rows_option, int distribution) {
  game_field->startNewGame(level, density, qmarks, auto_flags, easy_start, empty_rows_option, distribution,
                           batch);
  stopClock();
  const int style = counterStyle(level, density);
  mines_digits->setStyle(style, renderer);
  time_digits->setStyle(style, renderer);
  mines_digits->setValue(game_field->mines_left);
  time_digits->setValue(game_field->elapsed_seconds);
  face_button->face_state = game_field->face_state;
  needs_redraw = true;
}

void GameApp::newGame(const GameSettings& s) {
  newGame(s.level, s.density, s.batch, s.auto_flags, s.qmarks, s.easy_start, s.empty_rows_option,
          s.distribution);
}

void GameApp::applySettings(const GameSettings& next) {
  const GameSettings old = settings;
  if (next.hex == old.hex && next.width == old.width && next.height == old.height) {
    // The custom level is on exactly when the density is positive; switching it on or off, or
    // changing the custom density, changes the mine count. Zero counts as off like any negative
    // value: a sign test on the product alone would let 0 -> 1000 switch the custom level on while
    // the running game kept the level's mines and counter colours.
    const bool custom_before = old.density > 0;
    const bool custom_after = next.density > 0;
    const bool new_game = next.level != old.level || custom_before != custom_after ||
                          (custom_after && next.density != old.density);
    // The window may have moved to another display since it was last fitted, so it is fitted
    // again whatever changed.
    SDL_Point logical{};
    SDL_RenderGetLogicalSize(renderer, &logical.x, &logical.y);
    const bool doubled = fitWindow(logical, next.scale);
    if (doubled != shows_double) {
      shows_double = doubled;
      reloadScaledImages(doubled);
    }
    if (next.blue != old.blue) {
      game_field->loadClosedCellImage(renderer, next.blue);
    }
    settings = next;
    if (new_game) {
      newGame(settings);
    } else {
      game_field->batch = next.batch;
      game_field->auto_flags = next.auto_flags;
      game_field->qmarks = next.qmarks;
      game_field->easy_start = next.easy_start;
      game_field->empty_rows_option = next.empty_rows_option;
      game_field->distribution = next.distribution;
    }
    return;
  }
  const SDL_Point logical = logicalSize(next.hex, next.width, next.height);
  game_field.reset();
  SDL_SetWindowTitle(window, "Orlvane");
  shows_double = fitWindow(logical, next.scale);
  layout(next.hex, logical.x, logical.y, next.blue, shows_double);
  settings = next;
  newGame(settings);
}

int runGame(int argc, char** argv) {
#ifdef _WIN32
  declarePerMonitorDpiAware();
#endif
#if defined(__GLIBC__)
  // The renderer allocates and frees large buffers on every frame. By default the C library
  // serves those from fresh mappings and hands the memory back at once, so every frame pays for
  // mapping and faulting it in again; keeping it (up to these sizes) makes a frame several times
  // cheaper on renderers without a GPU.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
  GameSettings settings;
  if (!parseOptions(settings, argc, argv)) {
    return 0;
  }
  SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_ERROR);
  if (const char* snap = std::getenv("SNAP")) {
#ifdef _WIN32
    _putenv_s("ASSET_PREFIX", snap);
#else
    setenv("ASSET_PREFIX", snap, 1);
#endif
  }
  GameApp app(settings);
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
