// Random play through a real GameApp: mouse, keyboard, window, quit and app events in, the settings
// window driven through its own events (OK saves into a private HOME), the board's invariants checked
// after every one. Deterministic for a seed: "fuzz_play --seed S --events N [--heap-from M]".
#include "app/game_app.h"
#include "app/mouse_state.h"
#include "field/hex_field.h"
#include "field/square_field.h"
#include "gfx/digits.h"
#include "model/chances.h"
#include "model/mine_count.h"
#include "model/no_guess.h"
#include "model/solver.h"
#include "settings/options.h"
#include "windows/settings_dialog.h"

#include <SDL.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define FUZZ_PLAY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FUZZ_PLAY_ASAN 1
#endif
#endif
#ifdef FUZZ_PLAY_ASAN
// From the sanitizer runtime; GCC ships the library without the header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// Leaks inside system libraries that SDL loads (audio and font stacks) are not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libasound\nleak:libpulse\nleak:libdbus\nleak:libfontconfig\nleak:libX11\n";
}

namespace orlvane {
namespace {

// Injected events do not change SDL's own mouse state, so the held buttons are the fuzzer's.
Uint32 held_buttons = 0;
Uint32 heldButtons() {
  return held_buttons;
}

// The About page's switch guard reads this clock; it moves with the fuzzer's events, so the guard
// both holds and lets go, the same way for a seed.
Uint64 fake_ms = 1000;
Uint64 fakeClock() {
  return fake_ms;
}
// No browser comes up for the tutorial button; the fuzzer only counts the requests.
long urls_opened = 0;
int countUrl(const char*) {
  ++urls_opened;
  return 0;
}

// Bytes handed out by the allocator and not yet freed. Under ASan its own allocator serves every
// block and glibc's counters stay empty, so its figure stands in.
std::size_t heapInUse() {
#ifdef FUZZ_PLAY_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}
// Bytes the allocator holds from the system, in use or kept for later: what resident memory sees.
// Under ASan glibc's allocator serves almost nothing, so there is nothing to say.
std::string heapHeld() {
#ifdef FUZZ_PLAY_ASAN
  return "";
#else
  const struct mallinfo2 info = mallinfo2();
  return ", " + std::to_string(info.arena + info.hblkhd) + " held from the system";
#endif
}

std::string readFile(const std::string& path, bool& exists) {
  std::ifstream in(path, std::ios::binary);
  exists = static_cast<bool>(in);
  return exists ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : "";
}

std::string describe(const GameSettings& s) {
  std::ostringstream out;
  out << "hex " << s.hex << " auto " << s.auto_flags << " qmarks " << s.qmarks << " batch " << s.batch
      << " blue " << s.blue << " scale " << s.scale << " easy " << s.easy_start << " level " << s.level << " "
      << s.width << "x" << s.height << " sound " << s.sound << " density " << s.density << " empty_rows "
      << s.empty_rows_option << " distribution " << s.distribution << " no_guess " << s.no_guess;
  return out.str();
}

bool sameSettings(const GameSettings& a, const GameSettings& b) {
  return describe(a) == describe(b);
}

struct Tally {
  long events = 0;
  long clicks_on_board = 0;
  long games = 0;
  long won = 0;
  long lost = 0;
  long dialogs = 0;        // settings windows opened
  long dialog_events = 0;  // events sent into a settings window
  long kept = 0;           // closed by OK: saved, read back and applied
  long discarded = 0;      // closed by Cancel, Escape or the close button
  long boxes_ticked = 0;   // completed clicks on a check box, each seen to flip it
  long keys = 0;
  long quits = 0;
  long first_clicks = 0;
  long line_layouts = 0;           // fresh one-mine-per-line layouts checked
  long count_frames = 0;           // frames whose row and column counts were read back from the pixels
  long negative_count_frames = 0;  // those with more flags than mines on a line
  long new_settings = 0;
  long solver_calls = 0;      // positions of games in play given to the solver
  long solver_hex_calls = 0;  // those on the hexagonal board
  long solver_proofs = 0;     // cells it proved safe or mines, each checked against the layout
  double solver_seconds = 0;
};

// What an event sent into the settings window must do to it.
enum class DialogOutcome { Any, Stay, Keep, Discard };

struct DialogEvent {
  SDL_Event event{};
  DialogOutcome outcome = DialogOutcome::Stay;
  UICheckbox* toggles = nullptr;  // a completed click on this box must flip it
  Uint64 advance_ms = 0;          // moves the page-switch clock first (a deliberate page switch)
  std::string text;
};

class PlayFuzzer {
 public:
  PlayFuzzer(std::uint32_t seed, long events, long heap_from)
      : rng_(seed), seed_(seed), events_(events), heap_from_(heap_from) {}

  int run() {
    read_mouse_buttons = heldButtons;
    page_switch_clock = fakeClock;
    open_url = countUrl;
    config_path_ = configFilePath();
    // The settings window's warnings on the dummy driver would drown the report.
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_ERROR);
    // Mine layouts, std::rand and the first-click deals follow the seed.
    std::mt19937 seeds(seed_ ^ 0x9E3779B9u);
    GenericField::seed_source = [seeds]() mutable { return static_cast<std::uint32_t>(seeds()); };

    const SDL_Point size = logicalSize(app_.settings.hex, app_.settings.width, app_.settings.height);
    if (!app_.init(app_.settings.hex, app_.settings.scale, size.x, size.y, app_.settings.blue)) {
      std::fprintf(stderr, "GameApp::init failed: %s\n", SDL_GetError());
      app_.cleanup();
      return 1;
    }
    app_.newGame(app_.settings);
    app_.running = true;
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpu_start = std::clock();
    int status = 0;
    std::optional<std::size_t> heap_mark;
    if (!settle("start")) {
      status = 1;
    } else {
      for (long i = 0; i < events_; ++i) {
        ++tally_.events;
        was_over_ = app_.game_field->game_over || app_.game_field->won;
        board_before_ = app_.game_field.get();
        picture_before_ = picture();
        dialog_before_ = static_cast<bool>(app_.settings_dialog);
        const std::string what = step();
        if (!settle(what)) {
          status = 1;
          break;
        }
        if (heap_from_ > 0 && tally_.events == heap_from_) {
          heap_mark = measureHeap("after " + std::to_string(tally_.events) + " events");
          if (!heap_mark) status = 1;
        }
      }
    }
    if (status == 0 && heap_mark) {
      const std::optional<std::size_t> end =
          measureHeap("after " + std::to_string(tally_.events) + " events");
      if (!end) {
        status = 1;
      } else if (*end > *heap_mark + kHeapBound) {
        std::fprintf(stderr, "seed %u: the heap in use grew by %zu bytes from event %ld to event %ld\n",
                     seed_, *end - *heap_mark, heap_from_, tally_.events);
        status = 1;
      }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Processor time too: on a loaded machine the wall clock says more about the neighbours.
    const double cpu_seconds = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    app_.cleanup();
    GenericField::seed_source = saved_seeds_;
    std::printf(
        "seed %u: %ld events in %.1f s (%.0f a second; %.1f s of processor time, %.0f a second), %ld board "
        "clicks, %ld first clicks, %ld games "
        "started, "
        "%ld won, %ld lost, %ld line layouts, %ld count frames (%ld with a negative count), %ld settings "
        "windows (%ld events into them, "
        "%ld boxes ticked, %ld kept and saved, %ld discarded), %ld keys, %ld quits, %ld tutorial requests, "
        "%ld new settings, %ld positions solved (%ld hexagonal) in %.2f s (%ld cells proved): %s\n",
        seed_, tally_.events, seconds, seconds > 0 ? static_cast<double>(tally_.events) / seconds : 0.0,
        cpu_seconds, cpu_seconds > 0 ? static_cast<double>(tally_.events) / cpu_seconds : 0.0,
        tally_.clicks_on_board, tally_.first_clicks, tally_.games, tally_.won, tally_.lost,
        tally_.line_layouts, tally_.count_frames, tally_.negative_count_frames, tally_.dialogs,
        tally_.dialog_events, tally_.boxes_ticked, tally_.kept, tally_.discarded, tally_.keys, tally_.quits,
        urls_opened, tally_.new_settings, tally_.solver_calls, tally_.solver_hex_calls, tally_.solver_seconds,
        tally_.solver_proofs, status == 0 ? "ok" : "FAILED");
    return status;
  }

 private:
  static constexpr std::size_t kHeapBound = 1024 * 1024;

  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }

  // The heap at a fixed point of play, so two readings compare: no settings window, the default
  // settings on a fresh board, one frame drawn.
  std::optional<std::size_t> measureHeap(const std::string& when) {
    if (app_.settings_dialog) {
      SDL_Event close{};
      close.type = SDL_WINDOWEVENT;
      close.window.event = SDL_WINDOWEVENT_CLOSE;
      close.window.windowID = SDL_GetWindowID(app_.settings_dialog->window);
      app_.dispatchEvent(close);
    }
    app_.applySettings(GameSettings{});
    app_.newGame(app_.settings);
    app_.needs_redraw = true;
    if (!settle("heap reading " + when)) return std::nullopt;
    const std::size_t in_use = heapInUse();
    std::printf("heap %s: %zu bytes in use%s\n", when.c_str(), in_use, heapHeld().c_str());
    return in_use;
  }

  // A point in logical window pixels: mostly on the board, often on the header buttons, sometimes
  // anywhere in the window or off it.
  SDL_Point point(Uint8 button) {
    const SDL_Point size = logicalSize(app_.settings.hex, app_.settings.width, app_.settings.height);
    const int roll = below(100);
    // In a careful stretch the left button goes to safe cells and the right one to mines, so that
    // games get won as well as lost.
    if (careful_ && button != 0 && (app_.game_field->game_over || app_.game_field->won) && roll < 50) {
      return inside(*app_.face_button);  // a finished game: start the next one
    }
    if (careful_ && button != 0) {
      if (const auto at = coveredCell(button == SDL_BUTTON_RIGHT)) return *at;
    }
    // Wild stretches flag safe cells too, so that lines carry more flags than mines.
    if (button == SDL_BUTTON_RIGHT && roll >= 70) {
      if (const auto at = coveredCell(false)) return *at;
    }
    if (roll < (careful_ ? 99 : 12)) return inside(*app_.face_button);
    // The settings button opens the settings window, or flips the board during the loss review.
    if (roll < 16) return inside(*app_.settings_button);
    if (roll < 26) return {between(-40, size.x + 40), between(-40, size.y + 40)};
    if (roll < 30) return {between(0, size.x - 1), between(0, kBoardPanelCorner.y)};
    // A cell near the last one clicked half of the time, so that games get somewhere.
    if (below(2) == 0) {
      return {std::clamp(last_.x + between(-20, 20), 0, size.x - 1),
              std::clamp(last_.y + between(-20, 20), 0, size.y - 1)};
    }
    return {between(kBoardPanelCorner.x, size.x - 12), between(kBoardPanelCorner.y, size.y - 12)};
  }
  // A point over a random covered cell with or without a mine.
  std::optional<SDL_Point> coveredCell(bool with_mine) {
    refreshCellPoints();
    const GenericField& f = *app_.game_field;
    std::vector<SDL_Point> candidates;
    for (const auto& [pos, at] : cell_points_) {
      const Cell& c = f.cell(pos.x, pos.y);
      if (c.state != Open && c.has_mine == with_mine) candidates.push_back(at);
    }
    if (candidates.empty()) return std::nullopt;
    return candidates[static_cast<std::size_t>(below(static_cast<int>(candidates.size())))];
  }

  // A point inside each cell of the board, found once per board by sweeping the window the way the
  // game itself maps points to cells: the middle of the points that land on the cell.
  void refreshCellPoints() {
    const GameField& f = *app_.game_field;
    const std::tuple<const GenericField*, bool, int, int> board{&f, f.isSquareBoard(), f.columns, f.rows};
    if (board == points_for_) return;
    points_for_ = board;
    std::map<CellPos, std::pair<SDL_Point, int>> sums;
    const SDL_Point size = logicalSize(app_.settings.hex, app_.settings.width, app_.settings.height);
    for (int y = kBoardPanelCorner.y; y < size.y; y += 2) {
      for (int x = kBoardPanelCorner.x; x < size.x; x += 2) {
        CellPos cell;
        f.pixelToCell(x - kBoardPanelCorner.x, y - kBoardPanelCorner.y, cell.x, cell.y);
        if (!f.isInside(cell.x, cell.y)) continue;
        auto& [sum, count] = sums[cell];
        sum.x += x;
        sum.y += y;
        ++count;
      }
    }
    cell_points_.clear();
    for (const auto& [cell, sum] : sums) {
      const SDL_Point middle{sum.first.x / sum.second, sum.first.y / sum.second};
      CellPos back;
      f.pixelToCell(middle.x - kBoardPanelCorner.x, middle.y - kBoardPanelCorner.y, back.x, back.y);
      if (back == cell) cell_points_[cell] = middle;
    }
  }

  SDL_Point inside(const BaseButton& b) {
    return {b.x + between(-2, b.width + 1), b.y + between(-2, b.height + 1)};
  }

  std::string mouse(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    const SDL_Point at = point(button);
    const Uint32 window_id = SDL_GetWindowID(app_.window);
    char text[96];
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = window_id;
      e.motion.x = at.x;
      e.motion.y = at.y;
      e.motion.state = held_buttons;
      std::snprintf(text, sizeof text, "motion to (%d, %d) holding %u", at.x, at.y, held_buttons);
    } else {
      e.button.windowID = window_id;
      e.button.button = button;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = at.x;
      e.button.y = at.y;
      if (type == SDL_MOUSEBUTTONUP && button == SDL_BUTTON_LEFT) noteFirstClick(at);
      // SDL updates its button state before the event is handled; the hook does the same here.
      if (type == SDL_MOUSEBUTTONDOWN) {
        held_buttons |= SDL_BUTTON(button);
      } else {
        held_buttons &= ~SDL_BUTTON(button);
      }
      last_ = at;
      if (type == SDL_MOUSEBUTTONUP && at.y >= kBoardPanelCorner.y) ++tally_.clicks_on_board;
      std::snprintf(text, sizeof text, "button %u %s at (%d, %d)", button,
                    type == SDL_MOUSEBUTTONDOWN ? "down" : "up", at.x, at.y);
    }
    app_.dispatchEvent(e);
    return text;
  }

