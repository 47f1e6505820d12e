// libFuzzer entry point over the configuration reader: whatever the bytes, every setting ends in range.
#include "settings/options.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, long long value) {
  std::fprintf(stderr, "configuration fuzzer: %s (%lld)\n", what, value);
  std::abort();
}

void expectIn(const char* what, long long value, long long lo, long long hi) {
  if (value < lo || value > hi) fail(what, value);
}

// Every byte of a message line is printable but the line feeds that end the lines.
void expectPrintable(const std::string& text) {
  for (unsigned char c : text) {
    if ((c < 0x20 && c != '\n') || c == 0x7F) fail("control byte in a message", c);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The reader's reports are caught rather than printed: a million inputs would flood the terminal,
  // and what they say is checked below.
  std::ostringstream out, err;
  std::streambuf* const old_out = std::cout.rdbuf(out.rdbuf());
  std::streambuf* const old_err = std::cerr.rdbuf(err.rdbuf());

  orlvane::GameSettings s;
  s.width = 33;  // a value no default has, to see that "help" leaves the record alone
  const orlvane::GameSettings before = s;
  const bool go_on = orlvane::readConfigText(text, "fuzz.ini", s);

  std::cout.rdbuf(old_out);
  std::cerr.rdbuf(old_err);

  if (!go_on && s.width != before.width) fail("help changed the record", s.width);
  expectIn("level", s.level, 0, 2);
  expectIn("width", s.width, 12, 48);
  expectIn("height", s.height, 10, 40);
  expectIn("sound", s.sound, 0, 128);
  expectIn("empty_rows_option", s.empty_rows_option, 0, 2);
  expectIn("distribution", s.distribution, 0, 2);
  if (s.density != 0) expectIn("density magnitude", std::llabs(static_cast<long long>(s.density)), 750, 1500);

  // A rejected text is reported on one line that quotes at most 200 bytes of it (escaped, each
  // byte at most four characters, plus Boost's own words around it).
  const std::string complaint = err.str();
  expectPrintable(complaint);
  if (complaint.size() > 2 * 4 * 200 + 200)
    fail("message too long", static_cast<long long>(complaint.size()));
  if (!complaint.empty() && complaint.find('\n') != complaint.size() - 1) fail("message not one line", 0);
  return 0;
}
