// The configuration file on POSIX systems: its location, reading it, and replacing it through a
// temporary file renamed over it, or in place where the folder takes no new file.
#include "settings/config_file.h"
#include "settings/options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace orlvane {

namespace {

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

// Writes all of `text` at `offset`. A short write is carried on from where it stopped.
bool writeAllAt(int fd, std::string_view text, off_t offset) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = pwrite(fd, text.data() + done, text.size() - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Closes `fd`; a failure to close turns a success into a failure with its reason.
bool closeKeepingReason(int fd, bool ok, std::string& reason) {
  if (close(fd) != 0 && ok) {
    reason = std::strerror(errno);
    return false;
  }
  return ok;
}

// Writes, syncs and closes `fd`; false with the reason on any failure (the descriptor is closed
// either way).
bool writeSyncClose(int fd, const std::string& text, std::string& reason) {
  // Synced before it is renamed: a crash soon after the rename must not leave an empty file
  // under the name.
  const bool ok = writeAllAt(fd, text, 0) && fsync(fd) == 0;
  if (!ok) reason = std::strerror(errno);
  return closeKeepingReason(fd, ok, reason);
}

// The way left in a folder where no new file can be made: the file is rewritten over itself.
// Nothing is cut before the new text is on disk: the new text goes over the start of the old one,
// padded with a comment to the old length, is synced, and only then is the file cut to size.
// A kill before the write leaves the old file, after it the new settings; a text of one page or
// less goes to the file in one write, which a kill cannot split.
bool writeInPlace(const std::string& target, const std::string& text, std::string& reason) {
  const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    reason = std::strerror(errno);
    return closeKeepingReason(fd, false, reason);
  }
  const auto old_size = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
  const bool longer_before = old_size > text.size();
  bool ok = true;
  if (longer_before && old_size - text.size() > kMaxConfigBytes) {
    // A padding this large is written in pieces after the text; until the cut, the old file's
    // remaining lines come after the new sixteen, which they cannot override.
    ok = writeAllAt(fd, text + "#", 0);
    const std::string spaces(65536, ' ');
    for (std::size_t at = text.size() + 1; ok && at < old_size - 1; at += spaces.size()) {
      ok = writeAllAt(fd, std::string_view(spaces).substr(0, std::min(spaces.size(), old_size - 1 - at)),
                      static_cast<off_t>(at));
    }
    ok = ok && writeAllAt(fd, "\n", static_cast<off_t>(old_size - 1));
  } else {
    ok = writeAllAt(fd, text + commentPadding(longer_before ? old_size - text.size() : 0), 0);
  }
  ok = ok && fsync(fd) == 0;
  if (ok && longer_before) ok = ftruncate(fd, static_cast<off_t>(text.size())) == 0 && fsync(fd) == 0;
  if (!ok) reason = std::strerror(errno);
  return closeKeepingReason(fd, ok, reason);
}

// Makes a rename in `file`'s folder durable. Some file systems cannot sync a folder; the rename
// has happened all the same, so that is not a failed save.
void syncFolderOf(const std::string& file) {
  std::string folder = std::filesystem::u8path(file).parent_path().u8string();
  if (folder.empty()) folder = ".";
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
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

}  // namespace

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
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  syncFolderOf(target);
  return true;
}

// The file's text. A pipe or a device is never read: opening a pipe without a writer would wait
// forever, and a device such as /dev/zero never ends.
FileState readConfigFile(const std::string& path, std::string& text, std::string& reason) {
  text.clear();
  // Non-blocking, so that opening a pipe returns at once; fstat then tells what was opened.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // A dangling link or a missing folder on the way is a file that is not there.
    if (errno == ENOENT || errno == ENOTDIR) return FileState::Missing;
    reason = std::strerror(errno);
    return FileState::Unreadable;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    close(fd);
    return FileState::Unreadable;
  }
  char buffer[65536];
  while (text.size() <= kMaxConfigBytes) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = std::strerror(errno);
      close(fd);
      text.clear();
      return FileState::Unreadable;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  if (text.size() > kMaxConfigBytes) {
    reason = "larger than " + std::to_string(kMaxConfigBytes) + " bytes";
    text.clear();
    return FileState::TooLarge;
  }
  return FileState::Read;
}

bool copySettingsFile(const std::string& from, const std::string& to, std::string& reason) {
  std::error_code ec;
  std::filesystem::copy_file(std::filesystem::u8path(from), std::filesystem::u8path(to),
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) reason = ec.message();
  return !ec;
}

std::string configFilePath() {
  // A backslash is an ordinary character in a POSIX file name: joined with one, HOME=/home/me
  // would name a file "me\orlvane.ini" in /home instead of the file inside the home folder.
  for (const char* name : {"SNAP_USER_DATA", "HOME", "HOMEPATH"}) {
    // An empty value still counts: it names the root, not "fall through to the next one".
    if (const char* dir = std::getenv(name)) return std::string(dir) + "/" + kConfigFileName;
  }
  return kConfigFileName;
}

}  // namespace orlvane
