#!/usr/bin/env bash
# End to end: a real game on the default board, played with xdotool clicks and read back from
# screenshots compared with the decoded assets.
# Usage: play_square.sh path/to/orlvane source-dir
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
start_x_server
GAME="$1"
ASSETS="$2/assets"
SHOT="$WORK/shot.png"
shot() { screenshot "$win" "$SHOT"; }
closed_count() { board closed "$SHOT" "$ASSETS" 20 10 | cut -d' ' -f1; }
counter() { board counter "$SHOT" "$ASSETS" "$1" beedig; }  # left edge: 18 mines, 303 time

# Conditions polled after each action; each prints what it saw when it does not hold yet.
fresh_board() {
  shot
  local closed mines time
  closed="$(closed_count)" mines="$(counter 18)" time="$(counter 303)"
  echo "closed $closed, mines $mines, time $time"
  [ "$closed" = 200 ] && [ "$mines" = 44 ] && [ "$time" = 0 ]
}
area_open() {
  shot
  local closed
  closed="$(closed_count)"
  echo "$closed closed cells"
  [ "$closed" -lt 199 ] && [ "$closed" -gt 0 ] && [ "$(counter 18)" != none ]
}
mines_shown() {  # expected value
  shot
  local mines
  mines="$(counter 18)"
  echo "mines counter $mines"
  [ "$mines" = "$1" ]
}
time_at_least() {  # value
  shot
  local t
  t="$(counter 303)"
  echo "time counter $t"
  [ "$t" != none ] && [ "$t" -ge "$1" ]
}

# The whole repaint is forced by unmapping the window, which takes the keyboard from it: a started
# game would pause.
write_config "pause_on_focus_loss = 0"
start_game
find_window
win="$WINDOW_ID"
wait_frame "$win" "$SHOT"
fresh_board >/dev/null || fail "the first frame is not a fresh 20x10 board with 044 and 000: $(fresh_board)"
focus_window "$win"

# Easy start: the first click opens an area, not a single cell.
click_at "$win" 1 $(cell_point 10 5)
wait_for "area opened by the first click" area_open
read -r _ cx cy < <(board closed "$SHOT" "$ASSETS" 20 10)
mines_after_click="$(counter 18)"

# A right click on a closed cell flags it: the mines counter drops by one.
click_at "$win" 3 $(cell_point "$cx" "$cy")
wait_for "mines counter at $((mines_after_click - 1)) after flagging ($cx, $cy)" mines_shown $((mines_after_click - 1))

# The clock counts from the first click, and keeps counting.
wait_for "time counter at 1 or more" time_at_least 1
t1="$(counter 303)"
wait_for "time counter past $t1" time_at_least $((t1 + 1))

expect_whole_repaint_matches "$win"
focus_window "$win"

# The face starts a new game: every cell closed again, both counters reset.
click_at "$win" 1 360 56
wait_for "fresh board after the face click" fresh_board

close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "closing the window exited with $EXIT_STATUS"
echo "play_square: ok"
