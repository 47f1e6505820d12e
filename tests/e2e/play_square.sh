#!/usr/bin/env bash
# End to end: a real game on the default board, played with xdotool clicks and read back from
# screenshots compared with the decoded assets.
# Usage: play_square.sh path/to/orlvane source-dir
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
GAME="$1"
ASSETS="$2/assets"
board() { /usr/bin/python3 "$E2E_LIB/board.py" "$@"; }
shot() { screenshot "$win" "$WORK/$1.png"; echo "$WORK/$1.png"; }
# Physical point of the centre of cell (x, y) at double scale.
cell_point() { echo $(( (27 + 16 * ($1 - 1) + 8) * 2 )) $(( (70 + 16 * ($2 - 1) + 8) * 2 )); }
click() {  # button x y
  xdotool mousemove --window "$win" "$2" "$3"
  sleep 0.1
  xdotool click "$1"
  sleep 0.4
}

start_game
win="$(find_window)"
sleep 0.5

s="$(shot fresh)"
read -r closed _ _ < <(board closed "$s" "$ASSETS" 20 10)
[ "$closed" = 200 ] || fail "a fresh board shows $closed closed cells, expected 200"
[ "$(board counter "$s" "$ASSETS" 18 beedig)" = 44 ] || fail "mines counter does not show 044"
[ "$(board counter "$s" "$ASSETS" 303 beedig)" = 0 ] || fail "time counter does not show 000"

# Easy start: the first click opens an area, not a single cell.
click 1 $(cell_point 10 5)
s="$(shot opened)"
read -r closed cx cy < <(board closed "$s" "$ASSETS" 20 10)
[ "$closed" -lt 199 ] || fail "the first click opened $((200 - closed)) cell(s), expected an area"
[ "$closed" -gt 0 ] || fail "no closed cell left to flag"
mines_after_click="$(board counter "$s" "$ASSETS" 18 beedig)"

# A right click on a closed cell flags it: the mines counter drops by one.
click 3 $(cell_point "$cx" "$cy")
s="$(shot flagged)"
mines="$(board counter "$s" "$ASSETS" 18 beedig)"
[ "$mines" = $((mines_after_click - 1)) ] || fail "mines counter $mines after a flag, expected $((mines_after_click - 1))"

# The clock counts from the first click: at least 1 about 1.5 s after it, and still going.
sleep 0.8
s="$(shot clock1)"
t1="$(board counter "$s" "$ASSETS" 303 beedig)"
[ "$t1" != none ] && [ "$t1" -ge 1 ] || fail "time counter shows $t1 about 1.5 s after the first click"
sleep 1.5
s="$(shot clock2)"
t2="$(board counter "$s" "$ASSETS" 303 beedig)"
[ "$t2" != none ] && [ "$t2" -gt "$t1" ] || fail "time counter stopped at $t1 (then $t2)"

# The face starts a new game: every cell closed again, both counters reset.
click 1 360 56
s="$(shot new_game)"
read -r closed _ _ < <(board closed "$s" "$ASSETS" 20 10)
[ "$closed" = 200 ] || fail "after the face click $closed cells are closed, expected 200"
[ "$(board counter "$s" "$ASSETS" 18 beedig)" = 44 ] || fail "mines counter not reset"
[ "$(board counter "$s" "$ASSETS" 303 beedig)" = 0 ] || fail "time counter not reset"

close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "closing the window exited with $EXIT_STATUS"
echo "play_square: ok"
