#!/usr/bin/env bash
# How often the game dies while its settings window comes and goes under a window manager: runs the
# end-to-end stress script RUNS times with CYCLES openings each and counts the runs in which the game
# itself ended (an X error, a crash), apart from other failures of the script.
# Usage: bench/dialog_deaths.sh path/to/orlvane [runs] [cycles]
set -uo pipefail
game="$1"
runs="${2:-10}"
cycles="${3:-200}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
log="$(mktemp -d)"
deaths=0
other=0
for run in $(seq 1 "$runs"); do
  start=$SECONDS
  DIALOG_CYCLES="$cycles" DIALOG_SEED="$run" bash "$root/tests/e2e/dialog_stress.sh" "$game" "$root" \
    >"$log/run$run.log" 2>&1
  status=$?
  if [ "$status" = 0 ]; then
    what="lived"
  elif grep -q "the game exited unexpectedly" "$log/run$run.log"; then
    deaths=$((deaths + 1))
    what="died: $(grep -m1 -A2 'X Error\|ERROR: AddressSanitizer\|runtime error' "$log/run$run.log" | tr '\n' ' ')"
  else
    other=$((other + 1))
    what="the script failed otherwise: $(grep -m1 '^FAIL' "$log/run$run.log")"
  fi
  echo "run $run (seed $run, $cycles openings, $((SECONDS - start)) s): $what"
done
echo "$deaths of $runs runs died, $other failed otherwise (logs in $log)"
