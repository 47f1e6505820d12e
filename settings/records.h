// Best times and statistics for each kind of game, and their file "orlvane-records.ini" beside
// "orlvane.ini". No SDL: the game, the records window, the tests and the fuzzer all read it alike.
// The table's rules are in records_table.cpp; the file, its names of kinds and their migration
// from older versions in records_file.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orlvane {

constexpr const char* kRecordsFileName = "orlvane-records.ini";
// Best times kept for each kind of game.
constexpr std::size_t kBestTimesKept = 10;
// Bounds of what the file may say: a hand-edited file cannot make a count overflow when it grows.
constexpr std::uint64_t kMaxCount = 999999999999ULL;
constexpr std::int64_t kMaxMs = 99999999;  // 99,999 seconds

// What the player must solve: two games of one kind are races on the same terms. The looks
// (question marks, chording, scale, colour, sound) do not change the puzzle and are left out. The
// mine distribution and the completed-lines rule exist only on the square board: a hexagonal kind
// names neither.
struct GameKind {
  bool hex = false;
  int width = 0;  // the columns the board shows (a hexagonal board of an even width shows the next odd one)
  int height = 0;
  int mines = 0;
  bool easy_start = false;
  bool no_guess = false;
  bool auto_flags = false;
  int distribution = 0;       // 0 uniform, 1 a mine in each row and column, 2 either, per game
  int empty_rows_option = 2;  // 0 safe-mark completed lines, 1 open them, 2 neither
};

// The section name of a kind, e.g. "square 30x16 mines=99 easy_start=1 no_guess=0 auto_flags=0
// distribution=0 lines=2" or "hexagonal 19x10 mines=33 easy_start=1 no_guess=0 auto_flags=0": every
// field the board reads, so that no two kinds share a table and no board splits over one it ignores.
std::string kindKey(const GameKind& kind);

// The kind a section name of this version names; none for a name it would not write.
std::optional<GameKind> kindFromKey(std::string_view key);

// The name this version gives the kind that a section of an older file names: the hexagonal board's
// old names (its column pairs for its width, and the square board's two rules) become today's;
// every other name is returned as it is.
std::string currentKindKey(std::string_view key);

struct BestTime {
  std::int64_t ms = 0;
  std::string date;  // ISO, local: "2026-12-17"
  int three_bv = 0;  // the layout's 3BV; 0 in a time kept from before 3BV was counted
  int clicks = 0;    // the clicks that changed the board or the flags, with three_bv
  // The game's replay in the replays folder (replay_folder.h); empty when it has none. Kept in the
  // file as a line "replay = SECONDS DATE FILE" of the section, which older versions keep unread.
  std::string replay = {};  // an initializer: the times written {seconds, date} need no third value
};

// Whether `a` ranks before `b`: the faster time to the hundredth, and of equal times the earlier date
// (the first to reach a time keeps its place; a later equal time goes below it).
bool ranksBefore(const BestTime& a, const BestTime& b);

struct KindRecords {
  std::vector<BestTime> best;  // at most kBestTimesKept, best first
  std::uint64_t played = 0;
  std::uint64_t won = 0;
  std::uint64_t streak = 0;  // wins in a row up to the last game
  std::uint64_t best_streak = 0;
  std::string last_played;  // local "2026-12-18T09:30:00" of the last game recorded; empty in older files
  std::vector<std::string> other_lines;  // lines of this section this version does not know, kept

  // The place (1 .. kBestTimesKept) `time` would take, or 0 when it would not enter the table.
  std::size_t placeFor(const BestTime& time) const;
  // Puts `time` in that place, keeping at most kBestTimesKept; the place, or 0 when it stays out.
  std::size_t enter(const BestTime& time);
  // Takes in the records of another section that names the same kind (RecordBook::fromText says
  // how the two combine).
  void merge(KindRecords&& from);
};

// What reading a records text threw away.
struct RecordsReadReport {
  std::size_t rejected = 0;                 // lines thrown away
  std::vector<std::string> first_rejected;  // "line N: reason" of the first twenty of them
};

// Every kind's records, and the lines of the file this version does not understand, which a
// rewrite keeps: lines before the first section stay at the top, a section's own lines stay in it.
class RecordBook {
 public:
  // Reads the text of a records file. A line that cannot be read (no "=", a value out of its
  // bounds, a count given twice in one section, a section name that is not one printable line) is
  // thrown away alone and noted in `report`; the lines under a bad section name are thrown away
  // with it, since no kind can be told for them. A section under an older name (currentKindKey)
  // is read under today's, and sections that now name one kind are merged: their best times as the
  // table orders them, the sums of played and won, the better best streak, and the smaller current
  // streak (the only one sure to be a run of wins up to the last game, whichever was played last).
  static RecordBook fromText(std::string_view text, RecordsReadReport* report = nullptr);
  std::string toText() const;

  // Null for a kind with no records.
  const KindRecords* find(const std::string& key) const;
  // Every kind with records, the last played first; kinds never dated (older files) after them,
  // in the order of their names.
  std::vector<std::pair<std::string, const KindRecords*>> recentKinds() const;

  // A won game: played, won and the streaks move; the time enters the table when `timed` and it
  // ranks among the best ten. Returns its place (1 .. kBestTimesKept), or 0.
  // `when` is the local date and time the game ended, for recentKinds.
  std::size_t recordWin(const std::string& key, const BestTime& time, bool timed,
                        const std::string& when = {});
  // A lost (or abandoned) game: played, and the streak ends.
  void recordLoss(const std::string& key, const std::string& when = {});
  // Forgets a kind's times and counts; its unknown lines stay.
  void reset(const std::string& key);
  // Every kind's best times, in no promised order.
  template <typename Visit>
  void forEachBestTime(Visit visit) const {
    for (const auto& [key, k] : kinds_) {
      for (const BestTime& t : k.best) visit(t);
    }
  }

 private:
  // Reads the sections under older names under today's (currentKindKey), merging where they meet.
  void renameOldKinds();

  std::vector<std::string> preamble_;
  std::map<std::string, KindRecords> kinds_;
};

// Where the records live: beside the configuration file (configFilePath), named kRecordsFileName;
// the bare name when that path cannot be made.
std::string recordsFilePath();

// Today's local date, ISO.
std::string todayIsoDate();
// The local date and time now, "2026-12-18T09:30:00".
std::string nowIsoDateTime();

// Reads the records file at `path`: a missing one reads as empty; bad lines are reported on standard
// error, each once with its number. `damaged` (when given) tells whether the file had lines that
// were thrown away, or could not be read whole.
RecordBook loadRecords(const std::string& path, bool* damaged = nullptr);

// Writes the book to `path` with the settings' durable save (writeSettingsFile). A damaged file
// there is first kept as "<path>.bak". False, with the reason, on failure.
bool saveRecords(const std::string& path, const RecordBook& book, std::string& reason);

// One finished game, read from and saved to `path` at once, so that two running games add up
// rather than overwrite each other. Returns the place of a time that entered the table (1 ..
// kBestTimesKept), or 0; a failed save is reported on standard error.
std::size_t recordGame(const std::string& path, const std::string& key, bool won, const BestTime& time,
                       bool timed);

}  // namespace orlvane
