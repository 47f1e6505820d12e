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
# mostly wait): the Windows build and the ThreadSanitizer build. Each job runs in a process group of
# its own, writes its log into build-logs/, and is stopped when this script ends early.
declare -A job_pid
job_start() {  # name niceness command...
  local name="$1" niceness="$2"
  shift 2
  setsid nice -n "$niceness" bash -c 'start=$SECONDS; "$@"; rc=$?; echo "$rc $((SECONDS - start))" >"$0.status"; exit $rc' \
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
job_start windows 19 bash "$root/tools/windows.sh"
# ThreadSanitizer cannot share a build with AddressSanitizer: a build of its own, of the game and
# the tests labelled `threads` only.
tsan="$root/build-tsan"
job_start tsan 19 bash -c 'cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Debug -DORLVANE_STRICT=ON -DORLVANE_TSAN=ON \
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
# The end-to-end scripts (label e2e) mostly wait, one at a time, for what they check: they run beside
# the other tests, which keep the processors busy meanwhile at a lower priority, so that the
# scripts' waits are not drawn out by them.
job_start e2e 0 bash -c 'cd "$1" && ctest --output-on-failure -L e2e' _ "$build"
ctest_status=0
(cd "$build" && nice -n 10 ctest --output-on-failure -LE e2e -j"$(nproc)") || ctest_status=$?
step_done "ctest without the end-to-end tests"
e2e_status=0
wait "${job_pid[e2e]}" || e2e_status=$?
unset "job_pid[e2e]"
cat "$logs/e2e.log"
echo "== test.sh: end-to-end tests (beside the others): $(cut -d' ' -f2 "$logs/e2e.status" 2>/dev/null || echo ?) s; waited for them: $((SECONDS - step_start)) s"
[ "$ctest_status" -eq 0 ] && [ "$e2e_status" -eq 0 ] || { echo "test.sh: ctest failed" >&2; exit 1; }
step_start=$SECONDS

job_wait tsan "ThreadSanitizer build"
(cd "$tsan" && ctest --output-on-failure -L threads -j"$(nproc)")
step_done "threads under ThreadSanitizer"

job_wait windows "Windows build"
bash "$root/tests/windows/wine.sh" "$root/build-win64" "$build/orlvane" "$root"
step_done "wine tests"
