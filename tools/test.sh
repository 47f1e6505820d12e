#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and the sanitizers on, and
# runs every test (unit, in-process SDL, end to end under Xvfb).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Each step says how long it took, so that a slow run shows where its time went.
step_start=$SECONDS
step_done() {
  echo "== test.sh: $1: $((SECONDS - step_start)) s"
  step_start=$SECONDS
}
bash "$root/tools/deps.sh" test
step_done "packages"
build="$root/build-test"
# Tests and benchmarks are asked for: a missing GoogleTest or Google Benchmark fails here.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORLVANE_STRICT=ON -DORLVANE_SANITIZE=ON \
  -DORLVANE_TESTS=ON -DORLVANE_BENCH=ON
cmake --build "$build" -j"$(nproc)"
step_done "sanitizer build"
# A second build type, for the warnings only optimised code shows (the sanitizers change what the
# optimiser sees): the game alone, as players build it, without tests or benchmarks.
release="$root/build-release"
cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release -DORLVANE_STRICT=ON -DORLVANE_TESTS=OFF -DORLVANE_BENCH=OFF
cmake --build "$release" -j"$(nproc)" --target orlvane
step_done "release build"
# clang-format is part of the build's rules: unformatted sources fail the run.
(cd "$root" && git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror)
cd "$build"
ctest --output-on-failure -j"$(nproc)"
step_done "ctest"
# The Windows build: cross-compiled (the static libraries come from a cache after the first run)
# and run under wine beside the Linux build above.
bash "$root/tools/windows.sh"
step_done "windows build"
bash "$root/tests/windows/wine.sh" "$root/build-win64" "$build/orlvane" "$root"
step_done "wine tests"
