// The option table, reading and writing "orlvane.ini", and the range checks on its values.
#include "settings/options.h"

#include <boost/program_options/parsers.hpp>
#include <boost/program_options/value_semantic.hpp>
#include <boost/program_options/variables_map.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#ifdef _WIN32
// MinGW's C++ headers define these already; defining them again is a warning.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cctype>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace po = boost::program_options;

namespace orlvane {

namespace {

constexpr const char* kFileName = "orlvane.ini";

// Inclusive ranges shared by the checks and by the clamping that follows them.
constexpr int kLevelMin = 0, kLevelMax = 2;
constexpr int kWidthMin = 12, kWidthMax = 48;
constexpr int kHeightMin = 10, kHeightMax = 40;
constexpr int kSoundMin = 0, kSoundMax = 128;
constexpr int kOptionMin = 0, kOptionMax = 2;  // empty_rows_option and distribution
constexpr int kDensityMin = 750, kDensityMax = 1500;

std::string withRange(const char* text, int lo, int hi) {
  char range[32];
  std::snprintf(range, sizeof range, "(%d-%d)", lo, hi);
  return std::string(text) + range;
}

void report(const char* message, int value) {
  std::cout << message << value << "\n";
}

// Unsigned arithmetic folds "below lo" into "above hi", so negative values are caught as well.
std::function<void(const int&)> rangeCheck(const char* message, int lo, int hi) {
  return [=](const int& value) {
    if (static_cast<std::uint32_t>(value) - static_cast<std::uint32_t>(lo) >
        static_cast<std::uint32_t>(hi - lo)) {
      report(message, value);
    }
  };
}

// 64 bits so that the magnitude of INT_MIN does not overflow.
std::int64_t magnitude(int value) {
  return std::llabs(static_cast<long long>(value));
}

void densityCheck(const int& value) {
  std::int64_t m = magnitude(value);
  if (m < kDensityMin || m > kDensityMax) report("Invalid density: ", value);
}

// The board code relies on these ranges, so a reported value is pulled to the nearest bound
// instead of being trusted. Density keeps its sign: the sign is the custom level's on/off switch.
void clampToRanges(GameSettings& s) {
  s.level = std::clamp(s.level, kLevelMin, kLevelMax);
  s.width = std::clamp(s.width, kWidthMin, kWidthMax);
  s.height = std::clamp(s.height, kHeightMin, kHeightMax);
  s.sound = std::clamp(s.sound, kSoundMin, kSoundMax);
  s.empty_rows_option = std::clamp(s.empty_rows_option, kOptionMin, kOptionMax);
  s.distribution = std::clamp(s.distribution, kOptionMin, kOptionMax);
  if (s.density != 0) {
    auto m =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(magnitude(s.density), kDensityMin, kDensityMax));
    s.density = s.density < 0 ? -m : m;
  }
}

template <typename T>
void copyIfPresent(const po::variables_map& vm, const char* key, T& field) {
  if (vm.count(key)) field = vm[key].as<T>();
}

void copyIfPresent(const po::variables_map& vm, const char* key, std::int32_t& field) {
  if (vm.count(key)) field = vm[key].as<int>();
}

// How much of an offending text a message about a rejected file quotes.
constexpr std::size_t kQuoteLimit = 200;

// `text` fit for a one-line message: at most `limit` bytes of it (cut before a UTF-8 sequence, with
// "..." marking the cut), control bytes written as \xNN. Texts that go into Boost's messages have
// their per cent signs escaped as well: Boost fills its message by replacing %name% tokens until
// none is left, so a quoted "%value%" would never stop growing.
enum class Percent { Keep, Escape };
std::string quoteForMessage(const std::string& text, std::size_t limit, Percent percent) {
  std::size_t cut = text.size();
  if (cut > limit) {
    cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  }
  std::string out;
  for (std::size_t i = 0; i < cut; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F || (byte == '%' && percent == Percent::Escape)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += static_cast<char>(byte);
    }
  }
  if (cut < text.size()) out += "...";
  return out;
}

// Reaches the texts that Boost quotes in its message (the key, the value, the line), which it keeps
// in a protected member.
struct QuotedTexts : po::error_with_option_name {
  using Member = std::map<std::string, std::string> po::error_with_option_name::*;
  static Member member() { return &QuotedTexts::m_substitutions; }
};

