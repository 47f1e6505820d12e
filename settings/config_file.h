// The configuration file on disk, one source per platform (config_file_posix.cpp and
// config_file_win32.cpp, chosen by CMake): reading it, replacing it and copying it. Paths are UTF-8.
#pragma once

#include <cstddef>
#include <string>

namespace orlvane {

constexpr const char* kConfigFileName = "orlvane.ini";

enum class FileState {
  Missing,     // nothing there, or a folder on the way is missing: read as empty
  Read,        // `text` holds the whole file
  TooLarge,    // over kMaxConfigBytes: reported and read as empty
  Unreadable,  // there, but not a regular file or not readable: reported and read as empty
};

// Reads the file at `path` into `text` when it is a regular file of at most kMaxConfigBytes (a
// pipe or a device is never waited on). `reason` says why a file that exists was not read.
FileState readConfigFile(const std::string& path, std::string& text, std::string& reason);

// Replaces the file that `path` finally names (after its links) with `text` (lines ending in "\n";
// written with the platform's line ends) so that a crash leaves the old or the new file whole:
// through a temporary file beside it where the folder takes one, otherwise in place, never cut
// before the new text is on disk. A file the user may not write is left alone. False, with the
// reason, on failure.
bool writeSettingsFile(const std::string& path, const std::string& text, std::string& reason);

// Copies `from` over `to`; false, with the reason, on failure.
bool copySettingsFile(const std::string& from, const std::string& to, std::string& reason);

// What fills the space between the new text and the end of a longer old file while a file is
// rewritten in place, until it is cut to size: one comment line, so that the file reads as the
// new settings throughout. `size` bytes, the last a line feed.
inline std::string commentPadding(std::size_t size) {
  if (size == 0) return {};
  if (size == 1) return "\n";
  return "#" + std::string(size - 2, ' ') + "\n";
}

}  // namespace orlvane
