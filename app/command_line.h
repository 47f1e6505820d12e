// The two command-line conventions every program answers: --help and --version.
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace orlvane {

// "--help" writes a short usage (what the game is, the configuration file it would read, where the
// manual is), "--version" writes "orlvane VERSION"; either returns the exit status 0. Any other
// argument is ignored (the game takes its settings from its file), and then the result is empty.
// The first of the two options wins when both are given.
std::optional<int> answerCommandLine(int argc, char** argv, std::ostream& out);

// The file after "--replay", when the arguments ask to watch a replay; an empty string when
// "--replay" is the last argument.
std::optional<std::string> replayArgument(int argc, char** argv);

}  // namespace orlvane
