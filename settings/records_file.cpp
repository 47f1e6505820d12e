// The records file: one "[kind]" section per kind of game, with its counts and its best times.
//
//   [square 30x16 mines=99 easy_start=1 no_guess=0 auto_flags=0 distribution=0 lines=0]
//   played = 12
//   won = 5
//   streak = 2
//   best_streak = 3
//   last_played = 2026-12-18T09:30:00
//   time = 87.125 2026-12-18 3bv=131 clicks=170
//   time = 90 2026-12-17
//
// A time is in seconds to the millisecond, with the layout's 3BV and the clicks; a time from before
// those were kept has whole seconds alone, and is read and written back as it is.
//   replay = 87.125 2026-12-18 3bv=131 clicks=170 2026-12-18_20-14-03_square-30x16-99.replay
//
// A "replay" line links the best time it repeats to its game's replay; versions before replays
// keep it unread among the section's other lines. A link whose time is no longer among the best is
// dropped, and its replay becomes one of the folder's ordinary games.
//
// A hexagonal kind names the columns the board shows and none of the square board's two rules:
// "[hexagonal 19x10 mines=33 easy_start=1 no_guess=0 auto_flags=0]". Older files named it otherwise;
// their sections are read under today's names (currentKindKey).
//
// The file is read like the settings: each bad line costs itself alone and is reported once with
// its number, and a damaged file is kept as ".bak" before the game first replaces it.
#include "settings/records.h"

#include "settings/config_file.h"
#include "settings/local_time.h"
#include "settings/options.h"
#include "settings/replay_folder.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <iostream>
#include <set>
#include <utility>

