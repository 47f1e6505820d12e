// Reading and saving "orlvane.ini": the line reader with its escaping of what it quotes, and the
// entry points that tie it to the option table (option_table.cpp) and the file (config_file_*.cpp).
#include "settings/options.h"

#include "settings/option_table.h"

#include "settings/config_file.h"

#include <boost/program_options/parsers.hpp>
#include <boost/program_options/value_semantic.hpp>
#include <boost/program_options/variables_map.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace po = boost::program_options;

namespace orlvane {

namespace {

// Characters that print nothing or move the cursor on a terminal: shown as escapes so that a
// message says what the file holds. Invisible format characters (a byte-order mark inside a key,
// a zero-width space) would otherwise make "unrecognised option 'width'" look like nonsense.
bool isInvisible(char32_t c) {
  static constexpr struct {
    char32_t lo, hi;
  } kRanges[] = {
      {0x0080, 0x009F},    // C1 controls
      {0x00AD, 0x00AD},    // soft hyphen
      {0x034F, 0x034F},    // combining grapheme joiner
      {0x0600, 0x0605},    // Arabic number signs
      {0x061C, 0x061C},    // Arabic letter mark
      {0x06DD, 0x06DD},    //
      {0x070F, 0x070F},    //
      {0x115F, 0x1160},    // Hangul fillers
      {0x17B4, 0x17B5},    //
      {0x180B, 0x180F},    // Mongolian selectors and separator
      {0x200B, 0x200F},    // zero-width spaces and joiners, direction marks
      {0x2028, 0x202E},    // line and paragraph separators, direction embeddings
      {0x2060, 0x206F},    // word joiner, invisible operators, isolates
      {0x3164, 0x3164},    // Hangul filler
      {0xFE00, 0xFE0F},    // variation selectors
      {0xFEFF, 0xFEFF},    // byte-order mark
      {0xFFA0, 0xFFA0},    // halfwidth Hangul filler
      {0xFFF9, 0xFFFB},    // interlinear annotation
      {0x110BD, 0x110BD},  //
      {0x110CD, 0x110CD},  //
      {0x13430, 0x1343F},  // Egyptian format controls
      {0x1BCA0, 0x1BCA3},  // shorthand format controls
      {0x1D173, 0x1D17A},  // musical format controls
      {0xE0000, 0xE0FFF},  // tags and supplementary variation selectors
  };
  for (const auto& r : kRanges) {
    if (c >= r.lo && c <= r.hi) return true;
  }
  return false;
}

// The length of the well-formed UTF-8 sequence at the start of `s` and its code point; 0 when the
// bytes are not one (a stray continuation byte, a cut sequence, an overlong form, a surrogate).
std::size_t decodeUtf8(std::string_view s, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t n = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    c = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    n = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

// Reaches the texts that Boost quotes in its message (the key, the value, the line), which it keeps
// in a protected member.
struct QuotedTexts : po::error_with_option_name {
  using Member = std::map<std::string, std::string> po::error_with_option_name::*;
  static Member member() { return &QuotedTexts::m_substitutions; }
};

// Stands for "%" inside the texts handed to Boost: Boost fills its message by replacing %name%
// tokens until none is left, so a quoted "%value%" would never stop growing. A raw control byte
// cannot come from a quoted text (those are escaped), so it can be put back afterwards.
constexpr char kPercentStandIn = '\x01';

// Boost's reason for rejecting a line, with every text it quotes from the file shortened and
// escaped: a rejected 50 MB line must not reach the terminal whole, nor its escape bytes raw.
std::string rejectionReason(po::error_with_option_name& e) {
  for (auto& [token, text] : e.*QuotedTexts::member()) {
    text = escapeForMessage(text, kQuoteLimit);
    std::replace(text.begin(), text.end(), '%', kPercentStandIn);
  }
  std::string reason = e.what();
  std::replace(reason.begin(), reason.end(), kPercentStandIn, '%');
  return reason;
}

std::string trimBlanks(std::string_view s) {
  // The blanks Boost's parser trims, the carriage return of CRLF line ends among them.
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(kBlanks) - first + 1));
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16 text (without its byte-order mark) as UTF-8. A lone surrogate or a last odd byte becomes
// U+FFFD, so that a line holding one is rejected and shown, not read as something else.
std::string utf16ToUtf8(std::string_view bytes, bool big_endian) {
  const auto unit = [&](std::size_t at) {
    const auto hi = static_cast<unsigned char>(bytes[at + (big_endian ? 0 : 1)]);
    const auto lo = static_cast<unsigned char>(bytes[at + (big_endian ? 1 : 0)]);
    return static_cast<char32_t>(hi << 8 | lo);
  };
  std::string out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  for (; at + 1 < bytes.size(); at += 2) {
    char32_t c = unit(at);
    if (c >= 0xD800 && c <= 0xDBFF && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 &&
        unit(at + 2) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
      at += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    appendUtf8(out, c);
  }
  if (at < bytes.size()) appendUtf8(out, 0xFFFD);
  return out;
}

// What reading a text line by line kept and threw away.
struct ReadText {
  po::variables_map vm;                     // accepted lines, then the defaults of the rest
  std::size_t rejected = 0;                 // lines thrown away
  std::vector<std::string> first_rejected;  // "line N: reason" of the first kLinesListed of them
};

// Whether Boost would certainly refuse `value` for the option `option`, by a test that costs no
// exception: a file of a hundred thousand bad values is read at once. Boost stays the judge of
// every value this passes; this refuses only what Boost's checks for bool and int refuse.
bool certainlyRefused(const po::option_description& option, const std::string& value) {
  const po::value_semantic* semantic = option.semantic().get();
  if (dynamic_cast<const po::typed_value<bool>*>(semantic) != nullptr) {
    std::string lower = value;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"", "on", "yes", "1", "true", "off", "no", "0", "false"}) {
      if (lower == word) return false;
    }
    return true;
  }
  if (dynamic_cast<const po::typed_value<int>*>(semantic) != nullptr) {
    std::size_t at = (!value.empty() && (value[0] == '+' || value[0] == '-')) ? 1 : 0;
    if (at == value.size()) return true;
    for (std::size_t i = at; i < value.size(); ++i) {
      if (value[i] < '0' || value[i] > '9') return true;
    }
    while (at + 1 < value.size() && value[at] == '0') ++at;
    if (value.size() - at > 10) return true;  // more digits than any int has
    const long long magnitude = std::stoll(value.substr(at));
    return value[0] == '-' ? magnitude > 2147483648LL : magnitude > 2147483647LL;
  }
  return false;
}

// Whether a single line is accepted; its option then joins `accepted`. Each line is read by
// Boost's parser on its own and stored on its own, so its value is checked; a key given a second
// time is rejected in Boost's own words, and the first occurrence stays. The reason for a rejection
// is worked out only when `reason` is given: past the lines that are listed, a file of a million
// bad lines costs no message each.
bool readLine(const std::string& s, const std::string& section, const po::options_description& table,
              po::parsed_options& accepted, std::set<std::string>& accepted_keys, std::string* reason) {
  const std::size_t equals = s.find('=');
  try {
    // Built rather than thrown: bad lines cost no exception each.
    if (equals == std::string::npos) {
      if (reason) {
        po::invalid_config_file_syntax error(s, po::invalid_syntax::unrecognized_line);
        *reason = rejectionReason(error);
      }
      return false;
    }
    const std::string key = trimBlanks(std::string_view(s).substr(0, equals));
    if (key.empty() && section.empty()) {
      if (reason) *reason = "no option name";
      return false;
    }
    // No option is registered under a section's dotted prefix; Boost itself is never shown a
    // section line, so an empty "[]" never reaches it.
    if (!section.empty() || table.find_nothrow(key, false) == nullptr) {
      if (reason) {
        po::unknown_option error(section + key);
        *reason = rejectionReason(error);
      }
      return false;
    }
    const std::string value = trimBlanks(std::string_view(s).substr(equals + 1));
    if (!reason && certainlyRefused(*table.find_nothrow(key, false), value)) return false;
    if (accepted_keys.count(key) != 0) {
      if (reason) {
        po::multiple_occurrences error;
        error.set_option_name(key);
        *reason = rejectionReason(error);
      }
      return false;
    }
    std::istringstream in(s);
    po::parsed_options parsed = po::parse_config_file(in, table, /*allow_unregistered=*/false);
    po::variables_map check;
    po::store(parsed, check);
    accepted.options.insert(accepted.options.end(), parsed.options.begin(), parsed.options.end());
    accepted_keys.insert(key);
    return true;
  } catch (po::error_with_option_name& e) {
    if (reason) *reason = rejectionReason(e);
  } catch (const std::exception& e) {
    if (reason) *reason = escapeForMessage(e.what(), kQuoteLimit);
  }
  return false;
}

// Every line that parses is applied; the others are counted and described. The defaults of every
// option the accepted lines do not name are entered as well.
ReadText readText(std::string_view text, const po::options_description& table) {
  // Notepad's "Unicode" and "Unicode big endian" save UTF-16 with a byte-order mark: the same
  // lines, read as UTF-8.
  std::string converted;
  if (text.size() >= 2 && (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF")) {
    converted = utf16ToUtf8(text.substr(2), /*big_endian=*/text[0] == '\xFE');
    text = converted;
  }
  // Editors on Windows may start a UTF-8 file with a byte-order mark; it is not part of the first key.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());

  ReadText result;
  po::parsed_options accepted(&table);
  std::set<std::string> accepted_keys;
  std::string section;  // the name of the last "[section]" line: keys below it are "section.key"
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    const std::string line(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    // "#" starts a comment anywhere, as for Boost's parser; ";" at the start of a line, as in the
    // INI files of Windows (and as the records file reads it).
    const std::string s = trimBlanks(std::string_view(line).substr(0, line.find('#')));
    if (s.empty() || s.front() == ';') continue;
    if (s.front() == '[' && s.back() == ']') {
      section = s.substr(1, s.size() - 2);
      if (!section.empty() && section.back() != '.') section += '.';
      if (section.empty()) section = ".";
      continue;
    }
    std::string reason;
    const bool listed = result.rejected < kLinesListed;
    if (readLine(s, section, table, accepted, accepted_keys, listed ? &reason : nullptr)) continue;
    ++result.rejected;
    if (listed) result.first_rejected.push_back("line " + std::to_string(number) + ": " + reason);
  }
  try {
    po::store(accepted, result.vm);
  } catch (const std::exception&) {
    // Cannot happen: every option was stored once already. The defaults alone are safe.
    result.vm = po::variables_map();
    po::parsed_options none(&table);
    po::store(none, result.vm);
  }
  return result;
}

// The parsed text, with the rejected lines reported on standard error under the name `source`.
po::variables_map storeText(std::string_view text, const std::string& source,
                            const po::options_description& table) {
  ReadText read = readText(text, table);
  const std::string name = escapeForMessage(source, kPathLimit);
  for (const std::string& line : read.first_rejected) {
    std::cerr << "In configuration file " << name << ", ignoring " << line << "\n";
  }
  if (read.rejected > read.first_rejected.size()) {
    std::cerr << "In configuration file " << name << ", ignoring "
              << read.rejected - read.first_rejected.size() << " more lines\n";
  }
  return std::move(read.vm);
}

// Before the sixteen lines replace a file that holds lines the reader threw away, or that was too
// large to be read, the old file is copied beside it as "orlvane.ini.bak": what the player wrote
// by hand is not lost to a click on OK. The files the game writes hold no such line, so only the
// first save after such an edit makes a copy. False, with the reason, when the copy fails: the
// old file is then left as it is.
bool keepRejectedFile(const std::string& path, std::string& reason) {
  std::string text;
  std::string unread;
  const FileState state = readConfigFile(path, text, unread);
  if (state == FileState::Read && readText(text, buildOptionTable()).rejected == 0) return true;
  if (state != FileState::Read && state != FileState::TooLarge) return true;
  return keepAsBackup(path, "configuration", reason);
}

}  // namespace

bool keepAsBackup(const std::string& path, const char* kind, std::string& reason) {
  const std::string backup = path + ".bak";
  std::string failure;
  if (!copySettingsFile(path, backup, failure)) {
    reason = "cannot keep the old file as " + backup + ": " + failure;
    return false;
  }
  std::cerr << "The " << kind << " file " << escapeForMessage(path, kPathLimit)
            << " has lines the game ignores; it is kept as " << escapeForMessage(backup, kPathLimit) << "\n";
  return true;
}

std::string escapeForMessage(std::string_view text, std::size_t limit) {
  std::size_t cut = text.size();
  if (cut > limit) {
    cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  }
  std::string out;
  std::size_t i = 0;
  while (i < cut) {
    char32_t c = 0;
    const std::size_t n = decodeUtf8(text.substr(i, cut - i), c);
    char escaped[16];
    if (n == 0 || c < 0x20 || c == 0x7F) {
      // A byte that is no character, or a C0 control: its value.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[i]));
      out += escaped;
      i += 1;
    } else if (isInvisible(c)) {
      std::snprintf(escaped, sizeof escaped, c > 0xFFFF ? "\\U%08X" : "\\u%04X", static_cast<unsigned>(c));
      out += escaped;
      i += n;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  if (cut < text.size()) out += "...";
  return out;
}

std::string saveFailureText(const std::string& path, const std::string& reason) {
  return "Orlvane could not save your settings to " + escapeForMessage(path, kPathLimit) + ": " +
         escapeForMessage(reason, kPathLimit) + ". They apply until the game closes.";
}

bool parseOptions(GameSettings& settings, int argc, char** /*argv*/) {
  const po::options_description table = buildOptionTable();
  po::variables_map vm;
  if (argc > 0) {
    std::string path = kConfigFileName;
    try {
      path = configFilePath();
      std::string text;
      std::string reason;
      const FileState state = readConfigFile(path, text, reason);
      if (state == FileState::Unreadable || state == FileState::TooLarge) {
        std::cerr << "Cannot read configuration file " << escapeForMessage(path, kPathLimit) << ": "
                  << escapeForMessage(reason, kPathLimit) << "; using the defaults\n";
      }
      vm = storeText(text, path, table);
    } catch (const std::exception& e) {
      // A path that cannot be used is a file that cannot be read: the game starts on the defaults.
      std::cerr << "Cannot read configuration file " << escapeForMessage(path, kPathLimit) << ": "
                << escapeForMessage(e.what(), kPathLimit) << "; using the defaults\n";
      vm = storeText("", path, table);
    }
  }
  return settingsFromMap(vm, table, settings);
}

bool readConfigText(std::string_view text, const std::string& source, GameSettings& settings) {
  const po::options_description table = buildOptionTable();
  po::variables_map vm = storeText(text, source, table);
  return settingsFromMap(vm, table, settings);
}

bool saveSettings(const GameSettings& settings, std::string* failure_text) {
  std::string path = kConfigFileName;
  std::string reason;
  try {
    path = configFilePath();
    if (keepRejectedFile(path, reason) && writeSettingsFile(path, settingsText(settings), reason))
      return true;
  } catch (const std::exception& e) {
    // A path that cannot be used is a failed save like any other, never a crash.
    reason = e.what();
  }
  std::cerr << "Failed to open file " << escapeForMessage(path, kPathLimit) << "\n"
            << escapeForMessage(reason, kPathLimit) << "\n";
  if (failure_text) *failure_text = saveFailureText(path, reason);
  return false;
}

}  // namespace orlvane
