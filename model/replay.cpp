// Replays: the text a game is kept in, the recorder of its moves and the re-player that makes them
// again on a field.
//
//   orlvane replay 1
//   board square 20 10
//   rules level=0 density=-1000 qmarks=1 auto_flags=0 easy_start=1 empty_rows_option=0 distribution=0
//   no_guess=0 batch=1 mines 200 0400100002... o 0 5 4 100 127 m 1840 7 3 132 111 r 5210 1 1 0 c 6020 6 4 116
//   127 end won 9120 5b0e6f1c22d07a93
//
// "mines" gives the number of grid positions, then one hexadecimal digit for every four of them in
// column-major order, the lowest bit first. A move is its letter, its game time in milliseconds, the
// cell and the pointer; "r" gives the new qmarks, auto_flags and empty_rows_option instead. "end"
// says how the game ended, when, and the digest of its last board, which a reader checks by
// playing the moves again.
#include "model/replay.h"

#include "model/generic_field.h"
#include "model/mine_count.h"

#include <algorithm>
#include <cstdio>

namespace orlvane {

namespace {

// The first line of every replay starts with these characters. The reader compares them with the
// start of the line and then wants exactly one more word, the version.
constexpr std::string_view kMagic = "orlvane replay";

// These are the one-letter words that begin a move line, and replayFromText maps the same letters
// back. "?" is reached only for a value outside the enum.
const char* actionLetter(ReplayAction a) {
  switch (a) {
    case ReplayAction::Open:
      return "o";
    case ReplayAction::Chord:
      return "c";
    case ReplayAction::Mark:
      return "m";
    case ReplayAction::Rules:
      return "r";
  }
  return "?";
}

// This is the second word of the "end" line; the reader accepts exactly these three.
const char* outcomeWord(ReplayOutcome o) {
  switch (o) {
    case ReplayOutcome::Won:
      return "won";
    case ReplayOutcome::Lost:
      return "lost";
    case ReplayOutcome::CutShort:
      return "cut";
  }
  return "?";
}

// Splits on spaces only, so tabs stay inside words. Runs of spaces, or spaces at either end, give
// no empty words. Example: " o  5 4" gives "o", "5", "4".
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ') {
      ++at;
      continue;
    }
    // find returns npos for the last word, and min turns that into the line's length.
    const std::size_t end = std::min(line.find(' ', at), line.size());
    out.push_back(line.substr(at, end - at));
    at = end;
  }
  return out;
}