namespace orlvane {

namespace {

// Longer section names are no kind this game writes.
constexpr std::size_t kMaxKeyBytes = 256;
constexpr std::string_view kHeader = "# Orlvane's best times and statistics, one section per kind of game.";

std::string_view trim(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// A count of at most kMaxCount, in plain digits: no sign, no blanks, no more digits than it takes.
bool parseCount(std::string_view s, std::uint64_t max, std::uint64_t& out) {
  if (s.empty() || s.size() > 12) return false;
  std::uint64_t value = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > max) return false;
  out = value;
  return true;
}

bool parseDate(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  const int month = (s[5] - '0') * 10 + (s[6] - '0');
  const int day = (s[8] - '0') * 10 + (s[9] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// "2026-12-18T09:30:00".
bool parseDateTime(std::string_view s) {
  if (s.size() != 19 || s[10] != 'T' || s[13] != ':' || s[16] != ':' || !parseDate(s.substr(0, 10)))
    return false;
  std::uint64_t hour = 0;
  std::uint64_t minute = 0;
  std::uint64_t second = 0;
  return parseCount(s.substr(11, 2), 23, hour) && parseCount(s.substr(14, 2), 59, minute) &&
         parseCount(s.substr(17, 2), 60, second);
}

// Blank-separated fields.
std::vector<std::string_view> fieldsOf(std::string_view s) {
  std::vector<std::string_view> out;
  for (;;) {
    s = trim(s);
    if (s.empty()) return out;
    const std::size_t blank = s.find_first_of(" \t");
    out.push_back(s.substr(0, blank));
    if (blank == std::string_view::npos) return out;
    s.remove_prefix(blank);
  }
}

// "SECONDS DATE" (whole seconds, as older versions wrote) or "SECONDS.MMM DATE 3bv=N clicks=N".
bool parseTime(std::string_view s, BestTime& out) {
  const std::vector<std::string_view> f = fieldsOf(s);
  if (f.size() != 2 && f.size() != 4) return false;
  const std::size_t point = f[0].find('.');
  std::uint64_t seconds = 0;
  std::uint64_t thousandths = 0;
  if (!parseCount(f[0].substr(0, point), static_cast<std::uint64_t>(kMaxMs / 1000), seconds)) return false;
  if (point != std::string_view::npos &&
      (f.size() == 2 || f[0].size() - point != 4 || !parseCount(f[0].substr(point + 1), 999, thousandths))) {
    return false;  // thousandths come with the figures, as this version writes them
  }
  if (!parseDate(f[1])) return false;
  std::uint64_t three_bv = 0;
  std::uint64_t clicks = 0;
  if (f.size() == 4) {
    constexpr std::uint64_t kMaxFigure = 99999;  // past any board's 3BV, and any sane game's clicks
    const auto named = [](std::string_view field, std::string_view name, std::uint64_t& value) {
      return field.substr(0, name.size()) == name && parseCount(field.substr(name.size()), kMaxFigure, value);
    };
    if (!named(f[2], "3bv=", three_bv) || !named(f[3], "clicks=", clicks)) return false;
  }
  out.ms = static_cast<std::int64_t>(seconds * 1000 + thousandths);
  out.date = std::string(f[1]);
  out.three_bv = static_cast<int>(three_bv);
  out.clicks = static_cast<int>(clicks);
  return true;
}

std::string timeText(const BestTime& t) {
  if (t.three_bv == 0 && t.ms % 1000 == 0)
    return std::to_string(t.ms / 1000) + " " + t.date;  // as it was read
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%lld.%03lld", static_cast<long long>(t.ms / 1000),
                static_cast<long long>(t.ms % 1000));
  return std::string(seconds) + " " + t.date + " 3bv=" + std::to_string(t.three_bv) +
         " clicks=" + std::to_string(t.clicks);
}

bool validKey(std::string_view key) {
  if (key.empty() || key.size() > kMaxKeyBytes) return false;
  return std::all_of(key.begin(), key.end(),
                     [](char c) { return c >= 0x20 && c <= 0x7E && c != '[' && c != ']'; });
}

std::vector<std::string_view> split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t next = s.find(separator, at);
    parts.push_back(s.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
    if (next == std::string_view::npos) return parts;
    at = next + 1;
  }
}

void reportRejected(const RecordsReadReport& report, const std::string& source) {
  const std::string name = escapeForMessage(source, kPathLimit);
  for (const std::string& line : report.first_rejected) {
    std::cerr << "In records file " << name << ", ignoring " << line << "\n";
  }
  if (report.rejected > report.first_rejected.size()) {
    std::cerr << "In records file " << name << ", ignoring " << report.rejected - report.first_rejected.size()
              << " more lines\n";
  }
}

}  // namespace

std::string kindKey(const GameKind& kind) {
  std::string key = std::string(kind.hex ? "hexagonal " : "square ") + std::to_string(kind.width) + "x" +
                    std::to_string(kind.height) + " mines=" + std::to_string(kind.mines) +
                    " easy_start=" + (kind.easy_start ? "1" : "0") +
                    " no_guess=" + (kind.no_guess ? "1" : "0") +
                    " auto_flags=" + (kind.auto_flags ? "1" : "0");
  if (!kind.hex) {
    key += " distribution=" + std::to_string(kind.distribution) +
           " lines=" + std::to_string(kind.empty_rows_option);
  }
  return key;
}

std::optional<GameKind> kindFromKey(std::string_view key) {
  const auto fields = split(key, ' ');
  GameKind kind;
  kind.hex = !fields.empty() && fields[0] == "hexagonal";
  if (fields.size() != (kind.hex ? 6u : 8u) || (!kind.hex && fields[0] != "square")) return std::nullopt;
  constexpr std::uint64_t kLargest = 9999;
  std::uint64_t value = 0;
  std::uint64_t height = 0;
  const std::size_t times = fields[1].find('x');
  if (times == std::string_view::npos || !parseCount(fields[1].substr(0, times), kLargest, value) ||
      !parseCount(fields[1].substr(times + 1), kLargest, height)) {
    return std::nullopt;
  }
  kind.width = static_cast<int>(value);
  kind.height = static_cast<int>(height);
  const auto flag = [&](std::string_view field, std::string_view name, std::uint64_t max) {
    return field.substr(0, name.size()) == name && parseCount(field.substr(name.size()), max, value);
  };
  if (!flag(fields[2], "mines=", kLargest)) return std::nullopt;
  kind.mines = static_cast<int>(value);
  if (!flag(fields[3], "easy_start=", 1)) return std::nullopt;
  kind.easy_start = value != 0;
  if (!flag(fields[4], "no_guess=", 1)) return std::nullopt;
  kind.no_guess = value != 0;
  if (!flag(fields[5], "auto_flags=", 1)) return std::nullopt;
  kind.auto_flags = value != 0;
  if (!kind.hex) {
    if (!flag(fields[6], "distribution=", 2)) return std::nullopt;
    kind.distribution = static_cast<int>(value);
    if (!flag(fields[7], "lines=", 2)) return std::nullopt;
    kind.empty_rows_option = static_cast<int>(value);
  }
  // Only the names this version writes: "007x10" or a blank too many names no kind.
  if (kindKey(kind) != key) return std::nullopt;
  return kind;
}

std::string currentKindKey(std::string_view key) {
  // Earlier versions named a hexagonal kind by its column pairs C (the board shows 2C - 1 columns)
  // and gave it the square board's two rules:
  // "hexagonal 10x10 mines=33 easy_start=1 no_guess=0 auto_flags=0 distribution=0 lines=2".
  const auto fields = split(key, ' ');
  constexpr std::uint64_t kLargest = 9999;  // past any board, small enough not to overflow
  std::uint64_t pairs = 0;
  std::uint64_t rows = 0;
  std::uint64_t value = 0;
  const auto flag = [&](std::string_view field, std::string_view name, std::uint64_t max) {
    return field.substr(0, name.size()) == name && parseCount(field.substr(name.size()), max, value);
  };
  GameKind kind;
  kind.hex = true;
  if (fields.size() != 8 || fields[0] != "hexagonal") return std::string(key);
  const std::size_t times = fields[1].find('x');
  if (times == std::string_view::npos || !parseCount(fields[1].substr(0, times), kLargest, pairs) ||
      pairs == 0 || !parseCount(fields[1].substr(times + 1), kLargest, rows)) {
    return std::string(key);
  }
  if (!flag(fields[2], "mines=", kLargest)) return std::string(key);
  kind.mines = static_cast<int>(value);
  if (!flag(fields[3], "easy_start=", 1)) return std::string(key);
  kind.easy_start = value != 0;
  if (!flag(fields[4], "no_guess=", 1)) return std::string(key);
  kind.no_guess = value != 0;
  if (!flag(fields[5], "auto_flags=", 1)) return std::string(key);
  kind.auto_flags = value != 0;
  if (!flag(fields[6], "distribution=", 2) || !flag(fields[7], "lines=", 2)) return std::string(key);
  kind.width = static_cast<int>(2 * pairs - 1);
  kind.height = static_cast<int>(rows);
  return kindKey(kind);
}

RecordBook RecordBook::fromText(std::string_view text, RecordsReadReport* report) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());

  RecordBook book;
  RecordsReadReport local;
  RecordsReadReport& r = report ? *report : local;
  KindRecords* section = nullptr;  // null before the first section
  bool section_bad = false;        // under a section name that was thrown away
  std::set<std::string> seen;      // "key" of the counts given in the current section
  // The replay lines of each section, linked once the section's times are all read.
  std::vector<std::pair<KindRecords*, BestTime>> links;
  std::size_t number = 0;
  const auto reject = [&](const std::string& reason) {
    if (r.first_rejected.size() < kLinesListed) {
      r.first_rejected.push_back("line " + std::to_string(number) + ": " + reason);
    }
    ++r.rejected;
  };
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    const std::string_view s = trim(line);
    if (s.empty() || s == kHeader) continue;
    if (s.front() == '[' && s.back() == ']' && s.size() >= 2) {
      const std::string_view key = trim(s.substr(1, s.size() - 2));
      seen.clear();
      if (!validKey(key)) {
        section = nullptr;
        section_bad = true;
        reject("no kind of game: [" + escapeForMessage(key, kQuoteLimit) + "]");
        continue;
      }
      section = &book.kinds_[std::string(key)];
      section_bad = false;
      continue;
    }
    if (section_bad) {
      reject("under a section that was thrown away");
      continue;
    }
    if (s.front() == '#' || s.front() == ';') {
      (section ? section->other_lines : book.preamble_).emplace_back(s);
      continue;
    }
    const std::size_t equals = s.find('=');
    if (equals == std::string_view::npos) {
      reject("no \"=\" in '" + escapeForMessage(s, kQuoteLimit) + "'");
      continue;
    }
    const std::string name(trim(s.substr(0, equals)));
    const std::string_view value = trim(s.substr(equals + 1));
    static const char* const kCounts[] = {"played", "won", "streak", "best_streak"};
    const bool is_count = std::find_if(std::begin(kCounts), std::end(kCounts),
                                       [&](const char* c) { return name == c; }) != std::end(kCounts);
    if (section != nullptr && name == "replay") {
      // The time as its own line gives it, then the file.
      const std::size_t blank = value.find_last_of(" \t");
      BestTime link;
      if (blank == std::string_view::npos || !parseTime(trim(value.substr(0, blank)), link) ||
          !isReplayFileName(std::string(value.substr(blank + 1)))) {
        reject("the replay '" + escapeForMessage(value, kQuoteLimit) +
               "' is not a time followed by a replay's file name");
        continue;
      }
      link.replay = std::string(value.substr(blank + 1));
      links.emplace_back(section, std::move(link));
      continue;
    }
    if (section == nullptr || (!is_count && name != "time" && name != "last_played")) {
      // A later version's line, or one written by hand: kept as it is, but not without a name.
      if (name.empty()) {
        reject("no name before \"=\" in '" + escapeForMessage(s, kQuoteLimit) + "'");
        continue;
      }
      (section ? section->other_lines : book.preamble_).emplace_back(s);
      continue;
    }
    if (name == "last_played") {
      if (!parseDateTime(value)) {
        reject("last_played '" + escapeForMessage(value, kQuoteLimit) + "' is not \"YYYY-MM-DDTHH:MM:SS\"");
        continue;
      }
      if (!seen.insert(name).second) {
        reject(name + " is given twice; the first stays");
        continue;
      }
      section->last_played = std::string(value);
      continue;
    }
    if (name == "time") {
      BestTime time;
      if (!parseTime(value, time)) {
        reject("the time '" + escapeForMessage(value, kQuoteLimit) +
               "' is not \"SECONDS YYYY-MM-DD\" or \"SECONDS.MMM YYYY-MM-DD 3bv=N clicks=N\"");
        continue;
      }
      section->enter(time);  // a time past the tenth is simply not kept
      continue;
    }
    std::uint64_t count = 0;
    if (!parseCount(value, kMaxCount, count)) {
      reject("the count '" + escapeForMessage(value, kQuoteLimit) + "' of " + name + " is not 0 .. " +
             std::to_string(kMaxCount));
      continue;
    }
    if (!seen.insert(name).second) {
      reject(name + " is given twice; the first stays");
      continue;
    }
    if (name == "played") section->played = count;
    if (name == "won") section->won = count;
    if (name == "streak") section->streak = count;
    if (name == "best_streak") section->best_streak = count;
  }
  for (auto& [k, link] : links) {
    for (BestTime& t : k->best) {
      if (t.replay.empty() && t.ms == link.ms && t.date == link.date) {
        t.replay = std::move(link.replay);
        break;
      }
    }
  }
  book.renameOldKinds();
  return book;
}

