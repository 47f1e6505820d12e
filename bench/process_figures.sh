#!/usr/bin/env bash
# Whole-process figures of the real binary under Xvfb: time from exec to the first presented
# frame, resident memory after start, and processor time used over 10 idle seconds.
# Usage: bench/process_figures.sh path/to/orlvane
set -euo pipefail
if [ -z "${ORLVANE_BENCH_IN_X:-}" ]; then
  ORLVANE_BENCH_IN_X=1 exec xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" bash "$0" "$@"
fi
game="$(realpath "$1")"
home="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT

start_ns=$(date +%s%N)
HOME="$home" SDL_AUDIODRIVER=dummy "$game" >/dev/null 2>&1 &
pid=$!

# The first frame is presented when the window's background grey (192,192,192) appears left of
# the board panel (logical point (5, 50), doubled by the window scale).
win=""
while :; do
  win="$(xdotool search --onlyvisible --name '^Orlvane$' 2>/dev/null | head -n 1 || true)"
  if [ -n "$win" ] && [ "$(xwd -silent -id "$win" | convert xwd:- -format '%[fx:int(255*p{10,100}.r)],%[fx:int(255*p{10,100}.g)],%[fx:int(255*p{10,100}.b)]' info: 2>/dev/null)" = "192,192,192" ]; then
    break
  fi
  sleep 0.005
done
first_frame_ms=$(( ($(date +%s%N) - start_ns) / 1000000 ))

sleep 1
rss_kb=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
ticks_per_s=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(cpu_ticks)
sleep 10
after=$(cpu_ticks)
idle_ms=$(( (after - before) * 1000 / ticks_per_s ))

echo "first presented frame: ${first_frame_ms} ms after exec (includes the screenshot polling, ~10 ms resolution)"
echo "resident memory after start: ${rss_kb} kB"
echo "processor time over 10 idle seconds: ${idle_ms} ms"