// A decimal integer within [low, high]: an optional minus, then at most ten digits.
bool parseInt(std::string_view s, long long low, long long high, long long& out) {
  bool negative = false;
  if (!s.empty() && s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  // Ten digits keep the value far inside the range of long long, so the loop cannot overflow. A
  // lone "-" or a "+5" fails.
  if (s.empty() || s.size() > 10) return false;
  long long value = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  value = negative ? -value : value;
  if (value < low || value > high) return false;
  out = value;
  return true;
}

// "name=value" with the value within [low, high].
bool parseSetting(std::string_view word, std::string_view name, long long low, long long high, int& out) {
  long long value = 0;
  // The name must be followed at once by "=", so "levels=1" fails for "level". An empty value
  // fails in parseInt.
  if (word.size() <= name.size() || word.substr(0, name.size()) != name || word[name.size()] != '=' ||
      !parseInt(word.substr(name.size() + 1), low, high, value)) {
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

// This is the mine total a deal under these rules places on the board's cells. The reader rejects
// a layout with any other count.
int expectedMines(const ReplayRules& rules, const BoardGrid& grid) {
  return rules.hex ? hexMineCount(grid.cellsOnBoard(), rules.level, rules.density)
                   : mineCount(grid.cellsOnBoard(), rules.level, rules.density);
}

}  // namespace

bool ReplayRules::operator==(const ReplayRules& o) const {
  return hex == o.hex && width == o.width && height == o.height && level == o.level && density == o.density &&
         qmarks == o.qmarks && auto_flags == o.auto_flags && easy_start == o.easy_start &&
         empty_rows_option == o.empty_rows_option && distribution == o.distribution &&
         no_guess == o.no_guess && batch == o.batch;
}

bool ReplayEvent::operator==(const ReplayEvent& o) const {
  return time_ms == o.time_ms && action == o.action && cell == o.cell && pointer == o.pointer &&
         qmarks == o.qmarks && auto_flags == o.auto_flags && empty_rows_option == o.empty_rows_option;
}

BoardGrid replayGrid(const ReplayRules& rules) {
  // The reader and verifyReplay both build their grid through this, so layout positions and move
  // cells are checked against the same board the field plays on.
  const PixelSize size = logicalSize(rules.hex, rules.width, rules.height);
  return BoardGrid::forWindow(rules.hex, size.x, size.y);
}

std::uint64_t boardDigest(const GenericField& field) {
  // FNV-1a: short, and any changed cell changes it.
  std::uint64_t h = 0xcbf29ce484222325ULL;
  // Feeds the eight bytes of a value, lowest first, so each state, flag and counter goes in the
  // same way whatever its type's width.
  const auto mix = [&h](std::int64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xFF;
      h *= 0x100000001b3ULL;
    }
  };
  const BoardGrid& grid = field.grid();
  // Positions the grid lacks are skipped, so they never change the digest.
  for (int x = 1; x <= grid.columns; ++x) {
    for (int y = 1; y <= grid.rows; ++y) {
      if (grid.isInside(x, y)) mix(field.cell(x, y).state);
    }
  }
  // The game's standing goes in after the cells. Two fields with the same cells still differ when
  // only one of them is over or won.
  mix(field.game_over);
  mix(field.won);
  mix(field.mines_left);
  return h;
}

std::string replayToText(const Replay& r) {
  std::string out;
  char line[256];
  // %.*s prints the magic by its length, because a string_view carries no terminating null.
  std::snprintf(line, sizeof line, "%.*s %d\nboard %s %d %d\n", static_cast<int>(kMagic.size()),
                kMagic.data(), kReplayVersion, r.rules.hex ? "hexagonal" : "square", r.rules.width,
                r.rules.height);
  out += line;
  std::snprintf(line, sizeof line,
                "rules level=%d density=%d qmarks=%d auto_flags=%d easy_start=%d empty_rows_option=%d "
                "distribution=%d no_guess=%d batch=%d\n",
                r.rules.level, r.rules.density, r.rules.qmarks, r.rules.auto_flags, r.rules.easy_start,
                r.rules.empty_rows_option, r.rules.distribution, r.rules.no_guess, r.rules.batch);
  out += line;
  // The count is every grid position, on the board or not, and the reader requires it to equal
  // columns times rows.
  out += "mines " + std::to_string(r.mines.size()) + " ";
  // Each hex digit holds four positions, lowest bit first, and a final short group leaves its
  // upper bits zero. Example: mines at positions 0 and 3 of a group give 1 + 8 = 9, written "9".
  for (std::size_t i = 0; i < r.mines.size(); i += 4) {
    int digit = 0;
    for (std::size_t j = 0; j < 4 && i + j < r.mines.size(); ++j) {
      digit |= (r.mines[i + j] != 0 ? 1 : 0) << j;
    }
    out += "0123456789abcdef"[digit];
  }
  out += "\n";
  for (const ReplayEvent& e : r.events) {
    // A rules change has no cell or pointer, only the three options, so it gets a line of its own
    // shape.
    if (e.action == ReplayAction::Rules) {
      std::snprintf(line, sizeof line, "r %u %d %d %d\n", e.time_ms, e.qmarks, e.auto_flags,
                    e.empty_rows_option);
    } else {
      std::snprintf(line, sizeof line, "%s %u %d %d %d %d\n", actionLetter(e.action), e.time_ms, e.cell.x,
                    e.cell.y, e.pointer.x, e.pointer.y);
    }
    out += line;
  }
  // The digest is always padded to sixteen hex digits, which is the length the reader demands.
  std::snprintf(line, sizeof line, "end %s %u %016llx\n", outcomeWord(r.outcome), r.end_ms,
                static_cast<unsigned long long>(r.final_board));
  out += line;
  return out;
}

bool replayFromText(std::string_view text, Replay& r, std::string& error) {
  // Reset first so nothing from an earlier read survives in a failed or partial result.
  r = Replay{};
  if (text.size() > kMaxReplayBytes) {
    error = "the file is larger than a replay can be";
    return false;
  }
  // Lines are counted from 1. The first four come in a fixed order (version, board, rules,
  // layout), and every later line is a move or the end.
  std::size_t number = 0;
  bool ended = false;
  BoardGrid grid;
  const auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line with no newline is taken whole. A text ending in "\n" stops there, with no extra
    // empty line.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Accepts CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // After "end", only blank lines may follow.
    if (ended) {
      if (line.empty()) continue;
      return fail("text after the end");
    }
    const std::vector<std::string_view> w = words(line);
    long long v = 0;
    if (number == 1) {
      // Any version from 1 up to kReplayVersion is read; 0 and negative versions fail in parseInt.
      if (w.size() != 3 || line.substr(0, kMagic.size()) != kMagic || !parseInt(w[2], 1, 999999, v)) {
        return fail("not an Orlvane replay");
      }
      if (v > kReplayVersion) {
        return fail("made by a later version of Orlvane (replay version " + std::to_string(v) + ")");
      }
      continue;
    }
    if (number == 2) {
      long long width = 0;
      long long height = 0;
      if (w.size() != 4 || w[0] != "board" || (w[1] != "square" && w[1] != "hexagonal") ||
          !parseInt(w[2], 12, 48, width) || !parseInt(w[3], 10, 40, height)) {
        return fail("no board");
      }
      r.rules.hex = w[1] == "hexagonal";
      r.rules.width = static_cast<int>(width);
      r.rules.height = static_cast<int>(height);
      // The grid built here is what the layout line and every move's cell are checked against, so
      // the board line must come before them.
      grid = replayGrid(r.rules);
      continue;
    }
    if (number == 3) {
      // The 0/1 options are read into ints, since parseSetting writes an int, and then turned into
      // bools.
      int flags[6] = {};
      if (w.size() != 10 || w[0] != "rules" || !parseSetting(w[1], "level", 0, 2, r.rules.level) ||
          !parseSetting(w[2], "density", -1500, 1500, r.rules.density) ||
          !parseSetting(w[3], "qmarks", 0, 1, flags[0]) ||
          !parseSetting(w[4], "auto_flags", 0, 1, flags[1]) ||
          !parseSetting(w[5], "easy_start", 0, 1, flags[2]) ||
          !parseSetting(w[6], "empty_rows_option", 0, 2, r.rules.empty_rows_option) ||
          !parseSetting(w[7], "distribution", 0, 2, r.rules.distribution) ||
          !parseSetting(w[8], "no_guess", 0, 1, flags[3]) || !parseSetting(w[9], "batch", 0, 1, flags[4])) {
        return fail("no rules");
      }
      // A positive density is the custom level, which the settings keep within 750 .. 1500.
      if (r.rules.density > 0 && r.rules.density < 750) return fail("no rules");
      r.rules.qmarks = flags[0] != 0;
      r.rules.auto_flags = flags[1] != 0;
      r.rules.easy_start = flags[2] != 0;
      r.rules.no_guess = flags[3] != 0;
      r.rules.batch = flags[4] != 0;
      continue;
    }
    if (number == 4) {
      const std::size_t positions =
          static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows);
      if (w.size() != 3 || w[0] != "mines" || !parseInt(w[1], 0, 100000, v) ||
          static_cast<std::size_t>(v) != positions || w[2].size() != (positions + 3) / 4) {
        return fail("no layout for the board");
      }
      r.mines.assign(positions, 0);
      for (std::size_t i = 0; i < w[2].size(); ++i) {
        const char c = w[2][i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1);
        if (digit < 0) return fail("no layout for the board");
        for (std::size_t j = 0; j < 4; ++j) {
          if ((digit >> j & 1) == 0) continue;
          // This catches bits in the last digit beyond the grid's positions. With 201 positions
          // the last digit covers 200..203, so setting any of its three upper bits fails.
          if (4 * i + j >= positions) return fail("a mine off the board");
          r.mines[4 * i + j] = 1;
        }
      }
      // Walks the board's own cells, so a mine at a position the board lacks is rejected. The
      // remaining mines are counted against the rules' total.
      int count = 0;
      for (int x = 1; x <= grid.columns; ++x) {
        for (int y = 1; y <= grid.rows; ++y) {
          if (r.mines[grid.index(x, y)] == 0) continue;
          if (!grid.isInside(x, y)) return fail("a mine off the board");
          ++count;
        }
      }
      if (count != expectedMines(r.rules, grid)) return fail("a layout with the wrong number of mines");
      continue;
    }
    // A blank line among the moves is an error, unlike a blank line after the end.
    if (w.empty()) return fail("an empty line");
    // Times may not go back. The parseInt lower bound makes each move's time, and the end's, at
    // least the previous move's.
    const std::uint32_t last = r.events.empty() ? 0 : r.events.back().time_ms;
    if (w[0] == "end") {
      if (w.size() != 4 || (w[1] != "won" && w[1] != "lost" && w[1] != "cut") ||
          !parseInt(w[2], last, kMaxReplayMs, v) || w[3].size() != 16) {
        return fail("a damaged end");
      }
      r.outcome = w[1] == "won" ? ReplayOutcome::Won
                                : (w[1] == "lost" ? ReplayOutcome::Lost : ReplayOutcome::CutShort);
      r.end_ms = static_cast<std::uint32_t>(v);
      std::uint64_t digest = 0;
      // Sixteen hex digits fill the 64 bits exactly, so the shift never drops a digit.
      for (const char c : w[3]) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1);
        if (digit < 0) return fail("a damaged end");
        digest = digest << 4 | static_cast<std::uint64_t>(digit);
      }
      r.final_board = digest;
      ended = true;
      continue;
    }
    // Checked before each move is read, so at most kMaxReplayEvents moves are kept.
    if (r.events.size() >= kMaxReplayEvents) return fail("more moves than a replay keeps");
    ReplayEvent e;
    long long t = 0;
    // w[0] exists because empty lines were refused above. A move word longer than one character
    // fails here.
    if (w[0].size() != 1 || w.size() < 2 || !parseInt(w[1], last, kMaxReplayMs, t)) {
      return fail("a damaged move");
    }
    e.time_ms = static_cast<std::uint32_t>(t);
    if (w[0] == "r") {
      long long q = 0;
      long long a = 0;
      long long rows_option = 0;
      if (w.size() != 5 || !parseInt(w[2], 0, 1, q) || !parseInt(w[3], 0, 1, a) ||
          !parseInt(w[4], 0, 2, rows_option)) {
        return fail("a damaged change of rules");
      }
      e.action = ReplayAction::Rules;
      e.qmarks = q != 0;
      e.auto_flags = a != 0;
      e.empty_rows_option = static_cast<int>(rows_option);
      r.events.push_back(e);
      continue;
    }
    if (w[0] == "o") {
      e.action = ReplayAction::Open;
    } else if (w[0] == "c") {
      e.action = ReplayAction::Chord;
    } else if (w[0] == "m") {
      e.action = ReplayAction::Mark;
    } else {
      return fail("a damaged move");
    }
    long long n[4] = {};
    // The cell must lie within the grid's columns and rows and on the board itself. The pointer
    // only has to fit the wide bound.
    if (w.size() != 6 || !parseInt(w[2], 1, grid.columns, n[0]) || !parseInt(w[3], 1, grid.rows, n[1]) ||
        !parseInt(w[4], -100000, 100000, n[2]) || !parseInt(w[5], -100000, 100000, n[3]) ||
        !grid.isInside(static_cast<int>(n[0]), static_cast<int>(n[1]))) {
      return fail("a damaged move");
    }
    e.cell = CellPos{static_cast<int>(n[0]), static_cast<int>(n[1])};
    e.pointer = CellPos{static_cast<int>(n[2]), static_cast<int>(n[3])};
    r.events.push_back(e);
  }
  // Fewer than four lines means the layout was never read, so the grid and mines are unset.
  if (number < 4) {
    error = "cut short before its layout";
    return false;
  }
  if (!ended) {
    error = "cut short: no end line";
    return false;
  }
  return true;
}

