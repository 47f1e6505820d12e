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

// Every character of the messages is well-formed UTF-8 and shows on a terminal: no C0 control but
// the line feeds that end the lines, no DEL, no C1 control, no byte-order mark or other invisible
// format character.
void expectPrintable(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\n') || c == 0x7F) fail("control byte in a message", c);
      ++i;
      continue;
    }
    const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (n == 0 || i + n > text.size()) fail("byte that is no UTF-8 in a message", c);
    char32_t cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) fail("byte that is no UTF-8 in a message", b);
      cp = (cp << 6) | (b & 0x3F);
    }
    const bool invisible = (cp >= 0x80 && cp <= 0x9F) || cp == 0xFEFF || (cp >= 0x200B && cp <= 0x200F) ||
                           (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) || cp == 0x00AD;
    if (invisible) fail("invisible character in a message", static_cast<long long>(cp));
    i += n;
  }
}

bool sameSettings(const orlvane::GameSettings& a, const orlvane::GameSettings& b) {
  return a.hex == b.hex && a.auto_flags == b.auto_flags && a.qmarks == b.qmarks && a.batch == b.batch &&
         a.blue == b.blue && a.scale == b.scale && a.easy_start == b.easy_start && a.level == b.level &&
         a.width == b.width && a.height == b.height && a.sound == b.sound && a.density == b.density &&
         a.empty_rows_option == b.empty_rows_option && a.distribution == b.distribution;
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
  const std::string complaint = err.str();

  // Past the first twenty rejected lines, whose reasons are listed, lines are judged by a quicker
  // path: behind twenty bad lines the same text must give the same record.
  orlvane::GameSettings later = before;
  std::string behind(20 * 4, ' ');
  for (std::size_t i = 3; i < behind.size(); i += 4) behind[i] = '\n';
  for (std::size_t i = 0; i < behind.size(); i += 4) behind[i] = 'x';
  // A byte-order mark counts only at the very start, so it stays in front.
  const bool bom = text.substr(0, 3) == "\xEF\xBB\xBF";
  const std::string shifted =
      bom ? "\xEF\xBB\xBF" + behind + std::string(text.substr(3)) : behind + std::string(text);
  const bool later_go_on = orlvane::readConfigText(shifted, "fuzz.ini", later);

  std::cout.rdbuf(old_out);
  std::cerr.rdbuf(old_err);

  if (later_go_on != go_on) fail("help read differently behind twenty bad lines", later_go_on);
  if (!sameSettings(s, later)) fail("settings read differently behind twenty bad lines", later.width);

  if (!go_on && s.width != before.width) fail("help changed the record", s.width);
  expectIn("level", s.level, 0, 2);
  expectIn("width", s.width, 12, 48);
  expectIn("height", s.height, 10, 40);
  expectIn("sound", s.sound, 0, 128);
  expectIn("empty_rows_option", s.empty_rows_option, 0, 2);
  expectIn("distribution", s.distribution, 0, 2);
  if (s.density != 0) expectIn("density magnitude", std::llabs(static_cast<long long>(s.density)), 750, 1500);

  // Rejected lines are reported one to a line, at most twenty of them and one line that counts the
  // rest; each quotes at most 200 bytes of each of two texts (escaped, each byte at most four
  // characters), with Boost's own words and the name around them.
  expectPrintable(complaint);
  if (!complaint.empty() && complaint.back() != '\n') fail("message not ended by a line feed", 0);
  std::size_t lines = 0;
  for (std::size_t start = 0; start < complaint.size(); ++lines) {
    const std::size_t end = complaint.find('\n', start);
    if (end - start > 2 * 4 * 200 + 300) fail("message line too long", static_cast<long long>(end - start));
    start = end + 1;
  }
  if (lines > 21) fail("too many message lines", static_cast<long long>(lines));
  return 0;
}
