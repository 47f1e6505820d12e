// Build-time helper: turns one asset file into a C++ source defining its bytes as a constant array.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: embed_asset INPUT OUTPUT SYMBOL\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "embed_asset: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string out;
  out.reserve(bytes.size() * 5 + 256);
  out += "// Generated from ";
  out += argv[1];
  out += "; do not edit.\n#include <cstddef>\n";
  out += "extern const std::size_t ";
  out += argv[3];
  out += "_size = " + std::to_string(bytes.size()) + ";\n";
  // One extra zero byte keeps an empty file a valid array.
  out += "extern const unsigned char ";
  out += argv[3];
  out += "[] = {\n";
  static const char* hex = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += "0x";
    out += hex[bytes[i] >> 4];
    out += hex[bytes[i] & 15];
    out += (i % 24 == 23) ? ",\n" : ",";
  }
  out += "0x00};\n";
  std::ofstream o(argv[2], std::ios::binary);
  o << out;
  return o.good() ? 0 : 1;
}
