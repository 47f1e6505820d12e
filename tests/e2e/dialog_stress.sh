#!/usr/bin/env bash
# End to end under a window manager, with the clock running: the settings window opened and closed
# many times in a row (200 by default), by Escape, Cancel, OK and the window manager's close in
# turn, with a right click on a random cell of the board between openings. The game must live through all of it and still answer a click on the board. Where the
# binary runs on the C library's allocator (not AddressSanitizer's), resident memory after 100
# cycles must stay within 5 MB of what it was after the first.
# Usage: dialog_stress.sh path/to/orlvane source-dir
# DIALOG_CYCLES=N changes the count; DIALOG_WM=0 runs on the bare X server; DIALOG_SEED=N replays
# the random clicks on the board between openings.
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/wm.sh"
start_x_server
GAME="$1"
ASSETS="$2/assets"
CYCLES="${DIALOG_CYCLES:-200}"
RSS_SLACK_KB=$((5 * 1024))
# The random clicks between openings replay with the same seed.
SEED="${DIALOG_SEED:-$$}"
RANDOM="$SEED"

shot() { screenshot "$win" "$WORK/main.png"; }
time_shown() { board counter "$WORK/main.png" "$ASSETS" 303 beedig; }
clock_counting() {
  shot
  local t
  t="$(time_shown)"
  echo "time counter shows $t"
  [ "$t" != none ] && [ "$t" -gt 0 ]
}
fewer_closed_than() {  # count
  shot
  local n
  n="$(closed_count)"
  echo "$n closed cells"
  [ "$n" -lt "$1" ]
}
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$GAME_PID/status"; }

[ "${DIALOG_WM:-1}" = 0 ] || start_wm
write_config "width = 20" "height = 10" "scale = 1"
start_game
find_window
win="$WINDOW_ID"
wait_frame "$win" "$WORK/main.png"

# The first click opens the board and starts the clock, which then pushes an event every second
# from its own thread while the settings window comes and goes.
focus_window "$win"
click_at "$win" 1 $(cell_point 3 3)
wait_for "the clock counting" clock_counting

start=$SECONDS
rss_first=""
rss_100=""
for i in $(seq 1 "$CYCLES"); do
  click_at "$win" 1 "${GEAR[@]}"
  wait_for "the settings window (cycle $i)" dialog_window
  dlg="$(cat "$WORK/wait.out")"
  case $((i % 4)) in
    1)  # the window must have the keyboard: Escape goes to whichever window has the focus
      wait_for "the settings window focused (cycle $i)" focused_on "$dlg"
      xdotool key Escape ;;
    2) click_at "$dlg" 1 "${CANCEL[@]}" ;;
    3) click_at "$dlg" 1 "${OK[@]}" ;;
    0) close_window "$dlg" ;;
  esac
  wait_for "the settings window closed (cycle $i)" dialog_gone
  game_alive
  # A right click on a random cell between openings: marks come and go on the board, and the game
  # goes on, so the clock keeps pushing its ticks from its thread.
  click_at "$win" 3 $(cell_point $((RANDOM % 20 + 1)) $((RANDOM % 10 + 1)))
  if [ "$i" = 1 ]; then rss_first="$(rss_kb)"; fi
  if [ "$i" = 100 ]; then rss_100="$(rss_kb)"; fi
done
echo "$CYCLES openings (seed $SEED) in $((SECONDS - start)) s; resident memory ${rss_first:-?} kB after the first, ${rss_100:-?} kB after 100, $(rss_kb) kB after the last"

# Alive and answering: a click on a closed cell opens it (or, on a mine, ends the game), and
# either way the number of closed-looking cells drops.
shot
read -r closed cx cy < <(board closed "$WORK/main.png" "$ASSETS" 20 10)
[ "$closed" -gt 0 ] || fail "no closed cell left to click"
focus_window "$win"
click_at "$win" 1 $(cell_point "$cx" "$cy")
wait_for "the clicked cell ($cx, $cy) opened" fewer_closed_than "$closed"

if [ -n "$rss_100" ]; then
  # grep reads to the end: one that stopped early would fail the pipeline (pipefail).
  if ldd "$GAME" | grep libasan >/dev/null; then
    echo "memory bound not checked: AddressSanitizer's allocator keeps freed memory in quarantine"
  elif [ $((rss_100 - rss_first)) -gt "$RSS_SLACK_KB" ]; then
    fail "resident memory grew by $((rss_100 - rss_first)) kB between the first and the 100th opening"
  fi
fi

close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the game exited with $EXIT_STATUS"
echo "PASS"
