// The "replays" folder beside the settings: one file per recorded game, written durably, and pruned
// to the last games plus every game whose time stands among the best. The text of a replay is the
// model's (model/replay.h); here it is only bytes.
#pragma once

#include "settings/records.h"

#include <cstddef>
#include <ctime>
#include <set>
#include <string>

namespace orlvane {

constexpr const char* kReplaysFolderName = "replays";
constexpr const char* kReplayExtension = ".replay";
// The last games kept whatever their times; a game whose time is among a kind's ten best is kept
// besides, as long as its record stands.
constexpr std::size_t kReplaysKept = 100;

// Where the replays live: the folder "replays" beside the configuration file.
std::string replaysFolderPath();

// The name of a game's replay: when it ended (local time, to the second) and its board, e.g.
// "2026-12-18_01-35-12_square-20x10-44.replay". The names sort in the order the games ended.
std::string replayFileName(const GameKind& kind, std::time_t ended);

// Whether `name` is a name this game gives a replay: letters, digits, "-", "_" and ".", not
// starting with ".", ending in ".replay", at most 128 bytes. Records link nothing else.
bool isReplayFileName(const std::string& name);

// Writes `text` as `name` in `folder` (made when missing) with the settings' durable save; a name
// taken already gets "-2", "-3" .. before its extension. `saved` takes the name written. False,
// with the reason, on failure.
bool saveReplayFile(const std::string& folder, const std::string& name, const std::string& text,
                    std::string& saved, std::string& reason);

// Reads the replay file at `path` (a regular file of at most the replay bound). False, with the
// reason, when it cannot be read.
bool readReplayFile(const std::string& path, std::string& text, std::string& reason);

// Every replay a record of `book` links to.
std::set<std::string> linkedReplays(const RecordBook& book);

// Deletes the replays of `folder` beyond the kReplaysKept newest, except those in `keep`. Files
// this game did not name are left alone. Returns how many were deleted.
std::size_t pruneReplays(const std::string& folder, const std::set<std::string>& keep);

}  // namespace orlvane
