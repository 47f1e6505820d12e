// The sixteen keys of "orlvane.ini" in one table: the option table Boost reads the file with, the
// settings record filled from what it read, and the text the game writes.
#pragma once

#include "settings/game_settings.h"

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/variables_map.hpp>

#include <string>

namespace orlvane {

// Range reports on standard output, the option summary, then the record: every key the map holds
// copied in and brought into its range. False, after printing the summary, when the map names
// "help".
bool settingsFromMap(boost::program_options::variables_map& vm,
                     const boost::program_options::options_description& table, GameSettings& settings);

// The sixteen lines of the file the game writes, in their written order.
std::string settingsText(const GameSettings& settings);

}  // namespace orlvane