void RecordBook::renameOldKinds() {
  for (auto it = kinds_.begin(); it != kinds_.end();) {
    std::string key = currentKindKey(it->first);
    if (key == it->first) {
      ++it;
      continue;
    }
    KindRecords old = std::move(it->second);
    it = kinds_.erase(it);
    // Today's name sorts before or after the old one: a section visited again is already current.
    const auto [at, fresh] = kinds_.try_emplace(std::move(key));
    if (fresh) {
      at->second = std::move(old);
    } else {
      at->second.merge(std::move(old));
    }
  }
}

std::string RecordBook::toText() const {
  std::string out(kHeader);
  out += "\n";
  for (const std::string& line : preamble_) out += line + "\n";
  for (const auto& [key, k] : kinds_) {
    out += "\n[" + key + "]\n";
    out += "played = " + std::to_string(k.played) + "\n";
    out += "won = " + std::to_string(k.won) + "\n";
    out += "streak = " + std::to_string(k.streak) + "\n";
    out += "best_streak = " + std::to_string(k.best_streak) + "\n";
    if (!k.last_played.empty()) out += "last_played = " + k.last_played + "\n";
    for (const BestTime& t : k.best) out += "time = " + timeText(t) + "\n";
    for (const BestTime& t : k.best) {
      if (!t.replay.empty()) out += "replay = " + timeText(t) + " " + t.replay + "\n";
    }
    for (const std::string& line : k.other_lines) out += line + "\n";
  }
  return out;
}

