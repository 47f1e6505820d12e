// The records file: one "[kind]" section per kind of game, with its counts and its best times.
//
//   [square 30x16 mines=99 easy_start=1 no_guess=0 auto_flags=0 distribution=0 lines=0]
//   played = 12
//   won = 5
//   streak = 2
//   best_streak = 3
//   time = 87 2026-12-17
//   replay = 87 2026-12-17 2026-12-17_20-14-03_square-30x16-99.replay
//
// A "replay" line links the best time of the same seconds and date to its game's replay; versions
// before replays keep it unread among the section's other lines. A link whose time is no longer
// among the best is dropped, and its replay becomes one of the folder's ordinary games.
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

// "SECONDS DATE".
bool parseTime(std::string_view s, BestTime& out) {
  const std::size_t blank = s.find_first_of(" \t");
  if (blank == std::string_view::npos) return false;
  std::uint64_t seconds = 0;
  if (!parseCount(s.substr(0, blank), kMaxSeconds, seconds)) return false;
  const std::string_view date = trim(s.substr(blank));
  if (!parseDate(date)) return false;
  out.seconds = static_cast<int>(seconds);
  out.date = std::string(date);
  return true;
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
      // "SECONDS DATE FILE".
      const std::size_t blank = value.find_last_of(" \t");
      BestTime link;
      if (blank == std::string_view::npos || !parseTime(trim(value.substr(0, blank)), link) ||
          !isReplayFileName(std::string(value.substr(blank + 1)))) {
        reject("the replay '" + escapeForMessage(value, kQuoteLimit) +
               "' is not \"SECONDS YYYY-MM-DD FILE\"");
        continue;
      }
      link.replay = std::string(value.substr(blank + 1));
      links.emplace_back(section, std::move(link));
      continue;
    }
    if (section == nullptr || (!is_count && name != "time")) {
      // A later version's line, or one written by hand: kept as it is, but not without a name.
      if (name.empty()) {
        reject("no name before \"=\" in '" + escapeForMessage(s, kQuoteLimit) + "'");
        continue;
      }
      (section ? section->other_lines : book.preamble_).emplace_back(s);
      continue;
    }
    if (name == "time") {
      BestTime time;
      if (!parseTime(value, time)) {
        reject("the time '" + escapeForMessage(value, kQuoteLimit) + "' is not \"SECONDS YYYY-MM-DD\"");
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
      if (t.replay.empty() && t.seconds == link.seconds && t.date == link.date) {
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
    for (const BestTime& t : k.best) out += "time = " + std::to_string(t.seconds) + " " + t.date + "\n";
    for (const BestTime& t : k.best) {
      if (!t.replay.empty())
        out += "replay = " + std::to_string(t.seconds) + " " + t.date + " " + t.replay + "\n";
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
    if (won) {
      place = book.recordWin(key, time, timed);
    } else {
      book.recordLoss(key);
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
