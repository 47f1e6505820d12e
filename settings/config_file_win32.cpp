// The configuration file on Windows: its location from the UTF-16 environment, reading it, and
// replacing it through a temporary file moved over it, or in place where no temporary file can be
// made. Every path goes to Windows as UTF-16, so any user name works.
#include "settings/config_file.h"
#include "settings/options.h"

// MinGW's C++ headers define these already; defining them again is a warning.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace orlvane {

namespace {

// The reason given for a folder where the file should be, in the words of Windows, after the path:
// "Cannot read configuration file C:\Users\Ana\orlvane.ini: is a folder, not a file".
constexpr const char* kFolderReason = "is a folder, not a file";

std::wstring widen(const std::string& text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(std::max(n, 0)), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string narrow(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
  }
  return out;
}

// The system's own words for an error, as the player's Windows says them, with the number after
// them: "Access is denied (error 5)".
std::string systemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring words = n > 0 && buffer != nullptr ? std::wstring(buffer, n) : L"";
  if (buffer != nullptr) LocalFree(buffer);
  // The text ends in a full stop and a line break; it is put into a sentence of our own.
  while (!words.empty() &&
         (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' ' || words.back() == L'.')) {
    words.pop_back();
  }
  const std::string number = "(error " + std::to_string(code) + ")";
  return words.empty() ? "system error " + number : narrow(words) + " " + number;
}

// The reason for the last failed call.
std::string lastError() {
  return systemErrorText(GetLastError());
}

// The environment variable as UTF-8, read as UTF-16: the C library's getenv gives the ANSI code
// page, which cannot hold every user name.
std::optional<std::string> environment(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) {
    // Set but empty still counts: it names the root, not "fall through to the next one".
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::wstring value(size, L'\0');
  const DWORD n = GetEnvironmentVariableW(name, value.data(), size);
  value.resize(std::min(n, size));
  return narrow(value);
}

// Text with CR LF line ends, as Notepad writes them.
std::string withCrlf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Writes all of `text` at `offset`.
bool writeAllAt(HANDLE file, std::string_view text, std::uint64_t offset) {
  while (!text.empty()) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1 << 20));
    if (!WriteFile(file, text.data(), chunk, &written, &at) || written == 0) return false;
    text.remove_prefix(written);
    offset += written;
  }
  return true;
}

// The file that `path` finally names, following its symbolic links; it need not exist.
std::wstring followLinks(const std::wstring& path, std::string& reason) {
  namespace fs = std::filesystem;
  fs::path at(path);
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) return at.wstring();
    const fs::path to = fs::read_symlink(at, ec);
    if (ec) {
      reason = ec.message();
      return {};
    }
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  reason = systemErrorText(ERROR_CANT_RESOLVE_FILENAME);
  return {};
}

// The way left where no temporary file can be made or moved: the file is rewritten over itself,
// never cut before the new text is on disk. The new text goes over the start of the old one,
// padded with a comment to the old length, is flushed, and only then is the file cut to size.
bool writeInPlace(const std::wstring& target, const std::string& text, std::string& reason) {
  const HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    reason = lastError();
    return false;
  }
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(file, &size) != 0;
  const std::uint64_t old_size = ok ? static_cast<std::uint64_t>(std::max<LONGLONG>(size.QuadPart, 0)) : 0;
  const bool longer_before = old_size > text.size();
  const std::uint64_t padding = longer_before ? old_size - text.size() : 0;
  if (ok && padding <= kMaxConfigBytes) {
    // One write: a kill cannot leave half of it.
    ok = writeAllAt(file, text + commentPadding(static_cast<std::size_t>(padding)), 0);
  } else if (ok) {
    // A padding this large is written in pieces after the text; until the cut, the old file's
    // remaining lines come after the new sixteen, which they cannot override.
    ok = writeAllAt(file, text + "#", 0);
    const std::string spaces(65536, ' ');
    for (std::uint64_t at = text.size() + 1; ok && at < old_size - 1; at += spaces.size()) {
      const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(spaces.size(), old_size - 1 - at));
      ok = writeAllAt(file, std::string_view(spaces).substr(0, piece), at);
    }
    ok = ok && writeAllAt(file, "\n", old_size - 1);
  }
  ok = ok && FlushFileBuffers(file);
  if (ok && longer_before) {
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(text.size());
    ok = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file) && FlushFileBuffers(file);
  }
  if (!ok) reason = lastError();
  CloseHandle(file);
  return ok;
}

