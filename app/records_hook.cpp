// The game's side of the best times: a game is counted once it starts (the clock runs, or a first
// click ends it at once) and recorded the moment it ends; a started game that a new game or the end
// of the program cuts short counts as lost. The kind is the one the game started with: a game whose
// rules changed while it ran counts as played, but, like a game the hint key helped, its time never
// enters the best times.
#include "app/game_app.h"

#include "settings/records.h"

#include <algorithm>

namespace orlvane {

namespace {

GameKind kindOf(const GenericField& field) {
  GameKind kind;
  kind.hex = !field.isSquareBoard();
  kind.width = field.columns;
  kind.height = field.rows;
  // Counted on the board: a no-guess board lays its mines at the first click.
  kind.mines = static_cast<int>(
      std::count_if(field.cells.begin(), field.cells.end(), [](const Cell& c) { return c.has_mine; }));
  kind.easy_start = field.easy_start;
  kind.no_guess = field.no_guess;
  kind.auto_flags = field.auto_flags;
  kind.distribution = field.distribution;
  kind.empty_rows_option = field.empty_rows_option;
  return kind;
}

}  // namespace

void GameApp::noteGameProgress() {
  if (records_path.empty() || !game_field || recorded_game_.recorded) {
    return;
  }
  const GenericField& field = *game_field;
  if (!recorded_game_.started && (field.clock_running || field.game_over)) {
    recorded_game_.started = true;
    recorded_game_.key = kindKey(kindOf(field));
  }
  if (!recorded_game_.started || !field.game_over) {
    return;
  }
  recorded_game_.recorded = true;
  const bool same_rules = kindKey(kindOf(field)) == recorded_game_.key;
  // The time the clock shows: what the player saw is what the table keeps.
  const BestTime time{field.elapsed_seconds, todayIsoDate()};
  last_record_place =
      recordGame(records_path, recorded_game_.key, field.won, time, !field.helped && same_rules);
}

void GameApp::recordAbandonedGame() {
  if (!records_path.empty() && recorded_game_.started && !recorded_game_.recorded) {
    recordGame(records_path, recorded_game_.key, /*won=*/false, BestTime{}, /*timed=*/false);
  }
  recorded_game_ = RecordedGame{};
  last_record_place = 0;
}

}  // namespace orlvane
