// Watching a replay in the game's own window: the recorded moves made again at their real speed
// (or faster, or slower), with the pointer drawn where it was.
#pragma once

#include "app/game_app.h"
#include "model/replay.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace orlvane {

// The title of the window while it shows a replay.
inline constexpr const char* kReplayWindowTitle = "Orlvane replay";

// Reads the replay file at `path` and checks that its moves reproduce its recorded end. False, with
// the reason, for a file that cannot be read, is damaged, is of a later version or does not
// reproduce.
bool loadReplay(const std::string& path, Replay& replay, std::string& error);

// Plays a replay on an application whose window is laid out for it (runReplayViewer does that):
// the keys Space (pause), Right (one move), + and - (speed, 0.25x to 8x) and Escape (close).
class ReplayViewer {
 public:
  static constexpr double kSlowest = 0.25;
  static constexpr double kFastest = 8.0;

  ReplayViewer(GameApp& app, Replay replay);
  ReplayViewer(const ReplayViewer&) = delete;
  ReplayViewer& operator=(const ReplayViewer&) = delete;
  ~ReplayViewer();

  // The board before the first move; `now_ms` is SDL's tick count (or a test's clock).
  void start(std::uint64_t now_ms);
  // One event of the window; false once the viewer is to close.
  bool handle(const SDL_Event& event, std::uint64_t now_ms);
  // Makes every move whose time has come by `now_ms`.
  void advance(std::uint64_t now_ms);
  // How long the loop may wait for an event before the next move is due; -1 for as long as it takes.
  int waitMs() const;

  // Makes the next move at once (the key Right); false when none is left.
  bool step();
  bool finished() const { return next_ == replay_.events.size(); }
  std::size_t movesMade() const { return next_; }
  double speed() const { return speed_; }
  bool paused() const { return paused_; }
  // Where the pointer is drawn, in logical window pixels; (0, 0) before the first move.
  CellPos pointer() const { return pointer_; }

 private:
  void makeMove();
  void showClock();
  void drawPointer(SDL_Renderer* renderer) const;

  GameApp& app_;
  Replay replay_;
  std::size_t next_ = 0;
  double at_ms_ = 0;  // replay time reached
  double speed_ = 1.0;
  bool paused_ = false;
  std::uint64_t last_ms_ = 0;
  CellPos pointer_{};
};

// `orlvane --replay FILE`: the game's window shows the replay until Escape or its close button.
// Returns the exit status: 0, or 1 when the replay cannot be shown or SDL cannot start.
int runReplayViewer(int argc, char** argv, const std::string& path);

}  // namespace orlvane