std::string recordsFilePath() {
  std::string config;
  try {
    config = configFilePath();
  } catch (const std::exception&) {
    return kRecordsFileName;  // as the settings do when their path cannot be made
  }
  const std::string name = kConfigFileName;
  // configFilePath always ends in the settings file's name; only that last part is replaced.
  return config.substr(0, config.size() - name.size()) + kRecordsFileName;
}

std::string nowIsoDateTime() {
  const std::tm local = localTime(std::time(nullptr));
  char text[32];
  if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local) != 19) return "1970-01-01T00:00:00";
  return text;
}

std::string todayIsoDate() {
  const std::tm local = localTime(std::time(nullptr));
  char text[16];
  if (std::strftime(text, sizeof text, "%Y-%m-%d", &local) != 10) return "1970-01-01";
  return text;
}

RecordBook loadRecords(const std::string& path, bool* damaged) {
  std::string text;
  std::string reason;
  const FileState state = readConfigFile(path, text, reason);
  if (state == FileState::Unreadable || state == FileState::TooLarge) {
    std::cerr << "Cannot read records file " << escapeForMessage(path, kPathLimit) << ": "
              << escapeForMessage(reason, kPathLimit) << "\n";
  }
  RecordsReadReport report;
  RecordBook book = RecordBook::fromText(text, &report);
  reportRejected(report, path);
  if (damaged) *damaged = report.rejected > 0 || state == FileState::TooLarge;
  return book;
}