  // A left release that opens the first cell of a game: the cell under it must come out safe (and
  // with "Easy start", without a mine around it).
  void noteFirstClick(SDL_Point at) {
    GameField& f = *app_.game_field;
    if (!f.left_press_pending || f.chord_press_pending || !f.acceptsInput() || f.clock_running ||
        app_.face_button->isTracking() || app_.settings_button->isTracking()) {
      return;
    }
    CellPos cell;
    f.pixelToCell(at.x - kBoardPanelCorner.x, at.y - kBoardPanelCorner.y, cell.x, cell.y);
    if (!f.isInside(cell.x, cell.y)) return;
    const std::int32_t state = f.cell(cell.x, cell.y).state;
    if (state == Closed || state == QuestionMarked) first_click_ = std::make_pair(cell, f.easy_start);
  }

  std::string windowEvent() {
    static const Uint8 kKinds[] = {SDL_WINDOWEVENT_EXPOSED,      SDL_WINDOWEVENT_SIZE_CHANGED,
                                   SDL_WINDOWEVENT_ENTER,        SDL_WINDOWEVENT_LEAVE,
                                   SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST,
                                   SDL_WINDOWEVENT_MINIMIZED,    SDL_WINDOWEVENT_RESTORED};
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(app_.window);
    e.window.event = kKinds[below(static_cast<int>(sizeof kKinds))];
    app_.dispatchEvent(e);
    return "window event " + std::to_string(e.window.event);
  }