// A new file beside `target`; INVALID_HANDLE_VALUE, with the reason, when the folder takes none.
HANDLE createBeside(const std::wstring& target, std::wstring& temp, std::string& reason) {
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp =
        target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(serial++) + L".tmp";
    const HANDLE file =
        CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  reason = lastError();
  return INVALID_HANDLE_VALUE;
}

}  // namespace

bool writeSettingsFile(const std::string& path, const std::string& text, std::string& reason) {
  const std::wstring target = followLinks(widen(path), reason);
  if (target.empty()) return false;
  const std::string lines = withCrlf(text);

  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      reason = kFolderReason;
      return false;
    }
    // A move would replace a file its owner made read-only; writing it could not.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
      reason = systemErrorText(ERROR_ACCESS_DENIED);
      return false;
    }
  }

  std::wstring temp;
  const HANDLE file = createBeside(target, temp, reason);
  if (file == INVALID_HANDLE_VALUE) return writeInPlace(target, lines, reason);
  // Flushed before it is moved: a crash soon after the move must not leave an empty file under
  // the name.
  bool ok = writeAllAt(file, lines, 0) && FlushFileBuffers(file);
  if (!ok) reason = lastError();
  CloseHandle(file);
  if (!ok) {
    DeleteFileW(temp.c_str());
    return false;
  }
  if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  // The old file may be held open by another program that lets it be written but not replaced.
  DeleteFileW(temp.c_str());
  return writeInPlace(target, lines, reason);
}

FileState readConfigFile(const std::string& path, std::string& text, std::string& reason) {
  text.clear();
  const std::wstring wide = widen(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME) {
      return FileState::Missing;
    }
    reason = systemErrorText(error);
    return FileState::Unreadable;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    reason = kFolderReason;
    return FileState::Unreadable;
  }
  const HANDLE file =
      CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    reason = lastError();
    return FileState::Unreadable;
  }
  // A device or a pipe is never read: it may never end.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    reason = "is a device, not a file";
    return FileState::Unreadable;
  }
  char buffer[65536];
  while (text.size() <= kMaxConfigBytes) {
    DWORD n = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
      reason = lastError();
      CloseHandle(file);
      text.clear();
      return FileState::Unreadable;
    }
    if (n == 0) break;
    text.append(buffer, n);
  }
  CloseHandle(file);
  if (text.size() > kMaxConfigBytes) {
    reason = "larger than " + std::to_string(kMaxConfigBytes) + " bytes";
    text.clear();
    return FileState::TooLarge;
  }
  return FileState::Read;
}

bool copySettingsFile(const std::string& from, const std::string& to, std::string& reason) {
  if (CopyFileW(widen(from).c_str(), widen(to).c_str(), FALSE)) return true;
  reason = lastError();
  return false;
}

std::string configFilePath() {
  for (const wchar_t* name : {L"SNAP_USER_DATA", L"HOME", L"HOMEPATH"}) {
    const std::optional<std::string> dir = environment(name);
    if (!dir) continue;
    // HOMEPATH ("\Users\me") names a folder on HOMEDRIVE: taken alone it lies on the drive the
    // game was started from, where the settings would be neither found nor saved.
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const bool has_drive =
        (dir->size() >= 2 && letter((*dir)[0]) && (*dir)[1] == ':') || dir->rfind("\\\\", 0) == 0;
    if (std::wstring_view(name) == L"HOMEPATH" && !has_drive) {
      if (const std::optional<std::string> drive = environment(L"HOMEDRIVE")) {
        return *drive + *dir + "\\" + kConfigFileName;
      }
    }
    return *dir + "\\" + kConfigFileName;
  }
  return kConfigFileName;
}

}  // namespace orlvane