// Boost's reason for rejecting a file, with every text it quotes from the file shortened and
// escaped: a rejected 50 MB line must not reach the terminal whole, nor its escape bytes raw.
std::string rejectionReason(po::error_with_option_name& e) {
  for (auto& [token, text] : e.*QuotedTexts::member())
    text = quoteForMessage(text, kQuoteLimit, Percent::Escape);
  return e.what();
}

// The parsed text with the default of every option it does not name; a rejected text is reported
// and stands for an empty one (half of a broken file is not trusted either).
po::variables_map storeText(std::string_view text, const std::string& source,
                            const po::options_description& table) {
  // Editors on Windows may start a UTF-8 file with a byte-order mark; it is not part of the first key.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  // Boost's parser trims the carriage return of CRLF line ends along with the other blanks.
  std::istringstream in{std::string(text)};
  po::variables_map vm;
  std::string reason;
  try {
    po::store(po::parse_config_file(in, table, /*allow_unregistered=*/false), vm);
    return vm;
  } catch (po::error_with_option_name& e) {
    reason = rejectionReason(e);
  } catch (const std::exception& e) {
    reason = quoteForMessage(e.what(), kQuoteLimit, Percent::Keep);
  }
  std::cerr << "Ignoring configuration file " << quoteForMessage(source, std::string::npos, Percent::Keep)
            << ": " << reason << "\n";
  vm = po::variables_map();
  std::istringstream empty;
  po::store(po::parse_config_file(empty, table, false), vm);
  return vm;
}

// The file's text; empty when it is missing, cannot be read or is not a regular file. A pipe or a
// device is never read: opening a pipe without a writer would wait forever, and a device such as
// /dev/zero never ends. A file over kMaxConfigBytes is reported once and reads as empty.
std::string readConfigFile(const std::string& path) {
  std::string text;
#ifdef _WIN32
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::u8path(path), ec)) return {};
  std::ifstream file(path, std::ios::binary);
  char buffer[65536];
  while (file && text.size() <= kMaxConfigBytes) {
    file.read(buffer, sizeof buffer);
    text.append(buffer, static_cast<std::size_t>(file.gcount()));
  }
  if (file.bad()) return {};
#else
  // Non-blocking, so that opening a pipe returns at once; fstat then tells what was opened.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return {};
  }
  char buffer[65536];
  while (text.size() <= kMaxConfigBytes) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return {};
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
#endif
  if (text.size() > kMaxConfigBytes) {
    std::cerr << "Ignoring configuration file " << quoteForMessage(path, std::string::npos, Percent::Keep)
              << ": larger than " << kMaxConfigBytes << " bytes\n";
    return {};
  }
  return text;
}

// Range reports, the help summary, then the record: the fallback values, overwritten by every
// option the map holds, and brought into range.
bool settingsFromMap(po::variables_map& vm, const po::options_description& table, GameSettings& settings) {
  po::notify(vm);

  if (vm.count("help")) {
    std::cout << table << "\n";
    return false;
  }

  GameSettings s;
  s.hex = false;
  s.auto_flags = s.qmarks = s.batch = s.blue = s.scale = s.easy_start = true;
  s.level = 0;
  s.width = 12;
  s.height = 10;
  s.sound = 64;
  s.density = -1000;
  s.empty_rows_option = 0;
  s.distribution = 0;

  copyIfPresent(vm, "hex", s.hex);
  copyIfPresent(vm, "level", s.level);
  copyIfPresent(vm, "auto", s.auto_flags);
  copyIfPresent(vm, "easy_start", s.easy_start);
  copyIfPresent(vm, "empty_rows_option", s.empty_rows_option);
  copyIfPresent(vm, "distribution", s.distribution);
  copyIfPresent(vm, "density", s.density);
  copyIfPresent(vm, "qmarks", s.qmarks);
  copyIfPresent(vm, "width", s.width);
  copyIfPresent(vm, "height", s.height);
  copyIfPresent(vm, "sound", s.sound);
  copyIfPresent(vm, "blue", s.blue);
  copyIfPresent(vm, "batch", s.batch);
  copyIfPresent(vm, "scale", s.scale);

  clampToRanges(s);
  settings = s;
  return true;
}

