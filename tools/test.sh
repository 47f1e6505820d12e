#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and the sanitizers on, and
# runs every test (unit, in-process SDL, end to end under Xvfb, the threads under ThreadSanitizer,
# the Windows build under wine).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
logs="$root/build-logs"
mkdir -p "$logs"
# Each step says how long it took, so that a slow run shows where its time went.
step_start=$SECONDS
step_done() {
  echo "== test.sh: $1: $((SECONDS - step_start)) s"
  step_start=$SECONDS
}

# Two builds run beside the steps below, at the lowest priority, so that they take only the
# processor time those leave (their own downloads and configure steps, and the end-to-end tests,
# mostly wait): the Windows build and the ThreadSanitizer build. Each runs in a process group of
# its own, writes its log into build-logs/, and is stopped when this script ends early.
declare -A job_pid
job_start() {  # name command...
  local name="$1"
  shift
  setsid nice -n 19 bash -c 'start=$SECONDS; "$@"; rc=$?; echo "$rc $((SECONDS - start))" >"$0.status"; exit $rc' \
    "$logs/$name" "$@" >"$logs/$name.log" 2>&1 &
  job_pid[$name]=$!
}
job_stop_all() {
  local name
  for name in "${!job_pid[@]}"; do kill -- "-${job_pid[$name]}" 2>/dev/null || true; done
}
trap job_stop_all EXIT
# Waits for a job and fails with the end of its log when it failed.
job_wait() {  # name description
  local name="$1" rc=0 status secs
  wait "${job_pid[$name]}" || rc=$?
  unset "job_pid[$name]"
  read -r status secs <"$logs/$name.status" 2>/dev/null || { status=$rc; secs="?"; }
  echo "== test.sh: $2 (in the background): $secs s; waited for it: $((SECONDS - step_start)) s"
  if [ "$rc" -ne 0 ] || [ "$status" -ne 0 ]; then
    tail -n 60 "$logs/$name.log" >&2
    echo "test.sh: $2 failed (status $rc); its whole log: $logs/$name.log" >&2
    exit 1
  fi
  step_start=$SECONDS
}

bash "$root/tools/deps.sh" test
step_done "packages"

# The Windows build: cross-compiled (the static libraries come from a cache after the first run)
# and run under wine at the end, beside the Linux build.
job_start windows bash "$root/tools/windows.sh"
# ThreadSanitizer cannot share a build with AddressSanitizer: a build of its own, of the game and
# the tests labelled `threads` only.
tsan="$root/build-tsan"
job_start tsan bash -c 'cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Debug -DORLVANE_STRICT=ON -DORLVANE_TSAN=ON \
    -DORLVANE_TESTS=ON -DORLVANE_BENCH=OFF && cmake --build "$2" -j"$(nproc)"' _ "$root" "$tsan"

build="$root/build-test"
# Tests and benchmarks are asked for: a missing GoogleTest or Google Benchmark fails here.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORLVANE_STRICT=ON -DORLVANE_SANITIZE=ON \
  -DORLVANE_TESTS=ON -DORLVANE_BENCH=ON
cmake --build "$build" -j"$(nproc)"
step_done "sanitizer build"
# A second build type, for the warnings only optimised code shows (the sanitizers change what the
# optimiser sees): the game alone, as players build it, without tests or benchmarks. The package
# test (install.deb) packages this very build rather than compiling the game once more.
release="$root/build-release"
cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release -DORLVANE_STRICT=ON -DORLVANE_SANITIZE=OFF \
  -DORLVANE_TESTS=OFF -DORLVANE_BENCH=OFF
cmake --build "$release" -j"$(nproc)" --target orlvane
export ORLVANE_RELEASE_BUILD="$release"
step_done "release build"
# clang-format is part of the build's rules: unformatted sources fail the run.
(cd "$root" && git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror)
# One test more at once than there are processors: the end-to-end scripts, one at a time, mostly
# wait, and run beside the in-process tests, which keep the processors busy.
(cd "$build" && ctest --output-on-failure -j"$(($(nproc) + 1))")
step_done "ctest"

job_wait tsan "ThreadSanitizer build"
(cd "$tsan" && ctest --output-on-failure -L threads -j"$(nproc)")
step_done "threads under ThreadSanitizer"

job_wait windows "Windows build"
bash "$root/tests/windows/wine.sh" "$root/build-win64" "$build/orlvane" "$root"
step_done "wine tests"
