// The calendar in the player's time zone, one source per platform (local_time_posix.cpp and
// local_time_win32.cpp, chosen by CMake): each system has its own thread-safe conversion.
#pragma once

#include <ctime>

namespace orlvane {

// `when` as a local calendar time; all fields zero where the system cannot convert it.
std::tm localTime(std::time_t when);

}  // namespace orlvane
