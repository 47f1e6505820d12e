// Speed of reading the configuration file: the fourteen lines the game writes, and files of 1 MiB
// made of one kind of bad line repeated, which every line must be judged for on its own.
#include "settings/options.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iostream>
#include <string>

namespace orlvane {
namespace {

const char* const kLines[] = {
    "width = 30\n",           // a key given again and again
    "x = 1\n",                // an unknown key
    "width = x\n",            // a value that is not a number
    "width = 99999999999\n",  // a number too large
    "hex = maybe\n",          // a value that is not a switch
    "junk\n",                 // no equals sign
};

std::string repeated(const std::string& line) {
  std::string text;
  while (text.size() + line.size() <= kMaxConfigBytes) text += line;
  return text;
}

void BM_ReadWrittenFile(benchmark::State& state) {
  const std::string text =
      "hex = 0\nlevel = 0\nwidth = 20\nheight = 10\nscale = 1\nauto = 1\nqmarks = 1\nbatch = 1\nblue = 1\n"
      "sound = 64\neasy_start = 1\ndensity = -1000\nempty_rows_option = 0\ndistribution = 0\nno_guess = 0\n";
  GameSettings s;
  for (auto _ : state) {
    readConfigText(text, "bench", s);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_ReadWrittenFile);

void BM_ReadMebibyteOfBadLines(benchmark::State& state) {
  const std::string line = kLines[state.range(0)];
  const std::string text = repeated(line);
  state.SetLabel(line.substr(0, line.size() - 1));
  // The reports of the twenty listed lines are not what is measured.
  std::cerr.setstate(std::ios::failbit);
  GameSettings s;
  for (auto _ : state) {
    readConfigText(text, "bench", s);
    benchmark::DoNotOptimize(s);
  }
  std::cerr.clear();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadMebibyteOfBadLines)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlvane

BENCHMARK_MAIN();
