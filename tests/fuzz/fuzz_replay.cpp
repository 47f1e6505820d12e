// libFuzzer entry point over the replay reader: whatever the bytes, a text it accepts is within
// every bound, writes back as itself, and can be played to its end without a fault.
#include "model/replay.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, long long value) {
  std::fprintf(stderr, "replay fuzzer: %s (%lld)\n", what, value);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  orlvane::Replay replay;
  std::string error;
  if (!orlvane::replayFromText(text, replay, error)) {
    if (error.empty()) fail("refused without a reason", static_cast<long long>(size));
    if (error.size() > 200) fail("a reason too long", static_cast<long long>(error.size()));
    return 0;
  }
  if (replay.events.size() > orlvane::kMaxReplayEvents)
    fail("more events than a replay keeps", static_cast<long long>(replay.events.size()));
  const orlvane::BoardGrid grid = orlvane::replayGrid(replay.rules);
  if (replay.mines.size() != static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows))
    fail("a layout of the wrong size", static_cast<long long>(replay.mines.size()));
  for (std::size_t i = 1; i < replay.events.size(); ++i) {
    if (replay.events[i].time_ms < replay.events[i - 1].time_ms)
      fail("times out of order", static_cast<long long>(i));
  }
  const std::string written = orlvane::replayToText(replay);
  orlvane::Replay again;
  if (!orlvane::replayFromText(written, again, error)) fail("the written text is refused", 0);
  if (orlvane::replayToText(again) != written) fail("the written text does not read back as itself", 0);
  // Any accepted replay plays to its end; whether it reproduces is its own business.
  orlvane::verifyReplay(replay, error);
  return 0;
}
