// The option table, the configuration file "orlvane.ini" and its location.
#pragma once

#include "settings/game_settings.h"

#include <boost/program_options/options_description.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace orlvane {

// The table of every setting with its default, description and range check.
boost::program_options::options_description buildOptionTable();

// Where the configuration file lives: $SNAP_USER_DATA, $HOME or $HOMEPATH joined with
// "orlvane.ini", or the bare name when none of them is set.
std::string configFilePath();

// The most of a configuration file that is read: a larger one is reported and read as empty.
constexpr std::size_t kMaxConfigBytes = 1024 * 1024;

// Reads the configuration file into `settings`. Only a regular file of at most kMaxConfigBytes is
// read; a missing file reads as empty, and one that exists but cannot be read is reported on
// standard error and reads as empty. Returns false when the file names "help": the option summary
// was printed and the program should end. Never throws.
bool parseOptions(GameSettings& settings, int argc, char** argv);

// Reads the text of a configuration file into `settings`, as parseOptions does with the file's
// text: a byte-order mark at the start and CRLF line ends are accepted; every line that parses is
// applied, and each rejected line is reported on standard error with its number under the name
// `source` (the first few of them, then how many more); values outside their ranges are reported
// and brought into range. Returns false when the text names "help".
bool readConfigText(std::string_view text, const std::string& source, GameSettings& settings);

// Writes the sixteen lines through a temporary file beside the file the path finally names (after
// its links), renamed over it, so a crash leaves the old or the new file whole; the old file's
// permission bits are kept and a file the user may not write is left alone. Where no temporary
// file can be made, the file is rewritten in place, never cut before the new text is on disk.
// A file with lines the reader rejects is first copied to "orlvane.ini.bak". On failure prints
// "Failed to open file <path>" and the reason on standard error, puts the text for the player
// (saveFailureText) into `failure_text` when given, and returns false.
bool saveSettings(const GameSettings& settings, std::string* failure_text = nullptr);

// Copies the file at `path` beside it as `path` + ".bak", before a save replaces a file with lines
// the game ignores, and says so on standard error, naming it "the <kind> file". False, with the
// reason, when the copy fails.
bool keepAsBackup(const std::string& path, const char* kind, std::string& reason);

// What the player is told when the settings could not be saved to `path` for `reason`.
std::string saveFailureText(const std::string& path, const std::string& reason);

// How much of an offending text and of a path a message quotes, and how many rejected lines a
// reader lists one by one: the settings and the records files are reported alike.
inline constexpr std::size_t kQuoteLimit = 200;
inline constexpr std::size_t kPathLimit = 4096;
inline constexpr std::size_t kLinesListed = 20;

// `text` fit for a one-line message: at most `limit` bytes of it (cut before a UTF-8 sequence, with
// "..." marking the cut); control characters (C0, DEL, C1), invisible format characters and bytes
// that are not UTF-8 written as escapes (\x1B, \u0085, \uFEFF); everything else, "%" included, as
// itself.
std::string escapeForMessage(std::string_view text, std::size_t limit = std::string_view::npos);

}  // namespace orlvane