void startReplay(GenericField& field, const Replay& replay) {
  const ReplayRules& rules = replay.rules;
  // rules.no_guess and rules.easy_start are kept in the replay but never reach the field here.
  field.no_guess = false;
  field.startNewGame(rules.level, rules.density, rules.qmarks, rules.auto_flags, /*easy_start=*/false,
                     rules.empty_rows_option, rules.distribution, rules.batch);
  // The layout holds as many mines as the deal placed (the reader checks it), so the counters
  // placeMines set stay right.
  field.layMines(replay.mines);
  field.takeSnapshot();
}

void applyReplayEvent(GenericField& field, const ReplayEvent& e) {
  // After Open and Chord, execution continues to the face update below the switch. Mark and Rules
  // return before it.
  switch (e.action) {
    case ReplayAction::Open:
      field.openCell(e.cell.x, e.cell.y);
      break;
    case ReplayAction::Chord:
      // As the release of a chord: the snapshot, the block under the highlight, then the chord.
      field.takeSnapshot();
      field.setChordHighlight(e.cell.x, e.cell.y);
      field.releaseChord();
      break;
    case ReplayAction::Mark:
      field.toggleMark(e.cell.x, e.cell.y);
      return;  // a right press leaves the face as it is
    case ReplayAction::Rules:
      // Only these three options change mid-game; everything else stays as startReplay set it.
      field.qmarks = e.qmarks;
      field.auto_flags = e.auto_flags;
      field.empty_rows_option = e.empty_rows_option;
      return;
  }
  // A win takes precedence when game_over is also set.
  field.face_state = field.won ? Won : (field.game_over ? Lost : Normal);
}