  // A key press, a key release or typed text for `window_id`.
  SDL_Event keyEvent(Uint32 window_id, std::string& text) {
    static const SDL_Keycode kKeys[] = {SDLK_ESCAPE, SDLK_RETURN, SDLK_SPACE, SDLK_TAB,  SDLK_F1,
                                        SDLK_F2,     SDLK_n,      SDLK_q,     SDLK_LEFT, SDLK_KP_ENTER};
    // The main window's: the keyboard's moves and actions too (app/keyboard.cpp).
    static const SDL_Keycode kMainKeys[] = {
        SDLK_ESCAPE, SDLK_TAB, SDLK_F1,   SDLK_q,    SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE,
        SDLK_SPACE,  SDLK_F2,  SDLK_n,    SDLK_f,    SDLK_f,      SDLK_c,        SDLK_o,
        SDLK_h,      SDLK_h,   SDLK_LEFT, SDLK_LEFT, SDLK_RIGHT,  SDLK_UP,       SDLK_DOWN,
        SDLK_j,      SDLK_k,   SDLK_l,    SDLK_w,    SDLK_e,      SDLK_d,        SDLK_x,
        SDLK_z,      SDLK_a,   SDLK_HOME, SDLK_END,  SDLK_PAGEUP, SDLK_PAGEDOWN};
    const bool main_window = window_id == SDL_GetWindowID(app_.window);
    SDL_Event e{};
    const int kind = below(5);
    if (kind == 4) {
      e.type = SDL_TEXTINPUT;
      e.text.windowID = window_id;
      std::snprintf(e.text.text, sizeof e.text.text, "%c", static_cast<char>(between(' ', '~')));
      text = std::string("text \"") + e.text.text + "\"";
      return e;
    }
    e.type = kind < 2 ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window_id;
    e.key.state = e.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = e.type == SDL_KEYDOWN && below(4) == 0 ? 1 : 0;
    e.key.keysym.sym = main_window
                           ? kMainKeys[below(static_cast<int>(sizeof kMainKeys / sizeof kMainKeys[0]))]
                           : kKeys[below(static_cast<int>(sizeof kKeys / sizeof kKeys[0]))];
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    e.key.keysym.mod = static_cast<Uint16>(below(4) == 0 ? KMOD_LSHIFT : KMOD_NONE);
    text = std::string(e.type == SDL_KEYDOWN ? "key down " : "key up ") + SDL_GetKeyName(e.key.keysym.sym);
    return e;
  }

  // The keyboard plays the board as the mouse does; the board's invariants are checked after it.
  std::string keyToMainWindow() {
    std::string text;
    const SDL_Event e = keyEvent(SDL_GetWindowID(app_.window), text);
    ++tally_.keys;
    app_.dispatchEvent(e);
    return text + " to the main window";
  }

  // Through the queue, as SDL delivers it: the loop stops, and the fuzzer starts it again.
  std::string quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    ++tally_.quits;
    expect_quit_ = true;
    return "quit";
  }

  std::string appEvent() {
    // The six codes and one the game does not know.
    const int code = below(7);
    SDL_Event e{};
    e.type = app_.app_event_type;
    e.user.code = code;
    app_.dispatchEvent(e);
    return "app event " + std::to_string(code);
  }

  // What the settings window's OK would apply: any record inside the ranges.
  std::string newSettings() {
    GameSettings s;
    s.hex = below(3) == 0;
    s.auto_flags = below(2) == 0;
    s.qmarks = below(2) == 0;
    s.batch = below(4) != 0;
    s.blue = below(2) == 0;
    s.scale = below(4) == 0;
    s.easy_start = below(2) == 0;
    s.level = below(3);
    // Small boards half of the time, so that careful play can still win them.
    const bool small = below(2) == 0;
    s.width = small ? between(12, 20) : between(12, 48);
    s.height = small ? between(10, 14) : between(10, 40);
    s.sound = below(129);
    s.density = below(3) == 0 ? between(750, 1500) : -between(750, 1500);
    s.empty_rows_option = below(3);
    s.distribution = below(3);
    s.no_guess = below(3) == 0;
    app_.applySettings(s);
    ++tally_.new_settings;
    return "new settings " + describe(s);
  }

  // ---- The settings window, driven through its own events ----

  static SDL_Point centre(const UIControl& c) { return {c.rect.x + c.rect.w / 2, c.rect.y + c.rect.h / 2}; }

