#!/usr/bin/env bash
# End to end: the square board's margins show a count exactly for the lines that hold unflagged
# mines, after the first click and after a loss, checked against where the lost board shows mines.
# Usage: line_counts.sh path/to/orlvane source-dir
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
start_x_server
GAME="$1"
ASSETS="$2/assets"
SHOT="$WORK/shot.png"

area_open() {
  screenshot "$win" "$SHOT"
  read -r closed _ _ < <(board closed "$SHOT" "$ASSETS" 20 10)
  echo "$closed closed cells"
  [ "$closed" -lt 199 ]
}
# True once the board changed from `before` closed cells, or shows mines.
moved_on() {  # closed-before
  screenshot "$win" "$SHOT"
  read -r closed _ _ < <(board closed "$SHOT" "$ASSETS" 20 10)
  echo "$closed closed cells, mines shown: $(board mines "$SHOT" "$ASSETS" 20 10)"
  [ "$closed" -lt "$1" ] || [ -n "$(board mines "$SHOT" "$ASSETS" 20 10)" ]
}

# Thirty percent of the cells hold mines, so a few blind clicks find one; no automatic flags.
write_config "density = 1500" "auto = 0" "easy_start = 1"
start_game
find_window
win="$WINDOW_ID"
wait_frame "$win" "$SHOT"
focus_window "$win"

click_at "$win" 1 $(cell_point 10 5)
wait_for "area opened by the first click" area_open
read -r columns_after_click rows_after_click < <(board captions "$SHOT" 20 10)

# Open covered cells one by one until one holds a mine: the lost board shows every mine.
for _ in $(seq 1 200); do
  [ -z "$(board mines "$SHOT" "$ASSETS" 20 10)" ] || break
  read -r closed cx cy < <(board closed "$SHOT" "$ASSETS" 20 10)
  click_at "$win" 1 $(cell_point "$cx" "$cy")
  wait_for "effect of a click on ($cx, $cy)" moved_on "$closed"
done
mines="$(board mines "$SHOT" "$ASSETS" 20 10)"
[ -n "$mines" ] || fail "no mine found by opening covered cells"

# Lines holding a mine (no flags were placed), as the captions are read: "0"/"1" per line.
expected_columns="" expected_rows=""
for x in $(seq 1 20); do
  if echo " $mines " | grep -q " $x,[0-9]* "; then expected_columns+=1; else expected_columns+=0; fi
done
for y in $(seq 1 10); do
  if echo " $mines " | grep -q " [0-9]*,$y "; then expected_rows+=1; else expected_rows+=0; fi
done
[ "$expected_columns" != 00000000000000000000 ] || fail "the lost board shows no mine in any column"

[ "$columns_after_click $rows_after_click" = "$expected_columns $expected_rows" ] ||
  fail "after the first click the margins show counts for columns $columns_after_click and rows $rows_after_click; the mines lie in columns $expected_columns and rows $expected_rows"
read -r columns_lost rows_lost < <(board captions "$SHOT" 20 10)
[ "$columns_lost $rows_lost" = "$expected_columns $expected_rows" ] ||
  fail "after the loss the margins show counts for columns $columns_lost and rows $rows_lost; the mines lie in columns $expected_columns and rows $expected_rows"

close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "closing the window exited with $EXIT_STATUS"
echo "line_counts: ok ($(echo "$mines" | wc -w) mines)"