bool verifyReplay(const Replay& replay, std::string& error) {
  // The field is built here for this check alone, so verifying never touches a game in play.
  GenericField field(replayGrid(replay.rules));
  startReplay(field, replay);
  for (const ReplayEvent& e : replay.events) {
    applyReplayEvent(field, e);
  }
  // CutShort matches only a game still running, and Lost needs a game over that is not a win.
  const bool outcome_matches = replay.outcome == ReplayOutcome::Won    ? field.won
                               : replay.outcome == ReplayOutcome::Lost ? field.game_over && !field.won
                                                                       : !field.game_over;
  // A different ending, or any difference the digest catches in cells or counters, fails the
  // check.
  if (!outcome_matches || boardDigest(field) != replay.final_board) {
    error = "its moves do not lead to the board it recorded";
    return false;
  }
  return true;
}

void ReplayRecorder::begin(const GenericField& field, const ReplayRules& rules) {
  // Clears any earlier replay, layout included, so started() stays false until the next opening
  // click.
  replay_ = Replay{};
  replay_.rules = rules;
  states_.clear();
  // These starting states are the baseline that each record call compares against.
  for (const Cell& c : field.cells) states_.push_back(c.state);
  game_over_ = field.game_over;
  board_ = boardDigest(field);
  // overflowed_ is reset only here, so complete() still answers after finish.
  overflowed_ = false;
  // Keeps the rule options in force now, so a later change from the settings window is noticed at
  // the next recorded move.
  qmarks_ = field.qmarks;
  auto_flags_ = field.auto_flags;
  empty_rows_option_ = field.empty_rows_option;
}

