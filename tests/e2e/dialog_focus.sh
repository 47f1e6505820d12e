#!/usr/bin/env bash
# End to end under a window manager: the settings window takes the keyboard and the first click
# when it opens, and hands them back to the main window when it closes. SDL's click-through hint
# is off here, as on a player's desktop: a click that only moved the focus would be lost.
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
dialog_drawn() {
  screenshot "$dlg" "$WORK/dialog.png" || return 1
  local p
  p="$(pixel "$WORK/dialog.png" 2 2)"
  echo "corner pixel $p"
  [ "$p" = 235,235,235 ]
}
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
closed_count() { board closed "$WORK/main.png" "$ASSETS" 20 10 | cut -d' ' -f1; }
some_cell_open() {
  screenshot "$win" "$WORK/main.png"
  local n
  n="$(closed_count)"
  echo "$n closed cells"
  [ "$n" -lt 200 ]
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
start_game SDL_MOUSE_FOCUS_CLICKTHROUGH=0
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

close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the game exited with $EXIT_STATUS"
echo "PASS"
