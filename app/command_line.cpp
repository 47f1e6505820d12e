// Answers --help and --version before anything else starts.
#include "app/command_line.h"

#include "settings/options.h"
#include "settings/replay_folder.h"

#include <cstring>

namespace orlvane {

// Scans the arguments left to right and answers the first "--version", "--help" or "-h" it meets,
// so "orlvane --version --help" prints only the version; 0 is the exit status the caller should
// return.
std::optional<int> answerCommandLine(int argc, char** argv, std::ostream& out) {
  // The scan ends at argc or at the first null entry, whichever comes first.
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      out << "orlvane " << ORLVANE_VERSION << "\n";
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      // Both paths are computed on each call, so the text shows where this run would read settings
      // and keep replays; the closing line differs between Windows and other systems.
      out << "Usage: orlvane [-h | --help | --version | --replay FILE]\n"
             "\n"
             "Orlvane is a mine-sweeping puzzle on square or hexagonal boards: uncover every safe\n"
             "cell without touching a mine. Any other argument is ignored.\n"
             "\n"
             "Settings are read from\n"
             "  "
          << configFilePath()
          << "\n"
             "and changed in the game's settings window (the small round button left of the time\n"
             "counter), which writes that file back.\n"
             "\n"
             "  -h, --help  show this text and exit\n"
             "  --version   show the version and exit\n"
             "  --replay FILE  watch a recorded game (Space pause, Right one move, + and -\n"
             "                 speed, Escape close); every game is kept in the folder\n"
             "  "
          << replaysFolderPath()
          << "\n"
             "\n"
             "Keys, besides the mouse (a moving key first shows the cursor):\n"
             "  arrows, h j k l       move the cursor\n"
             "  Home End              first and last cell of the row\n"
             "  Page Up, Page Down    first and last cell of the column\n"
             "  W E D X Z A           the neighbour up, up-right, down-right, down, down-left,\n"
             "                        up-left (around S)\n"
             "  Space, Enter          left button on the cursor's cell (C: both buttons, F: right)\n"
             "  F2, N                 new game\n"
             "  O                     settings button\n"
             "  Shift+H               hint\n"
             "  T                     best times\n"
             "  P                     pause\n"
             "  R                     replay of the game just finished\n"
             "\n"
#ifdef _WIN32
             // No manual pages on Windows: the tutorial is installed beside the program.
             "The rules and the settings are described in tutorial.html, in the folder of\n"
             "orlvane.exe.\n";
#else
             "The rules, the settings and the files are described in `man orlvane`.\n";
#endif
      return 0;
    }
  }
  // No answering option was seen, so the caller goes on to start the game.
  return std::nullopt;
}

// Only the first "--replay" counts, and the argument after it is taken as written, even another
// option.
std::optional<std::string> replayArgument(int argc, char** argv) {
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    if (std::strcmp(argv[i], "--replay") == 0) {
      // Examples: "--replay a.rec" gives "a.rec"; a trailing "--replay" gives an empty string,
      // which tells it apart from no "--replay" at all.
      return i + 1 < argc && argv[i + 1] != nullptr ? std::string(argv[i + 1]) : std::string();
    }
  }
  // No "--replay" among the arguments, so no replay is asked for.
  return std::nullopt;
}

}  // namespace orlvane
