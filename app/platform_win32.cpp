// Process set-up on Windows.
#include "app/platform.h"

#include <windows.h>

#include <shellscalingapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace orlvane {

namespace {

bool started_from_console = false;

// A windowed program starts without a console, so its standard output and error go nowhere. When
// it was started from a console, write there: the option summary, the range reports and the
// start-up failures then show where the player typed the command. Streams that the parent already
// sent to a file or pipe are left as they are.
void useParentConsole() {
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  started_from_console = true;
  const auto unset = [](DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h == nullptr || h == INVALID_HANDLE_VALUE || GetFileType(h) == FILE_TYPE_UNKNOWN;
  };
  if (unset(STD_OUTPUT_HANDLE)) std::freopen("CONOUT$", "w", stdout);
  if (unset(STD_ERROR_HANDLE)) std::freopen("CONOUT$", "w", stderr);
}

// The manifest declares the process per-monitor DPI aware (PerMonitorV2 where Windows knows it);
// this call is the fall-back where the manifest's entry is not read. shcore.dll, which holds it, is
// missing on Windows 7, so it is looked up when the game starts rather than imported.
void declarePerMonitorDpiAware() {
  const HMODULE shcore = LoadLibraryW(L"shcore.dll");
  if (shcore == nullptr) return;
  using SetAwareness = HRESULT(WINAPI*)(PROCESS_DPI_AWARENESS);
  // Through void*: a direct cast between function pointer types is a warning.
  const auto set = reinterpret_cast<SetAwareness>(
      reinterpret_cast<void*>(GetProcAddress(shcore, "SetProcessDpiAwareness")));
  if (set != nullptr) set(PROCESS_PER_MONITOR_DPI_AWARE);
}

// Held for the whole run (Windows closes it when the process ends): the installer and the
// uninstaller (cmake/NSIS.template.in) look for it by this name, and ask the player to close the
// game before they replace or remove orlvane.exe, which Windows will not delete while it runs.
// Global, so that a game left running in another user's session is found as well.
void holdRunningMark() {
  CreateMutexW(nullptr, FALSE, L"Global\\OrlvaneGame");
}

}  // namespace

void prepareProcess() {
  holdRunningMark();
  useParentConsole();
  declarePerMonitorDpiAware();
}

// A game started from a console writes its notices there; one started otherwise shows them in a box.
bool stderrIsTerminal() {
  return started_from_console;
}

void setEnvironment(const char* name, const char* value) {
  _putenv_s(name, value);
}

bool startReplayProcess(const std::string& replay_path) {
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) {
    return false;
  }
  const int wide = MultiByteToWideChar(CP_UTF8, 0, replay_path.c_str(), -1, nullptr, 0);
  if (wide <= 0) {
    return false;
  }
  std::wstring path(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, replay_path.c_str(), -1, path.data(), wide);
  path.resize(static_cast<std::size_t>(wide - 1));
  // The replays' names hold no quotes, and a folder's name cannot.
  std::wstring command = L"\"" + std::wstring(self) + L"\" --replay \"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace orlvane
