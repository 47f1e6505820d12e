// The game's side of the replays: the recorder follows every move the gestures make, and a game
// that started is written to the replays folder when it ends (won, lost, or cut short by a new
// game or the end of the program), after which the folder keeps its last games and every game the
// best times link to.
#include "app/game_app.h"

#include "app/message_box.h"
#include "app/platform.h"
#include "app/replay_viewer.h"

#include "settings/records.h"
#include "settings/replay_folder.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace orlvane {

void GameApp::beginReplay() {
  if (!game_field) {
    return;
  }
  const GameField& field = *game_field;
  ReplayRules rules;
  rules.hex = settings.hex;
  rules.width = settings.width;
  rules.height = settings.height;
  rules.level = field.level;
  rules.density = field.density;
  rules.qmarks = field.qmarks;
  rules.auto_flags = field.auto_flags;
  rules.easy_start = field.easy_start;
  rules.empty_rows_option = field.empty_rows_option;
  rules.distribution = field.distribution;
  rules.no_guess = field.no_guess;
  rules.batch = field.batch;
  replay_recorder_.begin(field, rules);
  game_field->on_move = [this](ReplayAction action, CellPos cell, CellPos pointer) {
    replay_recorder_.record(*game_field, action, cell, pointer, replayClockMs());
  };
}

std::uint32_t GameApp::replayClockMs() {
  // The game's own clock, its pauses left out: 0 before the first opening click (flags laid on a
  // fresh board), the time it ended at once it has.
  const GameField& field = *game_field;
  std::int64_t ms = 0;
  if (timer) {
    ms = clockMs(*timer, SDL_GetTicks());
  } else if (field.paused) {
    ms = paused_ms_;
  } else if (field.game_over) {
    ms = field.elapsed_ms;
  }
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(ms, 0, kMaxReplayMs));
}

std::string GameApp::keepReplay(ReplayOutcome outcome) {
  if (replays_folder.empty() || !game_field || !replay_recorder_.started()) {
    return {};
  }
  const bool complete = replay_recorder_.complete();
  const Replay replay = replay_recorder_.finish(outcome, replayClockMs());
  if (!complete) {
    std::fprintf(stderr, "This game had more moves than a replay keeps; it was not kept.\n");
    return {};
  }
  // The game's own board: a change of size has replaced the field already when it cuts a game short.
  const BoardGrid grid = replayGrid(replay.rules);
  GameKind kind;
  kind.hex = replay.rules.hex;
  kind.width = grid.columns;
  kind.height = grid.rows;
  kind.mines = static_cast<int>(std::count(replay.mines.begin(), replay.mines.end(), 1));
  std::string saved;
  std::string reason;
  if (!saveReplayFile(replays_folder, replayFileName(kind, std::time(nullptr)), replayToText(replay), saved,
                      reason)) {
    std::fprintf(stderr, "Failed to save the replay in %s: %s\n", replays_folder.c_str(), reason.c_str());
    return {};
  }
  last_replay_path = replays_folder + "/" + saved;
  return saved;
}

void GameApp::showReplay(const std::string& path, SDL_Window* over) {
  Replay replay;
  std::string error;
  if (!loadReplay(path, replay, error)) {
    const std::string text = "Orlvane cannot show the replay " + path + ": " + error;
    std::fprintf(stderr, "%s\n", text.c_str());
    show_message_box(over, SDL_MESSAGEBOX_WARNING, "Orlvane", text.c_str());
    return;
  }
  if (!startReplayProcess(path)) {
    const std::string text = "Orlvane could not start the replay " + path;
    std::fprintf(stderr, "%s\n", text.c_str());
    show_message_box(over, SDL_MESSAGEBOX_WARNING, "Orlvane", text.c_str());
  }
}

void GameApp::onReplayKey() {
  if (last_replay_path.empty()) {
    return;  // no game has ended in this run
  }
  showReplay(last_replay_path, window);
}

void GameApp::pruneReplayFolder() {
  if (replays_folder.empty() || records_path.empty()) {
    return;
  }
  pruneReplays(replays_folder, linkedReplays(loadRecords(records_path)));
}

}  // namespace orlvane