bool saveRecords(const std::string& path, const RecordBook& book, std::string& reason) {
  std::string text;
  std::string unread;
  const FileState state = readConfigFile(path, text, unread);
  RecordsReadReport report;
  if (state == FileState::Read) RecordBook::fromText(text, &report);
  if (report.rejected > 0 || state == FileState::TooLarge) {
    // What the player wrote by hand is not lost to the next win.
    if (!keepAsBackup(path, "records", reason)) return false;
  }
  return writeSettingsFile(path, book.toText(), reason);
}

std::size_t recordGame(const std::string& path, const std::string& key, bool won, const BestTime& time,
                       bool timed) {
  try {
    RecordBook book = loadRecords(path);
    std::size_t place = 0;
    const std::string when = nowIsoDateTime();
    if (won) {
      place = book.recordWin(key, time, timed, when);
    } else {
      book.recordLoss(key, when);
    }
    std::string reason;
    if (!saveRecords(path, book, reason)) {
      std::cerr << "Failed to save the records to " << escapeForMessage(path, kPathLimit) << ": "
                << escapeForMessage(reason, kPathLimit) << "\n";
      return 0;
    }
    return place;
  } catch (const std::exception& e) {
    // Records are never worth a crash of the game.
    std::cerr << "Failed to save the records to " << escapeForMessage(path, kPathLimit) << ": "
              << escapeForMessage(e.what(), kPathLimit) << "\n";
    return 0;
  }
}

}  // namespace orlvane
