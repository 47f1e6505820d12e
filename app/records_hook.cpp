// The game's side of the best times: a game is counted once it starts (the clock runs, or a first
// click ends it at once) and recorded the moment it ends; a started game that a new game or the end
// of the program cuts short counts as lost. The kind is the one the game started with: a game whose
// rules changed while it ran counts as played, but, like a game the hint key helped, its time never
// enters the best times.
#include "app/game_app.h"

#include "app/message_box.h"
#include "model/game_figures.h"
#include "settings/records.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace orlvane {

namespace {

GameKind kindOf(const GenericField& field) {
  GameKind kind;
  kind.hex = !field.isSquareBoard();
  // As the player sees it: a hexagonal board counts its columns, not its column pairs.
  kind.width = field.columnsOnBoard();
  kind.height = field.rows;
  // The counter plus the flags: a no-guess board lays its mines only at the first click, and the
  // kind must be known before it (the key T on a fresh board).
  kind.mines =
      field.mines_left + static_cast<int>(std::count_if(field.cells.begin(), field.cells.end(),
                                                        [](const Cell& c) { return c.state == Flagged; }));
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
  const GameField& field = *game_field;
  if (!recorded_game_.started && (field.clock_running || field.game_over)) {
    recorded_game_.started = true;
    recorded_game_.key = kindKey(kindOf(field));
  }
  if (!recorded_game_.started || !field.game_over) {
    return;
  }
  recorded_game_.recorded = true;
  const bool same_rules = kindKey(kindOf(field)) == recorded_game_.key;
  const GameFigures figures = figuresOf(field);
  BestTime time;
  time.ms = figures.ms;
  time.date = todayIsoDate();
  time.three_bv = figures.three_bv.total;
  time.clicks = figures.clicks;
  time.replay = keepReplay(field.won ? ReplayOutcome::Won : ReplayOutcome::Lost);
  last_record_place =
      recordGame(records_path, recorded_game_.key, field.won, time, !field.helped && same_rules);
  pruneReplayFolder();
  if (last_record_place != 0) {
    openBestTimes();
  }
}

void GameApp::sayGameFigures() {
  if (figures_said_ || !game_field || !game_field->game_over || game_field->clicks == 0) {
    return;
  }
  figures_said_ = true;
  const std::string line = figuresLine(figuresOf(*game_field));
  std::puts(line.c_str());
  std::fflush(stdout);
  SDL_SetWindowTitle(window, ("Orlvane \xC2\xB7 " + line).c_str());
}

void GameApp::openBestTimes() {
  if (modalWindow() != nullptr || !game_field) {
    return;
  }
  const GameKind kind = kindOf(*game_field);
  // A game in play is shown under the kind it started with, the one it will be recorded under.
  best_times_key_ = recorded_game_.started ? recorded_game_.key : kindKey(kind);
  const RecordBook book = records_path.empty() ? RecordBook{} : loadRecords(records_path);
  // Every kind played, the last first, and the game's own kind first of all when it has no records
  // yet: the window opens on its table.
  std::vector<KindEntry> kinds;
  std::size_t shown = 0;
  bool own_listed = false;
  for (const auto& [key, records] : book.recentKinds()) {
    const std::optional<GameKind> listed = kindFromKey(key);
    if (key == best_times_key_) {
      shown = kinds.size();
      own_listed = true;
    }
    kinds.push_back(KindEntry{key, listed ? describeKind(*listed) : key, *records});
  }
  if (!own_listed) {
    const std::optional<GameKind> own = kindFromKey(best_times_key_);
    const KindRecords* records = book.find(best_times_key_);  // a kind just reset keeps its lines
    kinds.insert(kinds.begin(), KindEntry{best_times_key_, describeKind(own ? *own : kind),
                                          records ? *records : KindRecords{}});
  }
  // The marked row is the game just won, while the board still shows it; a win the hint helped
  // has no row, and the window says why.
  const bool just_won = recorded_game_.recorded && game_field->won;
  const std::size_t marked = just_won ? last_record_place : 0;
  const bool hint_used = just_won && game_field->helped;
  // The window is modal: a press begun on the main window would never see its release.
  dropPressInProgress();
  best_times_window = std::make_unique<BestTimesWindow>();
  if (!best_times_window->open(window, std::move(kinds), shown, marked,
                               std::exchange(kept_dialog_window_, nullptr), hint_used)) {
    closeModalWindow();
  }
}

void GameApp::dropPressInProgress() {
  face_button->tracking = false;
  face_button->pressed = false;
  settings_button->tracking = false;
  settings_button->pressed = false;
  GameField& field = *game_field;
  if (!field.left_press_pending && !field.chord_press_pending) {
    return;
  }
  // Off the board first, as a press dragged away: the sunken cells come up and nothing opens.
  field.onLeftDrag(-1000, -1000);
  field.left_press_pending = false;
  field.chord_press_pending = false;
  field.face_state = field.won ? Won : (field.game_over ? Lost : Normal);
  pushAppEvent(app_event_type, StateChanged);
  needs_redraw = true;
}

void GameApp::handleBestTimesEvent(const SDL_Event& event) {
  const int result = best_times_window->processEvent(event);
  if (result == BestTimesWindow::kResetConfirmed) {
    if (!records_path.empty()) {
      RecordBook book = loadRecords(records_path);
      const std::string key = best_times_window->shownKey();
      book.reset(key);
      std::string reason;
      if (!saveRecords(records_path, book, reason)) {
        show_message_box(best_times_window->window, SDL_MESSAGEBOX_WARNING, "Orlvane",
                         ("Orlvane could not save the records: " + reason).c_str());
      }
      const KindRecords* records = book.find(key);
      best_times_window->show(records ? *records : KindRecords{}, 0);
    }
    return;
  }
  if (result == BestTimesWindow::kOpenReplay) {
    const RecordBook book = records_path.empty() ? RecordBook{} : loadRecords(records_path);
    const KindRecords* records = book.find(best_times_window->shownKey());
    const std::size_t place = best_times_window->replay_place;
    if (records == nullptr || place == 0 || place > records->best.size() ||
        records->best[place - 1].replay.empty() || replays_folder.empty()) {
      show_message_box(best_times_window->window, SDL_MESSAGEBOX_INFORMATION, "Orlvane",
                       "This time has no replay.");
      return;
    }
    showReplay(replays_folder + "/" + records->best[place - 1].replay, best_times_window->window);
    return;
  }
  if (result != BestTimesWindow::kClose) {
    return;
  }
  closeModalWindow();
  endIfMainWindowClosed();
}

void GameApp::recordAbandonedGame() {
  if (!records_path.empty() && recorded_game_.started && !recorded_game_.recorded) {
    keepReplay(ReplayOutcome::CutShort);
    recordGame(records_path, recorded_game_.key, /*won=*/false, BestTime{}, /*timed=*/false);
    pruneReplayFolder();
  }
  recorded_game_ = RecordedGame{};
  last_record_place = 0;
}

}  // namespace orlvane
