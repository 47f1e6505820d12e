#!/usr/bin/env bash
# End to end under a window manager: the settings window takes the keyboard and the first click
# when it opens, and hands them back to the main window when it closes; a click that gives either
# window the focus back from another client's window acts at once; the kept settings window comes
# back where it first showed, on the screen and above the main window. The game runs as on a
# player's desktop, with no click-through setting of the test's own.
# Usage: dialog_focus.sh path/to/orlvane source-dir
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/wm.sh"
start_x_server
GAME="$1"
ASSETS="$2/assets"
CONFIG="$WORK/home/orlvane.ini"

WIDTH_TRACK=(60 189)
WIDTH_TRACK_RIGHT=(160 189)
WIDTH_CAPTION=(24 144 148 28)  # x y w h of the region that holds "Width: N"

# The dialog draws itself on its first events, after it has asked for the keyboard.
dialog_drawn() { screenshot "$dlg" "$WORK/dialog.png" && light_grey_corner "$WORK/dialog.png"; }
caption_of() {  # png -> signature of the width caption's region
  local x y w h
  read -r x y w h <<<"${WIDTH_CAPTION[*]}"
  convert "$1" -crop "${w}x${h}+${x}+${y}" +repage "$WORK/caption.png"
  shot_signature "$WORK/caption.png"
}
caption_changed() {  # signature before
  screenshot "$dlg" "$WORK/dragged.png" || return 1
  [ "$(caption_of "$WORK/dragged.png")" != "$1" ] || { echo "the width caption still reads as before"; return 1; }
}
origin_of() {  # window-id -> "x y" on the screen
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}'
}
# A press, a move and a release, each after the pointer has arrived: a drag as a hand makes it.
drag() {  # window-id x1 y1 x2 y2
  local wx wy
  read -r wx wy < <(origin_of "$1")
  xdotool mousemove "$((wx + $2))" "$((wy + $3))"
  wait_for "pointer at the drag's start" pointer_at $((wx + $2)) $((wy + $3))
  sleep 0.1
  xdotool mousedown 1
  xdotool mousemove "$((wx + $4))" "$((wy + $5))"
  wait_for "pointer at the drag's end" pointer_at $((wx + $4)) $((wy + $5))
  sleep 0.1
  xdotool mouseup 1
}
open_dialog() {
  click_at "$win" 1 "${GEAR[@]}"
  wait_for "the settings window" dialog_window
  dlg="$(cat "$WORK/wait.out")"
  wait_for "the settings window drawn" dialog_drawn
}

start_wm
write_config "width = 20" "height = 10" "scale = 1" "# the player's own note"
cp "$CONFIG" "$WORK/config.before"
start_game
find_window
win="$WINDOW_ID"
wait_frame "$win" "$WORK/main.png"
focus_window "$win"

# Opened, the dialog has the keyboard; Escape straight away closes it and touches no file.
open_dialog
wait_for "the keyboard on the settings window" focused_on "$dlg"
xdotool key Escape
wait_for "the settings window to close on Escape" dialog_gone
cmp -s "$CONFIG" "$WORK/config.before" || fail "Escape changed the configuration file"
wait_for "the keyboard back on the main window" focused_on "$win"

# The very first drag on a slider moves it: its caption changes.
open_dialog
before="$(caption_of "$WORK/dialog.png")"
drag "$dlg" "${WIDTH_TRACK[@]}" "${WIDTH_TRACK_RIGHT[@]}"
wait_for "the width caption to follow the first drag" caption_changed "$before"
close_window "$dlg"
wait_for "the settings window to close" dialog_gone
wait_for "the keyboard back on the main window" focused_on "$win"
cmp -s "$CONFIG" "$WORK/config.before" || fail "closing the window changed the configuration file"

# The first click on the board after the dialog closed opens a cell.
click_at "$win" 1 $(cell_point 3 3)
wait_for "a cell opened by the first click after the dialog" some_cell_open

# The kept settings window shows again where its first opening put it, wholly on the screen and
# above the main window, however the main window moved while it was hidden.
on_screen() {  # window-id
  local x y w h
  read -r x y < <(origin_of "$1")
  read -r w h < <(window_size "$1")
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1920 ] && [ $((y + h)) -le 1200 ]
}
# _NET_CLIENT_LIST_STACKING lists the managed windows from the bottom up.
stacked_above() {  # upper lower
  local order
  order="$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g')"
  local i=0 upper_at=-1 lower_at=-1 id
  for id in $order; do
    [ $((id)) = "$1" ] && upper_at=$i
    [ $((id)) = "$2" ] && lower_at=$i
    i=$((i + 1))
  done
  echo "stacking (bottom up): $order"
  [ "$upper_at" -gt "$lower_at" ] && [ "$lower_at" -ge 0 ]
}
open_dialog
first_place="$(origin_of "$dlg")"
for spot in "400 300" "1100 600" "30 650" "700 40"; do
  click_at "$dlg" 1 "${CANCEL[@]}"
  wait_for "the settings window to close on Cancel" dialog_gone
  xdotool windowmove --sync "$win" $spot
  open_dialog
  place="$(origin_of "$dlg")"
  [ "$place" = "$first_place" ] || fail "the settings window showed at $place, first at $first_place (main window at $spot)"
  on_screen "$dlg" || fail "the settings window at $place is not wholly on the screen"
  wait_for "the settings window above the main window" stacked_above "$dlg" "$win"
done
click_at "$dlg" 1 "${CANCEL[@]}"
wait_for "the settings window to close" dialog_gone

# Another client's window takes the focus; the one click that brings it back to the game must act
# as well, on the settings button, in the settings window and on the board.
xlogo -geometry 160x160+1700+1000 >/dev/null 2>&1 &
OTHER_PID=$!
on_exit 'kill "$OTHER_PID" 2>/dev/null'
other_window() { xdotool search --onlyvisible --classname '^xlogo$' 2>/dev/null | head -n 1 | grep .; }
wait_for "the other client's window" other_window
other="$(cat "$WORK/wait.out")"
focus_not_on_game() {
  local f
  f="$(xdotool getwindowfocus 2>/dev/null)"
  echo "focus on $f"
  [ "$f" != "$win" ] && { [ -z "${dlg:-}" ] || [ "$f" != "$dlg" ]; }
}
focus_elsewhere() {
  click_at "$other" 1 80 80
  wait_for "the focus on the other client's window" focus_not_on_game
}
focus_elsewhere
click_at "$win" 1 "${GEAR[@]}"
wait_for "the settings window from the first click after another window" dialog_window
dlg="$(cat "$WORK/wait.out")"
wait_for "the settings window drawn" dialog_drawn
focus_elsewhere
click_at "$dlg" 1 "${CANCEL[@]}"
wait_for "Cancel to act on the first click after another window" dialog_gone
dlg=""
fewer_closed_than() {  # count
  screenshot "$win" "$WORK/main.png"
  local n
  n="$(closed_count)"
  echo "$n closed cells"
  [ "$n" -lt "$1" ]
}
screenshot "$win" "$WORK/main.png"
read -r closed cx cy < <(board closed "$WORK/main.png" "$ASSETS" 20 10)
focus_elsewhere
click_at "$win" 1 $(cell_point "$cx" "$cy")
wait_for "the cell ($cx, $cy) to open on the first click after another window" fewer_closed_than "$closed"

close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the game exited with $EXIT_STATUS"
echo "PASS"
