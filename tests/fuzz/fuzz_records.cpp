// libFuzzer entry point over the records reader: whatever the bytes, every table stays within its
// bounds, and what is written back reads back as itself.
#include "settings/records.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, long long value) {
  std::fprintf(stderr, "records fuzzer: %s (%lld)\n", what, value);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  orlvane::RecordsReadReport report;
  orlvane::RecordBook book = orlvane::RecordBook::fromText(text, &report);
  if (report.first_rejected.size() > 20)
    fail("too many rejected lines listed", static_cast<long long>(report.first_rejected.size()));
  if (report.rejected < report.first_rejected.size())
    fail("fewer lines rejected than listed", static_cast<long long>(report.rejected));
  for (const std::string& line : report.first_rejected) {
    // Each reason quotes at most 200 bytes of the file, escaped (four characters a byte at most).
    if (line.size() > 4 * 200 + 200) fail("rejection reason too long", static_cast<long long>(line.size()));
    for (const char c : line) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) fail("control byte in a reason", c);
    }
  }

  // The written text is read without a complaint and written again unchanged.
  const std::string written = book.toText();
  orlvane::RecordsReadReport again;
  const orlvane::RecordBook reread = orlvane::RecordBook::fromText(written, &again);
  if (again.rejected != 0)
    fail("the written text has rejected lines", static_cast<long long>(again.rejected));
  if (reread.toText() != written)
    fail("the written text does not read back as itself", static_cast<long long>(written.size()));

  // Every section is written under today's name of its kind.
  std::size_t line_start = 0;
  while (line_start < written.size()) {
    const std::size_t end = written.find('\n', line_start);
    const std::string line = written.substr(line_start, end - line_start);
    line_start = end == std::string::npos ? written.size() : end + 1;
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') continue;
    const std::string name = line.substr(1, line.size() - 2);
    if (orlvane::currentKindKey(name) != name)
      fail("a section written under an older name", static_cast<long long>(line_start));
  }

  // A win on a kind the file may already hold keeps the table in order and within ten lines.
  const std::string key = "square 9x9 mines=10 easy_start=0 no_guess=0 auto_flags=0 distribution=0 lines=0";
  book.recordWin(key,
                 {static_cast<std::int64_t>(size % 100000), "2026-12-17", 1 + static_cast<int>(size % 97), 3},
                 true, "2026-12-17T10:00:00");
  const orlvane::KindRecords* k = book.find(key);
  if (k == nullptr) fail("a recorded kind is missing", 0);
  if (k->best.size() > orlvane::kBestTimesKept)
    fail("more than ten best times", static_cast<long long>(k->best.size()));
  for (std::size_t i = 1; i < k->best.size(); ++i) {
    if (orlvane::ranksBefore(k->best[i], k->best[i - 1]))
      fail("best times out of order", static_cast<long long>(i));
  }
  if (k->played > orlvane::kMaxCount || k->won > orlvane::kMaxCount || k->streak > orlvane::kMaxCount)
    fail("a count past its bound", static_cast<long long>(k->played));
  // The list of kinds names each once, the last played first, and a name read as a kind is that kind's.
  const auto kinds = book.recentKinds();
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (i > 0 && kinds[i - 1].second->last_played < kinds[i].second->last_played)
      fail("kinds out of order", static_cast<long long>(i));
    if (const auto kind = orlvane::kindFromKey(kinds[i].first);
        kind && orlvane::kindKey(*kind) != kinds[i].first)
      fail("a kind read from its name names another", static_cast<long long>(i));
  }
  return 0;
}