void ReplayRecorder::record(const GenericField& field, ReplayAction action, CellPos cell, CellPos pointer,
                            std::uint32_t time_ms) {
  // Nothing is noted after an overflow, or when the cell count differs from the baseline, as after
  // finish cleared it. This lasts until begin runs again.
  if (overflowed_ || states_.size() != field.cells.size()) {
    return;
  }
  // A move counts only if game_over or some cell state changed; the loop stops at the first
  // difference.
  bool changed = field.game_over != game_over_;
  for (std::size_t i = 0; i < states_.size() && !changed; ++i) {
    changed = states_[i] != field.cells[i].state;
  }
  if (!changed) {
    return;  // nothing to make again
  }
  // Room is kept for two events, because a move may bring a rules event with it. Example: with
  // 29999 events, 29999 + 2 exceeds 30000, so recording stops for the rest of the game.
  if (replay_.events.size() + 2 > kMaxReplayEvents) {
    overflowed_ = true;
    return;
  }
  // The baseline and digest move on only for a recorded move, so finish reports the board of the
  // last one kept.
  for (std::size_t i = 0; i < states_.size(); ++i) states_[i] = field.cells[i].state;
  game_over_ = field.game_over;
  board_ = boardDigest(field);
  // A reader wants the times in order; a clock that stepped back is held at the last one.
  const std::uint32_t t = std::max(time_ms, replay_.events.empty() ? 0u : replay_.events.back().time_ms);
  // This runs once per game, at the first opening that changed the board. Marks made before it are
  // recorded while the layout is still empty.
  if (!started() && action == ReplayAction::Open) {
    // The first opening click has dealt: from here on the mines stay where they are.
    const BoardGrid& grid = field.grid();
    replay_.mines.assign(static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows), 0);
    for (int x = 1; x <= grid.columns; ++x) {
      for (int y = 1; y <= grid.rows; ++y) {
        // Positions the board lacks stay 0.
        if (grid.isInside(x, y)) replay_.mines[grid.index(x, y)] = field.cell(x, y).has_mine ? 1 : 0;
      }
    }
  }
  if (field.qmarks != qmarks_ || field.auto_flags != auto_flags_ ||
      field.empty_rows_option != empty_rows_option_) {
    // The settings window changed the rules in play before this move.
    qmarks_ = field.qmarks;
    auto_flags_ = field.auto_flags;
    empty_rows_option_ = field.empty_rows_option;
    // The rules event takes the move's time and is pushed before the move, so a re-player sets the
    // new options before making it.
    ReplayEvent rules;
    rules.time_ms = t;
    rules.action = ReplayAction::Rules;
    rules.qmarks = qmarks_;
    rules.auto_flags = auto_flags_;
    rules.empty_rows_option = empty_rows_option_;
    replay_.events.push_back(rules);
  }
  ReplayEvent e;
  e.time_ms = t;
  e.action = action;
  e.cell = cell;
  e.pointer = pointer;
  replay_.events.push_back(e);
}

Replay ReplayRecorder::finish(ReplayOutcome outcome, std::uint32_t time_ms) {
  // replay_ is left in a moved-from state, so it is reset below.
  Replay done = std::move(replay_);
  done.outcome = outcome;
  // The end time is held at the last move's time if the clock reads earlier.
  done.end_ms = std::max(time_ms, done.events.empty() ? 0u : done.events.back().time_ms);
  done.final_board = board_;
  replay_ = Replay{};
  // With states_ empty, record ignores moves on any field that has cells until begin runs.
  states_.clear();
  return done;
}

}  // namespace orlvane