  DialogEvent motionTo(SDL_Point at, DialogOutcome outcome = DialogOutcome::Stay) {
    DialogEvent d;
    d.event.type = SDL_MOUSEMOTION;
    d.event.motion.x = at.x;
    d.event.motion.y = at.y;
    d.outcome = outcome;
    d.text = "motion to (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")";
    return d;
  }
  DialogEvent buttonAt(Uint32 type, Uint8 button, SDL_Point at, DialogOutcome outcome) {
    DialogEvent d;
    d.event.type = type;
    d.event.button.button = button;
    d.event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    d.event.button.clicks = 1;
    d.event.button.x = at.x;
    d.event.button.y = at.y;
    d.outcome = outcome;
    d.text = "button " + std::to_string(button) + (type == SDL_MOUSEBUTTONDOWN ? " down" : " up") + " at (" +
             std::to_string(at.x) + ", " + std::to_string(at.y) + ")";
    return d;
  }
  DialogEvent windowEventFor(Uint8 kind, DialogOutcome outcome) {
    DialogEvent d;
    d.event.type = SDL_WINDOWEVENT;
    d.event.window.event = kind;
    d.outcome = outcome;
    d.text = "window event " + std::to_string(kind);
    return d;
  }
  DialogEvent escapeUp() {
    DialogEvent d;
    d.event.type = SDL_KEYUP;
    d.event.key.state = SDL_RELEASED;
    d.event.key.keysym.sym = SDLK_ESCAPE;
    d.event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    d.outcome = DialogOutcome::Discard;
    d.text = "key up Escape";
    return d;
  }

  // Motion onto the widget (it must be hovered to take a press), press, release on the spot.
  void planClick(const UIControl& control, DialogOutcome on_release) {
    const SDL_Point at{control.rect.x + between(0, control.rect.w - 1),
                       control.rect.y + between(0, control.rect.h - 1)};
    planned_.push_back(motionTo(at));
    planned_.push_back(buttonAt(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at, DialogOutcome::Stay));
    planned_.push_back(buttonAt(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at, on_release));
  }

  // Lets go of a left button still held in the window, away from every widget, so that the plan
  // behind it starts from nothing pressed.
  void planLetGo() {
    if (!dialog_left_held_) return;
    planned_.push_back(motionTo({2, 2}, DialogOutcome::Any));
    planned_.push_back(buttonAt(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, {2, 2}, DialogOutcome::Any));
  }

  void planClose(SettingsDialog& d) {
    planLetGo();
    const int how = below(4);
    if (how >= 2 && !d.about_button->visible) {
      // OK and Cancel sit on the settings page: back to it first, past the switch guard.
      planClick(*d.back_button, DialogOutcome::Stay);
      planned_.back().advance_ms = 250;
    }
    switch (how) {
      case 0:
        planned_.push_back(escapeUp());
        break;
      case 1:
        planned_.push_back(windowEventFor(SDL_WINDOWEVENT_CLOSE, DialogOutcome::Discard));
        break;
      case 2:
        planClick(*d.cancel_button, DialogOutcome::Discard);
        break;
      default:
        planClick(*d.ok_button, DialogOutcome::Keep);
        break;
    }
  }

  void plan(SettingsDialog& d) {
    std::vector<UIControl*> targets;
    for (UIControl* c : d.controls->controls) {
      if (c->visible && c->id != 0 && c->id != SettingsDialog::kOkId && c->id != SettingsDialog::kCancelId) {
        targets.push_back(c);
      }
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(d.window, &w, &h);
    const SDL_Point anywhere{between(-10, w + 10), between(-10, h + 10)};
    if (++dialog_steps_ > dialog_budget_) return planClose(d);
    const int roll = below(100);
    if (roll < 20) {
      // Hovering, and dragging what the held button pressed.
      planned_.push_back(motionTo(
          targets.empty() || below(3) == 0
              ? anywhere
              : centre(*targets[static_cast<std::size_t>(below(static_cast<int>(targets.size())))])));
    } else if (roll < 45 && !targets.empty()) {
      planLetGo();
      UIControl& target = *targets[static_cast<std::size_t>(below(static_cast<int>(targets.size())))];
      planClick(target, DialogOutcome::Stay);
      if (auto* box = dynamic_cast<UICheckbox*>(&target)) planned_.back().toggles = box;
      // About and Back: sometimes past the switch guard, sometimes inside it.
      if (below(2) == 0) planned_.back().advance_ms = 250;
    } else if (roll < 55) {
      planLetGo();
      std::vector<UISlider*> sliders;
      for (UIControl* c : targets) {
        if (auto* s = dynamic_cast<UISlider*>(c)) sliders.push_back(s);
      }
      if (sliders.empty()) return planClose(d);
      UISlider& s = *sliders[static_cast<std::size_t>(below(static_cast<int>(sliders.size())))];
      const SDL_Point thumb{s.thumbLeft(s.value) + 5, s.rect.y + 12};
      planned_.push_back(motionTo(thumb));
      planned_.push_back(buttonAt(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, thumb, DialogOutcome::Stay));
      SDL_Point to = thumb;
      for (int i = between(1, 4); i > 0; --i) {
        to = {between(s.rect.x - 30, s.rect.x + s.rect.w + 30), s.rect.y + between(-20, 40)};
        planned_.push_back(motionTo(to));
      }
      planned_.push_back(buttonAt(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, to, DialogOutcome::Stay));
    } else if (roll < 67) {
      // A lone press or release of the left button where the pointer is: anything may follow.
      const Uint32 type = dialog_left_held_ && below(3) != 0 ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN;
      planned_.push_back(buttonAt(type, SDL_BUTTON_LEFT, dialog_pointer_, DialogOutcome::Any));
    } else if (roll < 72) {
      planned_.push_back(buttonAt(below(2) == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP,
                                  below(2) == 0 ? SDL_BUTTON_RIGHT : SDL_BUTTON_MIDDLE, anywhere,
                                  DialogOutcome::Stay));
    } else if (roll < 86) {
      DialogEvent k;
      k.event = keyEvent(0, k.text);
      const bool escape_up = k.event.type == SDL_KEYUP && k.event.key.keysym.sym == SDLK_ESCAPE;
      k.outcome = escape_up ? DialogOutcome::Discard : DialogOutcome::Stay;
      planned_.push_back(k);
    } else if (roll < 97) {
      static const Uint8 kKinds[] = {SDL_WINDOWEVENT_EXPOSED,      SDL_WINDOWEVENT_SHOWN,
                                     SDL_WINDOWEVENT_ENTER,        SDL_WINDOWEVENT_LEAVE,
                                     SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST,
                                     SDL_WINDOWEVENT_MOVED,        SDL_WINDOWEVENT_CLOSE};
      const Uint8 kind = kKinds[below(static_cast<int>(sizeof kKinds))];
      planned_.push_back(
          windowEventFor(kind, kind == SDL_WINDOWEVENT_CLOSE ? DialogOutcome::Discard : DialogOutcome::Stay));
    } else {
      planClose(d);
    }
  }

  // Sends the next planned event into the settings window through SDL's queue; settle() delivers
  // it and checkDialog() judges what it did.
  std::string dialogStep() {
    SettingsDialog& d = *app_.settings_dialog;
    if (planned_.empty()) plan(d);
    DialogEvent next = planned_.front();
    planned_.pop_front();
    fake_ms += next.advance_ms + static_cast<Uint64>(below(40));
    const Uint32 id = SDL_GetWindowID(d.window);
    SDL_Event& e = next.event;
    switch (e.type) {
      case SDL_MOUSEMOTION:
        e.motion.windowID = id;
        e.motion.state = dialog_left_held_ ? SDL_BUTTON_LMASK : 0;
        dialog_pointer_ = {e.motion.x, e.motion.y};
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        e.button.windowID = id;
        dialog_pointer_ = {e.button.x, e.button.y};
        if (e.button.button == SDL_BUTTON_LEFT) dialog_left_held_ = e.type == SDL_MOUSEBUTTONDOWN;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        e.key.windowID = id;
        break;
      case SDL_TEXTINPUT:
        e.text.windowID = id;
        break;
      case SDL_WINDOWEVENT:
        e.window.windowID = id;
        break;
      default:
        break;
    }
    // A click's release must flip the box only when no other widget is still pressed from earlier
    // lone presses: the first pressed widget in the list takes the release.
    UICheckbox* toggles = next.toggles;
    for (UIControl* c : d.controls->controls) {
      if (c == toggles) continue;
      const auto* box = dynamic_cast<const UICheckbox*>(c);
      const auto* button = dynamic_cast<const UIButton*>(c);
      const auto* slider = dynamic_cast<const UISlider*>(c);
      if ((box && box->pressed) || (button && button->pressed) || (slider && slider->pressed)) {
        toggles = nullptr;
      }
    }
    if (toggles != nullptr && !(toggles->pressed && toggles->hovered && toggles->visible)) toggles = nullptr;
    if (next.outcome == DialogOutcome::Keep && !d.ok_button->pressed) next.outcome = DialogOutcome::Any;
    if (next.outcome == DialogOutcome::Discard && e.type == SDL_MOUSEBUTTONUP && !d.cancel_button->pressed) {
      next.outcome = DialogOutcome::Any;
    }
    DialogCheck check{
        next.outcome, toggles, toggles != nullptr && toggles->ticked, d.readSettings(), app_.settings,
        "",           false};
    check.file = readFile(config_path_, check.file_existed);
    dialog_check_ = check;
    ++tally_.dialog_events;
    SDL_PushEvent(&e);
    return next.text + " into the settings window";
  }

  // Judges the event sent into the settings window once the game has handled it.
  bool checkDialog(const std::string& what) {
    if (!dialog_check_) return true;
    const DialogCheck c = *dialog_check_;
    dialog_check_.reset();
    const bool closed = !app_.settings_dialog;
    bool exists = false;
    const std::string file = readFile(config_path_, exists);
    auto kept = [&]() -> std::string {
      if (!sameSettings(app_.settings, c.shown)) {
        return "OK applied " + describe(app_.settings) + " but the window showed " + describe(c.shown);
      }
      GameSettings saved;
      saved.hex = !c.shown.hex;  // every field must come from the file
      if (!exists) return "OK saved no " + config_path_;
      if (!readConfigText(file, config_path_, saved) || !sameSettings(saved, c.shown)) {
        return "the saved file reads as " + describe(saved) + ", not " + describe(c.shown);
      }
      return "";
    };
    auto discarded = [&]() -> std::string {
      if (!sameSettings(app_.settings, c.before)) return "a discarded window changed the settings";
      if (exists != c.file_existed || file != c.file) return "a discarded window changed " + config_path_;
      return "";
    };
    std::string why;
    switch (c.outcome) {
      case DialogOutcome::Stay:
        if (closed) why = "the settings window closed";
        break;
      case DialogOutcome::Keep:
        why = closed ? kept() : "OK left the settings window open";
        break;
      case DialogOutcome::Discard:
        why = closed ? discarded() : "the settings window stayed open";
        break;
      case DialogOutcome::Any:
        // A lone release may complete a click on OK or Cancel: either must hold whole.
        if (closed && !kept().empty()) why = discarded();
        break;
    }
    if (closed) {
      const bool was_kept =
          c.outcome == DialogOutcome::Keep || (c.outcome == DialogOutcome::Any && kept().empty());
      ++(was_kept ? tally_.kept : tally_.discarded);
    }
    if (why.empty() && c.toggles != nullptr && !closed) {
      if (c.toggles->ticked == c.ticked_before) why = "a click on a check box left it as it was";
      ++tally_.boxes_ticked;
    }
    if (why.empty() && !closed) why = checkSliderPair();
    return why.empty() ? true : fail(what, why);
  }

  // On the settings page exactly one of the level and density sliders shows: the custom box's.
  std::string checkSliderPair() {
    const SettingsDialog& d = *app_.settings_dialog;
    if (!d.about_button->visible) return "";
    if (d.density_slider->visible != d.custom_box->ticked ||
        d.level_slider->visible == d.custom_box->ticked) {
      return "the custom box is " + std::string(d.custom_box->ticked ? "ticked" : "clear") +
             " but the density slider " + (d.density_slider->visible ? "shows" : "hides") +
             " and the level slider " + (d.level_slider->visible ? "shows" : "hides");
    }
    return "";
  }

  std::string step() {
    if (tally_.events % 1000 == 0) careful_ = !careful_;
    if (app_.settings_dialog && (!planned_.empty() || below(100) < 75)) return dialogStep();
    // Careful play is mostly clicks; the wild stretches mix in everything else.
    const int roll = below(1000);
    if (roll < (careful_ ? 100 : 250)) return mouse(SDL_MOUSEMOTION, 0);
    if (roll < (careful_ ? 950 : 760)) {
      // Left most of the time; right for flags and chords; middle, which the game ignores.
      const int b = below(20);
      const Uint8 button = b < (careful_ ? 17 : 12) ? SDL_BUTTON_LEFT
                           : b < 19                 ? SDL_BUTTON_RIGHT
                                                    : SDL_BUTTON_MIDDLE;
      // A button goes up more often when it is held, so presses and releases pair up mostly.
      const bool held = (held_buttons & SDL_BUTTON(button)) != 0;
      const bool down = held ? below(5) == 0 : below(5) != 0;
      return mouse(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, button);
    }
    if (roll < (careful_ ? 965 : 840)) return windowEvent();
    if (roll < (careful_ ? 975 : 900)) return keyToMainWindow();
    if (roll < (careful_ ? 976 : 910)) return quit();
    if (roll < 999 || below(2) == 0) return appEvent();
    return newSettings();
  }

  // Handles what the event queued, as the loop would; then checks the invariants.
  bool settle(const std::string& what) {
    history_.push_back(what);
    if (history_.size() > 40) history_.pop_front();
    for (int round = 0; round < 1000; ++round) {
      SDL_Event e;
      bool any = false;
      while (SDL_PollEvent(&e)) {
        // The clock's ticks arrive from its thread at times no seed fixes; the fuzzer sends its own.
        if (e.type == app_.app_event_type && e.user.code == Tick) continue;
        any = true;
        app_.dispatchEvent(e);
      }
      // A first click's deal runs on a thread of its own: the step ends once it is laid, as the
      // player who waits for it sees it, so that a seed plays the same way again.
      if (!any && app_.game_field->deal_pending && SDL_WaitEventTimeout(&e, 1000) != 0) {
        if (e.type != app_.app_event_type || e.user.code != Tick) app_.dispatchEvent(e);
        any = true;
      }
      if (!any) break;
    }
    if (!dialog_before_ && app_.settings_dialog) {
      ++tally_.dialogs;
      dialog_steps_ = 0;
      dialog_budget_ = between(4, 60);
      dialog_left_held_ = false;
    }
    if (!app_.settings_dialog) planned_.clear();
    if (expect_quit_) {
      expect_quit_ = false;
      if (app_.running) return fail(what, "a quit event left the loop running");
      app_.running = true;
    }
    bool drawn = false;
    if (app_.needs_redraw) {
      app_.needs_redraw = false;
      app_.redraw();
      drawn = true;
    }
    const GenericField& f = *app_.game_field;
    if (app_.game_field.get() != board_before_ || (was_over_ && !f.game_over && !f.won)) ++tally_.games;
    if (!was_over_ && f.won) ++tally_.won;
    if (!was_over_ && f.game_over && !f.won) ++tally_.lost;
    return checkDialog(what) && check(what) && (!drawn || checkCountPixels(what));
  }

  int minesAround(const GenericField& f, int x, int y) const {
    int count = 0;
    for (const CellPos& p : f.grid().neighbours(x, y)) {
      if (f.isInside(p.x, p.y) && f.cell(p.x, p.y).has_mine) ++count;
    }
    return count;
  }

  std::string at(int x, int y) const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

  bool check(const std::string& what) {
    if (!pending_failure_.empty()) return fail(what, pending_failure_);
    const GenericField& f = *app_.game_field;
    // During the loss review the board before the fatal move is shown while the counters go on
    // describing the lost board, which waits in the snapshot.
    const bool reviewing = f.backup_game_over && !f.game_over && !f.won;
    auto counted = [&](int x, int y) -> const Cell& {
      if (!reviewing) return f.cell(x, y);
      return f.backup_cells[static_cast<std::size_t>(&f.cell(x, y) - f.cells.data())];
    };
    int mines = 0, shown_mines = 0, flags = 0, covered_safe = 0, open_mines = 0, open_cells = 0, cells = 0;
    std::vector<char> layout;
    for (int x = 0; x <= 2 * f.columns + 1; ++x) {
      for (int y = 0; y <= f.rows + 1; ++y) {
        if (!f.isInside(x, y)) continue;
        ++cells;
        const Cell& c = counted(x, y);
        mines += c.has_mine;
        flags += c.state == Flagged;
        covered_safe += !c.has_mine && c.state != Open;
        open_mines += c.has_mine && c.state == Open;
        const Cell& shown = f.cell(x, y);
        shown_mines += shown.has_mine;
        open_cells += shown.state == Open;
        layout.push_back(shown.has_mine ? 1 : 0);
        if (shown.state == Open && !shown.has_mine && shown.adjacent_mines != minesAround(f, x, y)) {
          return fail(what, "cell " + at(x, y) + " shows " + std::to_string(shown.adjacent_mines) +
                                " but has " + std::to_string(minesAround(f, x, y)) + " mines around");
        }
      }
    }
    if (cells == 0) return fail(what, "no cell on the board");
    // The mine total is fixed by the board and the level or density the game was started with;
    // moving mines away from the first click keeps it.
    const int total =
        f.isSquareBoard() ? mineCount(cells, f.level, f.density) : hexMineCount(cells, f.level, f.density);
    if (mines != total || shown_mines != total) {
      return fail(what, std::to_string(mines) + " mines (" + std::to_string(shown_mines) + " shown) on " +
                            std::to_string(cells) + " cells at level " + std::to_string(f.level) +
                            " density " + std::to_string(f.density) + ", expected " + std::to_string(total));
    }
    if (f.safe_cells_left != covered_safe) {
      return fail(what, "safe_cells_left " + std::to_string(f.safe_cells_left) + " but " +
                            std::to_string(covered_safe) + " covered safe cells");
    }
    if (f.won && open_mines > 0) return fail(what, "won with an opened mine");
    if (f.won && f.face_state == Lost) return fail(what, "won and lost");
    if (!f.won) {
      if (f.mines_left != mines - flags) {
        return fail(what, "mines_left " + std::to_string(f.mines_left) + " but " + std::to_string(mines) +
                              " mines and " + std::to_string(flags) + " flags");
      }
      const Digits& d = *app_.mines_digits;
      const int shown = std::clamp(mines - flags, d.minimum, d.maximum);
      if (d.value != shown) {
        return fail(what,
                    "mines counter shows " + std::to_string(d.value) + ", expected " + std::to_string(shown));
      }
    }
    SDL_Point logical{};
    SDL_RenderGetLogicalSize(app_.renderer, &logical.x, &logical.y);
    const SDL_Point size = logicalSize(app_.settings.hex, app_.settings.width, app_.settings.height);
    if (logical.x != size.x || logical.y != size.y || f.isSquareBoard() == app_.settings.hex) {
      return fail(what, "the window is laid out for another board than " + describe(app_.settings));
    }
    if (first_click_) {
      const auto [pos, easy] = *first_click_;
      first_click_.reset();
      ++tally_.first_clicks;
      const Cell& c = f.cell(pos.x, pos.y);
      if (c.state != Open || c.has_mine)
        return fail(what, "the first click on " + at(pos.x, pos.y) + " was not safe");
      if (easy && (c.adjacent_mines != 0 || minesAround(f, pos.x, pos.y) != 0)) {
        return fail(what, "an easy start on " + at(pos.x, pos.y) + " left mines around it");
      }
    }
    // A layout just placed (nothing opened, the clock still): with one mine in each row and column
    // asked for, no row and no column is without one. The first click may move a mine later.
    const bool fresh = open_cells == 0 && !f.clock_running && !f.game_over && !f.won && !f.backup_game_over;
    if (fresh && (&f != layout_field_ || layout != layout_)) {
      layout_field_ = &f;
      layout_ = layout;
      if (f.isSquareBoard() && f.distribution == 1) {
        ++tally_.line_layouts;
        for (int x = 1; x <= f.columns; ++x) {
          int n = 0;
          for (int y = 1; y <= f.rows; ++y) n += f.cell(x, y).has_mine;
          if (n == 0) return fail(what, "column " + std::to_string(x) + " has no mine");
        }
        for (int y = 1; y <= f.rows; ++y) {
          int n = 0;
          for (int x = 1; x <= f.columns; ++x) n += f.cell(x, y).has_mine;
          if (n == 0) return fail(what, "row " + std::to_string(y) + " has no mine");
        }
      }
    }
    return checkCounts(what) && checkSolver(what);
  }

  // The solver reads what the player sees of a game in play; every cell it proves is checked
  // against where the mines really are. A board it has already read is not read again.
  bool checkSolver(const std::string& what) {
    const GenericField& f = *app_.game_field;
    // The hint and the loss review's outlines claim cells safe as well.
    for (int x = 1; x <= f.columnsOnBoard(); ++x) {
      for (int y = 1; y <= f.rows; ++y) {
        if (f.isInside(x, y) && f.cellOutline(x, y) == CellOutline::Safe && f.cell(x, y).has_mine) {
          return fail(what, "the mine at " + at(x, y) + " is outlined as safe");
        }
      }
    }
    if (f.game_over || f.won || !f.acceptsInput()) return true;
    const std::string now = picture();
    if (&f == solved_field_ && now == solved_picture_) return true;
    solved_field_ = &f;
    solved_picture_ = now;
    const BoardView view = f.seenBoard();
    const auto start = std::chrono::steady_clock::now();
    const SolverResult r = solveBoard(view);
    tally_.solver_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++tally_.solver_calls;
    tally_.solver_hex_calls += !f.isSquareBoard();
    tally_.solver_proofs += static_cast<long>(r.safe.size() + r.mines.size());
    for (const CellPos& p : r.safe) {
      if (f.cell(p.x, p.y).has_mine)
        return fail(what, "the solver calls the mine at " + at(p.x, p.y) + " safe");
    }
    for (const CellPos& p : r.mines) {
      if (!f.cell(p.x, p.y).has_mine) {
        return fail(what, "the solver calls the safe cell " + at(p.x, p.y) + " a mine");
      }
    }
    return checkChances(what, view, r);
  }

  // The chances of a mine agree with the solver's proofs (exactly 0 or 1), each lies in [0, 1], and
  // over the covered cells they add up to the mines the player has still to find.
  bool checkChances(const std::string& what, const BoardView& view, const SolverResult& proof) {
    const MineChances chances = mineChances(view);
    if (!chances.computed) return true;
    auto chanceAt = [&](const CellPos& p) { return chances.chance[view.index(p.x, p.y)]; };
    for (const CellPos& p : proof.safe) {
      if (chanceAt(p) != 0)
        return fail(what, "the proved safe cell " + at(p.x, p.y) + " has a chance above 0");
    }
    for (const CellPos& p : proof.mines) {
      if (chanceAt(p) != 1) return fail(what, "the proved mine " + at(p.x, p.y) + " has a chance below 1");
    }
    double sum = 0;
    for (int x = 1; x <= view.columns; ++x) {
      for (int y = 1; y <= view.rows; ++y) {
        const SeenCell::Kind kind = view.at(x, y).kind;
        if (kind != SeenCell::Covered && kind != SeenCell::Flagged) continue;
        const double c = chanceAt(CellPos{x, y});
        if (!(c >= 0 && c <= 1)) return fail(what, "the chance at " + at(x, y) + " is outside [0, 1]");
        sum += c;
      }
    }
    if (std::abs(sum - view.total_mines) > 1e-6 * std::max(1, view.total_mines)) {
      return fail(what, "the chances add up to " + std::to_string(sum) + ", not the " +
                            std::to_string(view.total_mines) + " mines left");
    }
    return true;
  }

  // The square board's counts beside the rows and columns: mines minus flags, recounted here.
  bool checkCounts(const std::string& what) {
    const GenericField* square = app_.game_field.get();
    if (square == nullptr || !square->hasLineCounts()) return true;
    std::vector<int> columns, rows;
    square->lineCounts(columns, rows);
    for (int x = 1; x <= square->columns; ++x) {
      int left = 0;
      for (int y = 1; y <= square->rows; ++y) {
        left += square->cell(x, y).has_mine - (square->cell(x, y).state == Flagged);
      }
      if (columns[static_cast<std::size_t>(x)] != left) {
        return fail(what, "column " + std::to_string(x) + " counts " +
                              std::to_string(columns[static_cast<std::size_t>(x)]) + ", recounted " +
                              std::to_string(left));
      }
    }
    for (int y = 1; y <= square->rows; ++y) {
      int left = 0;
      for (int x = 1; x <= square->columns; ++x) {
        left += square->cell(x, y).has_mine - (square->cell(x, y).state == Flagged);
      }
      if (rows[static_cast<std::size_t>(y)] != left) {
        return fail(what, "row " + std::to_string(y) + " counts " +
                              std::to_string(rows[static_cast<std::size_t>(y)]) + ", recounted " +
                              std::to_string(left));
      }
    }
    return true;
  }

  // What the frame shows in the count strips, read back from the window: ink where a line's
  // recount is not 0 and none at its place where it is; red ink only over a negative column.
  bool checkCountPixels(const std::string& what) {
    LineMargins* margins = app_.game_field ? app_.game_field->lineMargins() : nullptr;
    if (margins == nullptr || !margins->countsShown()) return true;
    std::vector<int> columns, rows;
    app_.game_field->lineCounts(columns, rows);
    // Reading the window back is slow: every seventh frame, and every frame with a negative count.
    const bool negative = std::min(*std::min_element(columns.begin(), columns.end()),
                                   *std::min_element(rows.begin(), rows.end())) < 0;
    if (tally_.events % 7 != 0 && !negative) return true;
    int out_w = 0, out_h = 0, logical_w = 0, logical_h = 0;
    SDL_GetRendererOutputSize(app_.renderer, &out_w, &out_h);
    SDL_RenderGetLogicalSize(app_.renderer, &logical_w, &logical_h);
    if (logical_w <= 0 || out_w % logical_w != 0) return true;
    const int k = out_w / logical_w;
    std::vector<Uint32> pixels(static_cast<std::size_t>(out_w) * static_cast<std::size_t>(out_h));
    SDL_RenderSetLogicalSize(app_.renderer, 0, 0);  // read in window pixels
    const int read =
        SDL_RenderReadPixels(app_.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), out_w * 4);
    SDL_RenderSetLogicalSize(app_.renderer, logical_w, logical_h);
    if (read != 0) return true;  // nothing to read on this renderer
    ++tally_.count_frames;
    if (negative) ++tally_.negative_count_frames;
    const Uint32 ground = pixels[static_cast<std::size_t>(57 * k) * static_cast<std::size_t>(out_w) +
                                 static_cast<std::size_t>(14 * k)];
    auto scan = [&](SDL_Rect r, bool& ink, bool& red) {
      ink = red = false;
      for (int y = r.y * k; y < (r.y + r.h) * k && y < out_h; ++y) {
        for (int x = r.x * k; x < (r.x + r.w) * k && x < out_w; ++x) {
          const Uint32 p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out_w) +
                                  static_cast<std::size_t>(x)];
          if (p == ground) continue;
          ink = true;
          const int cr = static_cast<int>((p >> 16) & 0xFF), cg = static_cast<int>((p >> 8) & 0xFF),
                    cb = static_cast<int>(p & 0xFF);
          if (cr > 120 && cr > cg + 60 && cr > cb + 60) red = true;
        }
      }
    };
    for (int pass = 0; pass < 2; ++pass) {
      const bool column = pass == 0;
      const std::vector<int>& counts = column ? columns : rows;
      for (std::size_t i = 1; i < counts.size(); ++i) {
        const int value = counts[i];
        const int index = static_cast<int>(i);
        const SDL_Point c =
            column ? SDL_Point{35 + 16 * (index - 1), 64} : SDL_Point{20, 79 + 16 * (index - 1)};
        bool ink = false, red = false;
        const std::string line = (column ? "column " : "row ") + std::to_string(index);
        if (value == 0) {
          scan(SDL_Rect{c.x - 1, c.y - 2, 3, 5}, ink, red);
          if (ink) return fail(what, line + " shows a count where its mines are all flagged");
          continue;
        }
        scan(margins->lineCountArea(app_.renderer, column, index, value), ink, red);
        if (!ink) return fail(what, line + " shows no count, recounted " + std::to_string(value));
        if (red != (column && value < 0)) {
          return fail(what, line + "'s count " + std::to_string(value) + (red ? " is red" : " is not red"));
        }
      }
    }
    return true;
  }

  // The board as text, one row a line: # covered, * covered mine, F flag on a mine, f flag on a safe
  // cell, ? and ! question marks on a safe cell and on a mine, . or a digit open, X an opened mine;
  // then the counters.
  std::string picture() const {
    const GenericField& f = *app_.game_field;
    std::string text;
    for (int y = 1; y <= f.rows; ++y) {
      for (int x = 1; x <= 2 * f.columns; ++x) {
        if (!f.isInside(x, y)) {
          text += ' ';
          continue;
        }
        const Cell& c = f.cell(x, y);
        switch (c.state) {
          case Open:
            text += c.has_mine              ? 'X'
                    : c.adjacent_mines == 0 ? '.'
                                            : static_cast<char>('0' + c.adjacent_mines);
            break;
          case Flagged:
            text += c.has_mine ? 'F' : 'f';
            break;
          case QuestionMarked:
            text += c.has_mine ? '!' : '?';
            break;
          default:
            text += c.has_mine ? '*' : '#';
        }
      }
      text += '\n';
    }
    text += "mines_left " + std::to_string(f.mines_left) + ", safe_cells_left " +
            std::to_string(f.safe_cells_left) + ", game_over " + std::to_string(f.game_over) + ", won " +
            std::to_string(f.won) + ", backup_game_over " + std::to_string(f.backup_game_over) +
            ", clock_running " + std::to_string(f.clock_running) + ", auto_flags " +
            std::to_string(f.auto_flags) + ", qmarks " + std::to_string(f.qmarks) + ", batch " +
            std::to_string(f.batch) + ", square " + std::to_string(f.isSquareBoard()) + ", level " +
            std::to_string(f.level) + ", density " + std::to_string(f.density) + ", easy_start " +
            std::to_string(f.easy_start) + ", empty_rows_option " + std::to_string(f.empty_rows_option) +
            ", distribution " + std::to_string(f.distribution) + "\n";
    return text;
  }

  bool fail(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "seed %u, event %ld (%s): %s\nlast events:\n", seed_, tally_.events, what.c_str(),
                 why.c_str());
    for (const std::string& line : history_) std::fprintf(stderr, "  %s\n", line.c_str());
    std::fprintf(stderr, "board before the event:\n%s\nboard after it:\n%s", picture_before_.c_str(),
                 picture().c_str());
    return false;
  }

  // What an event sent into the settings window is judged against.
  struct DialogCheck {
    DialogOutcome outcome;
    UICheckbox* toggles;  // null: no flip to check
    bool ticked_before;
    GameSettings shown;   // what the window's widgets held before the event
    GameSettings before;  // the settings in force before it
    std::string file;     // the configuration file before it
    bool file_existed;
  };

  std::mt19937 rng_;
  const std::function<std::uint32_t()> saved_seeds_ = GenericField::seed_source;
  std::uint32_t seed_;
  long events_;
  long heap_from_;
  GameApp app_{GameSettings{}};
  Tally tally_;
  SDL_Point last_{100, 100};
  bool careful_ = true;
  std::map<CellPos, SDL_Point> cell_points_;
  std::tuple<const GenericField*, bool, int, int> points_for_{nullptr, false, 0, 0};
  // The game's state before the event under test, for the tally.
  bool was_over_ = false;
  const GenericField* board_before_ = nullptr;
  bool dialog_before_ = false;
  std::string picture_before_;
  std::deque<std::string> history_;
  // Checks an event arms for the state after it.
  std::string pending_failure_;
  bool expect_quit_ = false;
  std::optional<std::pair<CellPos, bool>> first_click_;  // the cell and whether "Easy start" was on
  const GenericField* layout_field_ = nullptr;           // the last fresh layout seen
  std::vector<char> layout_;
  const GenericField* solved_field_ = nullptr;  // the last board the solver read, and how it looked
  std::string solved_picture_;
  // The settings window.
  std::string config_path_;
  std::deque<DialogEvent> planned_;
  std::optional<DialogCheck> dialog_check_;
  int dialog_steps_ = 0;
  int dialog_budget_ = 0;
  bool dialog_left_held_ = false;
  SDL_Point dialog_pointer_{0, 0};
};

}  // namespace
}  // namespace orlvane