// The fourteen lines, in their fixed order.
std::string settingsText(const GameSettings& settings) {
  const struct {
    const char* key;
    int value;
  } lines[] = {
      {"hex", settings.hex},
      {"level", settings.level},
      {"width", settings.width},
      {"height", settings.height},
      {"scale", settings.scale},
      {"auto", settings.auto_flags},
      {"qmarks", settings.qmarks},
      {"batch", settings.batch},
      {"blue", settings.blue},
      {"sound", settings.sound},
      {"easy_start", settings.easy_start},
      {"density", settings.density},
      {"empty_rows_option", settings.empty_rows_option},
      {"distribution", settings.distribution},
  };
  std::string text;
  for (const auto& line : lines) text += std::string(line.key) + " = " + std::to_string(line.value) + "\n";
  return text;
}

// The file that `path` finally names, following its symbolic links; it need not exist (a dangling
// link is written through as well). Empty, with the reason set, when a link cannot be read.
std::string followLinks(const std::string& path, std::string& reason) {
  namespace fs = std::filesystem;
  fs::path at = fs::u8path(path);
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) return at.u8string();
    const fs::path to = fs::read_symlink(at, ec);
    if (ec) {
      reason = ec.message();
      return {};
    }
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  reason = std::strerror(ELOOP);
  return {};
}

#ifdef _WIN32

bool writeSettingsFile(const std::string& path, const std::string& text, std::string& reason) {
  const std::string target = followLinks(path, reason);
  if (target.empty()) return false;
  const std::string temp = target + ".tmp";
  // Text mode: each line ends in CRLF on Windows.
  bool in_place = false;
  std::FILE* out = std::fopen(temp.c_str(), "w");
  if (!out) {
    in_place = true;
    out = std::fopen(target.c_str(), "w");
  }
  if (!out) {
    reason = std::strerror(errno);
    return false;
  }
  bool ok = std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0;
  if (!ok) reason = std::strerror(errno);
  if (std::fclose(out) != 0 && ok) {
    ok = false;
    reason = std::strerror(errno);
  }
  if (ok && !in_place && !MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    ok = false;
    reason = "system error " + std::to_string(GetLastError());
  }
  if (!ok && !in_place) std::remove(temp.c_str());
  return ok;
}

#else

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes, syncs and closes `fd`; false with the reason on any failure (the descriptor is closed
// either way).
bool writeSyncClose(int fd, const std::string& text, std::string& reason) {
  // Synced before it is renamed: a crash soon after the rename must not leave an empty file
  // under the name.
  bool ok = writeAll(fd, text) && fsync(fd) == 0;
  if (!ok) reason = std::strerror(errno);
  if (close(fd) != 0 && ok) {
    ok = false;
    reason = std::strerror(errno);
  }
  return ok;
}

// The way the file was written before it was replaced atomically: the one way left in a folder
// where no new file can be made.
bool writeInPlace(const std::string& target, const std::string& text, std::string& reason) {
  const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  return writeSyncClose(fd, text, reason);
}

// A new file beside `target`, created with the umask's permissions; -1 when the folder takes no
// new file.
int createBeside(const std::string& target, std::string& temp) {
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target + "." + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool writeSettingsFile(const std::string& path, const std::string& text, std::string& reason) {
  const std::string target = followLinks(path, reason);
  if (target.empty()) return false;

  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) {
    reason = std::strerror(errno);
    return false;
  }
  if (exists && !S_ISREG(old.st_mode)) {
    reason = std::strerror(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
    return false;
  }
  // A rename would replace a file its owner made read-only; writing it could not.
  if (exists && access(target.c_str(), W_OK) != 0) {
    reason = std::strerror(errno);
    return false;
  }

  std::string temp;
  const int fd = createBeside(target, temp);
  if (fd < 0) return writeInPlace(target, text, reason);
  if (exists) {
    // The replacement takes the old file's owner and permission bits; a file of another owner that
    // this user may write but not give away is rewritten in place instead.
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) && fchown(fd, old.st_uid, old.st_gid) != 0) {
      close(fd);
      unlink(temp.c_str());
      return writeInPlace(target, text, reason);
    }
    if (fchmod(fd, old.st_mode & 07777) != 0) {
      reason = std::strerror(errno);
      close(fd);
      unlink(temp.c_str());
      return false;
    }
  }
  bool ok = writeSyncClose(fd, text, reason);
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    reason = std::strerror(errno);
  }
  if (!ok) unlink(temp.c_str());
  return ok;
}

