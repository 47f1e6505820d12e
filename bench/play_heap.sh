#!/usr/bin/env bash
# The play fuzzer's long run as a heap figure: the heap in use after 10,000 events and after
# 100,000, read at the same settings on a fresh board; the fuzzer fails when the second exceeds the
# first by more than 1 MB. Also prints the fuzzer's events a second and /usr/bin/time's whole-process
# figures (maximum resident memory, processor time).
# Build the fuzzer without sanitizers for these figures (under ASan the heap is ASan's own):
#   cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DORLVANE_BENCH=OFF
#   cmake --build build-rel -j2 --target fuzz_play
# Usage: bench/play_heap.sh path/to/fuzz_play [seed...]   (EVENTS=100000 FROM=10000 by default;
#   GAME_MALLOC=0 leaves glibc's own trim and mapping thresholds, for comparison)
set -euo pipefail
fuzzer="$(realpath "$1")"
shift
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1)
events="${EVENTS:-100000}"
from="${FROM:-10000}"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

status=0
for seed in "${seeds[@]}"; do
  echo "== seed $seed, $events events, heap read after $from and after $events"
  if ! /usr/bin/time -v "$fuzzer" --seed "$seed" --events "$events" --heap-from "$from" --game-malloc "${GAME_MALLOC:-1}" >"$log" 2>&1; then
    status=1
  fi
  grep -E '^(heap |seed )|the heap in use grew' "$log" || tail -n 40 "$log"
  grep -E 'Maximum resident set size|User time|System time|Elapsed \(wall clock\)' "$log" | sed 's/^\s*/  /'
done
exit "$status"
