// Replays of finished games: what a game was (its rules, the layout its first click dealt, and every
// move that changed the board, with its time and the pointer), the text it is kept in, the
// recorder that notes the moves as they are made, and the re-player that makes them again on a
// field. No files here: the text goes in and out as a string.
#pragma once

#include "model/board_grid.h"
#include "model/cell.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orlvane {

class GenericField;

// The version this game writes; a replay of a later version is refused, not guessed at.
constexpr int kReplayVersion = 1;
// Bounds of what a replay may hold: a game longer than this is not kept, and a reader never
// spends more on a file than a kept game can take.
constexpr std::size_t kMaxReplayEvents = 30000;
constexpr std::size_t kMaxReplayBytes = 1u << 20;
constexpr std::uint32_t kMaxReplayMs = 100u * 3600u * 1000u;

// One move of the player, as the rules saw it.
enum class ReplayAction : std::uint8_t {
  Open,   // "o": openCell on the cell (the left release, or the key that stands for it)
  Chord,  // "c": the chord released on the cell (the highlight's centre)
  Mark,   // "m": toggleMark on the cell (the right press, or F)
  Rules,  // "r": the settings window changed the rules of the game in play (qmarks, auto_flags,
          //      empty_rows_option below take the new values)
};

// The rules a replay's field plays by (the settings that shaped the game).
struct ReplayRules {
  bool hex = false;
  int width = 20;  // the settings' width and height: the board is the one a window of them holds
  int height = 10;
  int level = 0;
  int density = -1000;
  bool qmarks = false;
  bool auto_flags = false;
  bool easy_start = false;
  int empty_rows_option = 0;
  int distribution = 0;
  bool no_guess = false;
  bool batch = false;
  bool operator==(const ReplayRules& o) const;
};

struct ReplayEvent {
  std::uint32_t time_ms = 0;  // game time of the move: from the first opening click
  ReplayAction action = ReplayAction::Open;
  CellPos cell{};
  CellPos pointer{};  // the pointer in logical window pixels when the move was made, for drawing
  // Rules only: the rule options from this move on.
  bool qmarks = false;
  bool auto_flags = false;
  int empty_rows_option = 0;
  bool operator==(const ReplayEvent& o) const;
};

// How the recorded game ended.
enum class ReplayOutcome : std::uint8_t { Won, Lost, CutShort };

struct Replay {
  ReplayRules rules;
  // The layout after the first click's deal: one entry per position of the board's grid
  // (BoardGrid::index), 1 where a mine lies.
  std::vector<char> mines;
  std::vector<ReplayEvent> events;
  ReplayOutcome outcome = ReplayOutcome::CutShort;
  std::uint32_t end_ms = 0;       // game time when it ended
  std::uint64_t final_board = 0;  // boardDigest of the field when it ended
};

// The board the replay's rules lay out.
BoardGrid replayGrid(const ReplayRules& rules);

// A digest of what a field shows and how its game stands: every cell's state, game over, won and
// the mines counter. Two fields with the same digest show the same board.
std::uint64_t boardDigest(const GenericField& field);

// The text of a replay, compact and line by line.
std::string replayToText(const Replay& replay);
// Reads a replay's text. False, with the reason in `error`, for a text that is damaged, cut short,
// from a later version, or out of any bound; `replay` is then unspecified.
bool replayFromText(std::string_view text, Replay& replay, std::string& error);

// Sets `field` (already on the replay's board) to the game before its first move: the rules, and
// the recorded layout laid as the deal. The first click's own rules (the moved mine, the easy
// start, the no-guess deal) are switched off: the layout is already what they made.
void startReplay(GenericField& field, const Replay& replay);
// Makes one recorded move on `field`, as the player's gesture did.
void applyReplayEvent(GenericField& field, const ReplayEvent& event);
// Plays the whole replay on a field of its own and compares the end with the recorded one. False,
// with the reason, when its events do not reproduce its recorded result.
bool verifyReplay(const Replay& replay, std::string& error);

// Notes a game's moves while it is played. begin at each new game; record after each move the
// player makes (a move that changed nothing is dropped); finish when the game ends.
class ReplayRecorder {
 public:
  void begin(const GenericField& field, const ReplayRules& rules);
  // After `action` on `cell`, made with the pointer at `pointer`, `time_ms` into the game.
  void record(const GenericField& field, ReplayAction action, CellPos cell, CellPos pointer,
              std::uint32_t time_ms);
  // True once the game's first opening click has been recorded: only such games are kept.
  bool started() const { return !replay_.mines.empty(); }
  // False when the game had more moves than a replay keeps.
  bool complete() const { return !overflowed_; }
  // The replay of the game as it ends now, on the board its last recorded move left (the field
  // itself may be gone by then: a change of board size cuts a game short); the recorder then starts
  // over empty.
  Replay finish(ReplayOutcome outcome, std::uint32_t time_ms);

 private:
  Replay replay_;
  std::vector<std::int32_t> states_;  // every cell's state after the last recorded move
  bool game_over_ = false;
  std::uint64_t board_ = 0;  // boardDigest after the last recorded move
  bool overflowed_ = false;
  bool qmarks_ = false;
  bool auto_flags_ = false;
  int empty_rows_option_ = 0;
};

}  // namespace orlvane
