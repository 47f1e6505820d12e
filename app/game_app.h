// The application object: window, renderer, board, header, clock and sounds, and the event loop.
#pragma once

#include "app/game_clock.h"
#include "app/header_buttons.h"
#include "app/sound.h"
#include "app/window_fit.h"
#include "app/window_presenter.h"
#include "field/board_layer.h"
#include "field/cursor.h"
#include "field/game_field.h"
#include "gfx/digits.h"
#include "settings/game_settings.h"
#include "windows/best_times_window.h"
#include "windows/settings_dialog.h"

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orlvane {

// What the player is told when SDL found no display to show the game on; the game then exits with 1.
inline constexpr const char* kNoDisplayMessage =
    "No display found: start Orlvane in a graphical session (DISPLAY or WAYLAND_DISPLAY is not set)";

// Whether `current`, the video driver SDL picked, draws nowhere ("offscreen" or "dummy") although
// `requested` (SDL_VIDEODRIVER, a comma-separated list, null when unset) did not ask for it.
bool noDisplayFound(const char* current, const char* requested);

class GameApp {
 public:
  explicit GameApp(const GameSettings& initial_settings) : settings(initial_settings) {}
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // SDL, window, renderer and the companion libraries, then the board and the sounds. The size is
  // the board's logical size in pixels (logicalSize), not its cell counts.
  bool init(bool hex, bool scale, int logical_width, int logical_height, bool blue);
  bool loadMedia();
  // Releases everything in order and closes the libraries, whatever init reached; a second call
  // does nothing until the next init.
  void cleanup();

  // Blocks until the window closes.
  void run();
  // Waits for one event and dispatches it.
  void handleEvent();
  // One turn of the loop: waits for an event, dispatches it and every event queued behind it
  // (those the handling itself queues too), then repaints once if any of them asked for it.
  void handleEventBurst();
  void dispatchEvent(const SDL_Event& event);
  bool onLeftButtonUp(int x, int y);
  // Shows the window as a full repaint paints it. Where the window keeps its pixels between
  // frames, only the areas that changed are repainted (each in the full repaint's order, clipped)
  // and shown; elsewhere the part under the header comes from the picture kept in a texture.
  void redraw();

  // Builds the board and header for a logical size in pixels (logicalSize).
  void layout(bool hex, int logical_width, int logical_height, bool blue, bool scale);
  void newGame(int level, int density, bool batch, bool auto_flags, bool qmarks, bool easy_start,
               int empty_rows_option, int distribution);
  void newGame(const GameSettings& s);
  void applySettings(const GameSettings& next);
  // After a failed init: a player who started the game from a menu sees no log, so the failure
  // lines go to a message box over the window. Without a window (no display) nothing is shown.
  void reportStartupFailure();
  // The Best Times window for the kind of the game on the board (the key T, and a win that enters
  // the table, whose row it marks); nothing while a modal window is open.
  void openBestTimes();

  bool running = false;
  bool needs_redraw = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::shared_ptr<Digits> time_digits;
  std::shared_ptr<Digits> mines_digits;
  std::shared_ptr<FaceButton> face_button;
  std::unique_ptr<GameField> game_field;
  std::unique_ptr<SDLTimer> timer;
  std::unique_ptr<SoundChunk> confirm_sound;
  std::unique_ptr<SoundChunk> success_sound;
  Uint32 app_event_type = 0;
  std::shared_ptr<SettingsButton> settings_button;
  GameSettings settings;
  std::unique_ptr<SettingsDialog> settings_dialog;     // the open settings window, if any
  std::unique_ptr<BestTimesWindow> best_times_window;  // the open Best Times window, if any
  // The step the window shows at in this run, window pixels per logical pixel in percent
  // (kZoomSteps): the player's `zoom`, or the display's scale times `scale`'s size, dropped until
  // the window fits its display (placeWindow). The file keeps the player's choice.
  int zoom = 100;
  // Whether the images are the double-resolution ones: at the steps 150, 200 and 400.
  bool shows_double = false;
  // The scale of the window's display in percent (displayScalePercent), as last asked.
  int display_percent = 100;
  // The zoom keys: one step up (1) or down (-1) among those that fit, or back to the display's
  // choice (0); the choice is saved to the settings file.
  void zoomBy(int direction);
  // Test hook: false sizes the window by the step alone, as where the display's area is unknown,
  // so that the large steps can be tried on a small headless display.
  bool fit_to_display = true;
  // Ctrl with the wheel zooms as Ctrl with + and - do, a notch a step.
  void onZoomWheel(const SDL_MouseWheelEvent& wheel);
  // The failure lines of a start-up that ended after the window was made, for reportStartupFailure.
  std::string startup_failure_text;
  // Whether what the player is told on standard error while the game runs (no sound device) is
  // shown in a message box as well: a game started from a menu has no terminal to read it on.
  bool notices_in_box = false;
  // Test hook: false paints every frame from scratch, the reference the kept picture must equal.
  bool keep_board_picture = true;
  // Test hook: false keeps the picture in a texture even where the window keeps its own pixels.
  bool use_window_pixels = true;
  WindowPresenter presenter;
  std::uint64_t frames_presented = 0;  // counts redraw() calls, for tests and benchmarks
  // The best times' file (recordsFilePath); empty keeps no records, as for the tests' own games.
  std::string records_path;
  // The place the last won game took among the best times (1 .. 10), 0 when it took none.
  std::size_t last_record_place = 0;
  // The folder every game's replay is written to (replaysFolderPath); empty keeps none.
  std::string replays_folder;
  // The replay of the last game that ended, for the key R; empty when none was kept.
  std::string last_replay_path;
  // Drawn over every frame just before it is shown, when set (the replay viewer's pointer). Frames
  // are then painted whole.
  std::function<void(SDL_Renderer*)> draw_overlay;

 private:
  void handleAppEvent(int code);
  // Says once on standard error that the game plays without sound, when the sound thread found no
  // device, and has the box shown after the next frame when notices_in_box.
  void tellNoSound();
  void openSettingsDialog();
  // One event of the settings window; closes it, and saves and applies what OK chose.
  void handleDialogEvent(const SDL_Event& event);
  // One event of the Best Times window; closes it, or clears its kind after the player confirms.
  void handleBestTimesEvent(const SDL_Event& event);
  // Ends a left press on the main window (header button or board) without acting, as one dragged
  // away would end: a modal window that opens meanwhile takes its release.
  void dropPressInProgress();
  // Whether `event` is the main window's input, which a modal Best Times window keeps from it.
  bool blockedByBestTimes(const SDL_Event& event) const;
  // The open modal window (settings or Best Times), or null: while one is open the main window's
  // close waits for it; the Best Times window also keeps the main window's input from it.
  SDL_Window* modalWindow() const;
  // Closes the open modal window, if any, and keeps its window hidden for the next one.
  void closeModalWindow();
  // Ends the loop when the main window's close button was pressed in this burst and no dialog is open.
  void endIfMainWindowClosed();
  // After a move (records_hook.cpp): notes that the game started, and records it once it ended.
  void noteGameProgress();
  // Before a new game or at the end: a started game that did not end counts as lost.
  void recordAbandonedGame();
  // Replays (replay_hook.cpp): the recorder follows the field's moves from each new game; a game
  // that started is written to replays_folder when it ends, and the folder pruned. Returns the
  // file's name, empty when none was written.
  void beginReplay();
  std::string keepReplay(ReplayOutcome outcome);
  // Deletes the replays past the last games that no best time links to.
  void pruneReplayFolder();
  // Shows the replay file `path` in a window of its own (a second run of the game with --replay),
  // after checking it here: a damaged one, or one that does not reproduce, is said in a box over
  // `over`. The key R shows the last game's; the Best Times window a row's.
  void showReplay(const std::string& path, SDL_Window* over);
  void onReplayKey();
  // The game time of a move, in milliseconds from the first opening click: the one clock the
  // replays read.
  std::uint32_t replayClockMs();
  ReplayRecorder replay_recorder_;
  void onLeftButtonDown(int x, int y);
  void onRightButtonDown(int x, int y);
  // The buttons' work, with the other button's state given: the keys press as the mouse does.
  void pressLeft(int x, int y, bool right_held);
  void pressRight(int x, int y, bool left_held);
  void onMouseMotion(int x, int y);
  // The hint key: outlines a certainly safe cell, or says that there is none.
  void onHintKey();
  // The key G: turns the chance view on or off (keyboard.cpp).
  void onChanceKey();
  // Says on standard output, once each time the view is turned on, that a position it shows is
  // past the count's bound, so that the bare cells are not read as something else.
  void tellChancesNotComputed();
  void startClock();
  void stopClock();
  // P, and the window losing the keyboard to another program (pause_on_focus_loss), pause a started
  // game: the clock stops and the board shows covered; a click on the board or P resumes it
  // (pause.cpp).
  void pauseGame();
  void resumeGame();
  std::int32_t paused_ms_ = 0;  // the clock's count when the game paused
  // Once per finished game: its time, 3BV, clicks and efficiency on standard output and in the
  // window title, until the next game (records_hook.cpp).
  void sayGameFigures();
  bool figures_said_ = false;

  // The keyboard (app/keyboard.cpp). True when the event was a key, handled here; the pointer's
  // motions and the main window's focus are watched too and passed on (false).
  bool onKeyboardEvent(const SDL_Event& event);
  void onKeyDown(const SDL_Keysym& key, bool repeat);
  void onKeyUp(SDL_Keycode key);
  // Shows the cursor where cursorStart puts it; false when it was showing already.
  bool showCursor();
  void stepCursor(CursorMove move);
  // Ends the press a held key began, released at `at` (window coordinates).
  void releaseHeldKey(SDL_Point at);
  // The loss-review condition: a lost game (or its pre-loss board) whose clock has stopped.
  bool inLossReview() const;
  // Once per lost game, when the review first shows the board before the losing move: its verdict
  // on standard output and in the window title, until the next game.
  void sayReviewVerdict();
  bool review_said_ = false;
  // A deal that may need a guess is said in the window title, until the next game.
  void sayDealMayNeedGuess();
  bool guess_said_ = false;
  // After the field's move: the clock follows the field, the mines counter its count.
  void followFieldMove(bool was_running, int mines_before);
  void reloadScaledImages(bool scale);
  // The highest step `s` lets the window show at: its `zoom`, or the display's scale times the
  // size `scale` asks for.
  int zoomCeiling(const GameSettings& s) const;
  // Sizes the window for a board of this logical size at the largest step up to `ceiling` that
  // placeWindow allows on the window's display, and brings it on-screen; returns the step.
  int fitWindow(SDL_Point logical, int ceiling);
  // The usable area of the window's display in window pixels; false when it is not known (or not
  // to be fitted, fit_to_display).
  bool usableInPixels(SDL_Rect& area) const;
  // Shows the frame at `step` in the window fitted for it: the images at its resolution.
  void showZoom(int step);
  // After the window's display or its scale changed: the display's choice again, where the player
  // made none, and a fit on the new display.
  void followDisplayScale();
  // The 150 step: the frame is drawn at 200 into this texture and filtered down to the window.
  SDL_Texture* zoom_frame_ = nullptr;
  bool display_changed_ = false;

  // What a header widget shows, as far as its pixels depend on it.
  struct WidgetLook {
    SDL_Rect bounds{};
    std::array<int, 3> state{};
    bool operator==(const WidgetLook& o) const;
  };
  using HeaderLook = std::array<WidgetLook, 4>;
  HeaderLook headerLook() const;
  void drawHeader();
  // The frame at the 150 step: drawn whole at 200 into zoom_frame_ and filtered down to the window.
  // False, with nothing drawn, when no such texture can be had (the frame is then scaled as is).
  bool redrawFiltered();
  // The background, the frame and every cell of the board reaching `clip`, from scratch.
  void paintWhole(const SDL_Rect& clip);

  bool cleaned_up_ = false;
  bool no_sound_box_due_ = false;
  // The game the records follow: the kind it started with, and whether it is in the file yet.
  struct RecordedGame {
    bool started = false;
    bool recorded = false;
    std::string key;
  };
  // The kind the Best Times window shows (its Reset clears it).
  std::string best_times_key_;
  RecordedGame recorded_game_;
  // The settings window of the last dialog, hidden, shown again by the next one: SDL's wake-ups
  // go to the newest window, which must therefore live as long as SDL's threads may send them
  // (ModalWindow::closeKeepingWindow).
  SDL_Window* kept_dialog_window_ = nullptr;
  // The main window's close button was pressed in the burst being handled (handleEventBurst).
  bool main_close_in_burst_ = false;
  BoardLayer board_layer_;
  bool keeps_in_window_ = false;  // the picture is kept in the window's pixels, not a texture
  HeaderLook header_shown_{};
  // Brings the face back after it showed that no cell is certainly safe; 0 when not running.
  SDL_TimerID face_timer_ = 0;
  // Asks, a moment after the main window lost the keyboard, whether to pause; 0 when not running.
  SDL_TimerID focus_timer_ = 0;
  // The last point of the pointer in the main window, while it is there.
  SDL_Point pointer_{};
  bool pointer_in_window_ = false;
  // The key whose press is held, as a held mouse button would be: on the cursor's cell (released
  // wherever the cursor is then) or on a header button (released at its middle); 0 for none.
  SDL_Keycode held_key_ = 0;
  bool held_on_board_ = false;
  SDL_Point held_at_{};
};

// With ORLVANE_SEED set to a number, every deal of the run is seeded with it, so that scripts
// repeat a layout; otherwise the layouts stay random.
void fixSeedFromEnvironment();

// The entry point's work: settings, SDL start-up, the loop and shutdown. Returns the exit status.
int runGame(int argc, char** argv);

}  // namespace orlvane