#endif

}  // namespace

po::options_description buildOptionTable() {
  po::options_description table("Options");
  // clang-format off
  table.add_options()
      ("help,h", "produce help message")
      ("hex", po::value<bool>()->default_value(false), "Hexagons (default no)")
      ("level", po::value<int>()->default_value(0)
           ->notifier(rangeCheck("Invalid level: ", kLevelMin, kLevelMax)),
       withRange("Level ", kLevelMin, kLevelMax).c_str())
      ("auto", po::value<bool>()->default_value(true), "Auto marks")
      ("easy_start", po::value<bool>()->default_value(true), "Easy start")
      ("density", po::value<int>()->default_value(-1000)->notifier(densityCheck),
       "Custom density")
      ("empty_rows_option", po::value<int>()->default_value(0)
           ->notifier(rangeCheck("Invalid empty option: ", kOptionMin, kOptionMax)),
       "Empty rows")
      ("distribution", po::value<int>()->default_value(0)
           ->notifier(rangeCheck("Invalid distr. option: ", kOptionMin, kOptionMax)),
       "Distr. option")
      ("qmarks", po::value<bool>()->default_value(true), "Show q-marks")
      ("batch", po::value<bool>()->default_value(true), "Batch mode")
      ("width", po::value<int>()->default_value(20)
           ->notifier(rangeCheck("Invalid width: ", kWidthMin, kWidthMax)),
       withRange("Width ", kWidthMin, kWidthMax).c_str())
      ("height", po::value<int>()->default_value(10)
           ->notifier(rangeCheck("Invalid height: ", kHeightMin, kHeightMax)),
       withRange("Height ", kHeightMin, kHeightMax).c_str())
      ("blue", po::value<bool>()->default_value(true), "Highlight cells")
      ("sound", po::value<int>()->default_value(64)
           ->notifier(rangeCheck("Invalid sound volume: ", kSoundMin, kSoundMax)),
       withRange("Sound volume ", kSoundMin, kSoundMax).c_str())
      ("scale", po::value<bool>()->default_value(true), "Scale screen 2x");
  // clang-format on
  return table;
}

std::string configFilePath() {
#ifdef _WIN32
  constexpr const char* kSeparator = "\\";
#else
  // A backslash is an ordinary character in a POSIX file name: joined with one, HOME=/home/me
  // would name a file "me\orlvane.ini" in /home instead of the file inside the home folder.
  constexpr const char* kSeparator = "/";
#endif
  for (const char* name : {"SNAP_USER_DATA", "HOME", "HOMEPATH"}) {
    // An empty value still counts: it names the root, not "fall through to the next one".
    const char* dir = std::getenv(name);
    if (!dir) continue;
#ifdef _WIN32
    // HOMEPATH ("\Users\me") names a folder on HOMEDRIVE: taken alone it lies on the drive the
    // game was started from, where the settings would be neither found nor saved.
    const bool has_drive = (std::isalpha(static_cast<unsigned char>(dir[0])) && dir[1] == ':') ||
                           (dir[0] == '\\' && dir[1] == '\\');
    const char* drive = std::getenv("HOMEDRIVE");
    if (std::strcmp(name, "HOMEPATH") == 0 && !has_drive && drive) {
      return std::string(drive) + dir + kSeparator + kFileName;
    }
#endif
    return std::string(dir) + kSeparator + kFileName;
  }
  return kFileName;
}

bool parseOptions(GameSettings& settings, int argc, char** /*argv*/) {
  const po::options_description table = buildOptionTable();
  po::variables_map vm;
  if (argc > 0) {
    const std::string path = configFilePath();
    vm = storeText(readConfigFile(path), path, table);
  }
  return settingsFromMap(vm, table, settings);
}

bool readConfigText(std::string_view text, const std::string& source, GameSettings& settings) {
  const po::options_description table = buildOptionTable();
  po::variables_map vm = storeText(text, source, table);
  return settingsFromMap(vm, table, settings);
}

bool saveSettings(const GameSettings& settings) {
  const std::string path = configFilePath();
  std::string reason;
  if (writeSettingsFile(path, settingsText(settings), reason)) return true;
  std::fprintf(stderr, "Failed to open file %s\n%s\n", path.c_str(), reason.c_str());
  return false;
}

}  // namespace orlvane
