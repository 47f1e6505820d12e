#!/usr/bin/env bash
# Whole-process figures of the real game, on the renderer it chooses and on OpenGL, beside the floor
# program, on a private X server: start to first settled frame, memory (RSS, Pss, Private_Dirty) 2 s
# after the first frame, the longest main-thread stall in the first second, idle processor time and
# wake-ups, processor time with the clock running, left press and release to changed pixels, and
# 200 held-button pointer moves. The programs run alternately in the same run, each start with an
# empty Mesa shader cache of its own; each figure is printed with its ratio to the floor.
# Usage: bench/process_figures.sh path/to/orlvane path/to/floor [runs]
#   BOARDS="20x10 48x40" (columns x rows, at double scale) picks the boards; the default is both.
set -euo pipefail
game="$(realpath "$1")"
floor="$(realpath "$2")"
runs="${3:-3}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1920x1600x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 300); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

for board in ${BOARDS:-20x10 48x40}; do
  python3 "$here/process_figures.py" "$game" "$floor" "${board%x*}" "${board#*x}" 1 "$runs"
  echo
done
