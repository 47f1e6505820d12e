// The option table, the configuration file "orlvane.ini" and its location.
#pragma once

#include "settings/game_settings.h"

#include <boost/program_options/options_description.hpp>

#include <string>

namespace orlvane {

// The table of every setting with its default, description and range check.
boost::program_options::options_description buildOptionTable();

// Where the configuration file lives: $SNAP_USER_DATA, $HOME or $HOMEPATH joined with
// "orlvane.ini", or the bare name when none of them is set.
std::string configFilePath();

// Reads the configuration file into `settings`. Returns false when the file names "help": the
// option summary was printed and the program should end. Never throws.
bool parseOptions(GameSettings& settings, int argc, char** argv);

// Writes the fourteen lines atomically (temporary file, then rename). False on any failure,
// with the old file left intact and the reason on standard error.
bool saveSettings(const GameSettings& settings);

}  // namespace orlvane