int main(int argc, char** argv) {
  std::uint32_t seed = 1;
  long events = 10000;
  long heap_from = 0;
  bool game_malloc = true;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seed") == 0) {
      seed = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    } else if (std::strcmp(argv[i], "--events") == 0) {
      events = std::strtol(argv[i + 1], nullptr, 10);
    } else if (std::strcmp(argv[i], "--heap-from") == 0) {
      heap_from = std::strtol(argv[i + 1], nullptr, 10);
    } else if (std::strcmp(argv[i], "--game-malloc") == 0) {
      game_malloc = std::strcmp(argv[i + 1], "0") != 0;
    } else {
      std::fprintf(stderr, "usage: %s [--seed S] [--events N] [--heap-from M] [--game-malloc 0|1]\n",
                   argv[0]);
      return 2;
    }
  }
  if (argc % 2 == 0) {
    std::fprintf(stderr, "usage: %s [--seed S] [--events N] [--heap-from M] [--game-malloc 0|1]\n", argv[0]);
    return 2;
  }
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
#if defined(__GLIBC__)
  // The game's own allocator settings (runGame), so the heap figures are the game's; without them
  // the memory held from the system shows what those settings keep.
  if (game_malloc) {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  }
#endif
  // OK saves the settings: into a private home, never the user's.
  char home[] = "/tmp/orlvane-fuzz-XXXXXX";
  if (mkdtemp(home) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  setenv("HOME", home, 1);
  unsetenv("SNAP_USER_DATA");
  const int status = orlvane::PlayFuzzer(seed, events, heap_from).run();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return status;
}
