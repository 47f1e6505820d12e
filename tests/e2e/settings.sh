#!/usr/bin/env bash
# End to end: the settings button opens "Game Settings"; Escape closes it without a change; a wider
# board chosen with OK resizes the main window and rewrites the configuration file; the About page
# and its Tutorial button, which hands the tutorial's address to the browser.
# Usage: settings.sh path/to/orlvane source-dir
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
start_x_server
GAME="$1"
ASSETS="$2/assets"
CONFIG="$WORK/home/orlvane.ini"

# The host this build opens, from the build's own cache; the address must be exactly this one.
HOST="$(sed -n 's/^ORLVANE_TUTORIAL_HOST:STRING=//p' "$(dirname "$GAME")/CMakeCache.txt" 2>/dev/null || true)"
[ -n "$HOST" ] || fail "no ORLVANE_TUTORIAL_HOST in the build's CMakeCache.txt"

# A browser that only notes the address it was asked to open.
mkdir -p "$WORK/bin"
cat > "$WORK/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >> "$WORK/opened"
EOF
chmod +x "$WORK/bin/xdg-open"

# Window points of the settings window (14-point text; the layout is fixed by its widgets).
GEAR=(578 66)                 # the main window's settings button, at double scale
WIDTH_SLIDER_RIGHT=(170 189)  # right end of the width slider's track
WIDTH_SLIDER_LEFT=(30 189)
HEIGHT_SLIDER_LEFT=(192 189)
HEIGHT_SLIDER_MIDDLE=(260 189)
ABOUT=(62 558)                # About, and Back in its place
OK=(298 558)                  # OK, and Tutorial in its place on the About page

named_window() {  # title
  local id
  id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)"
  [ -n "$id" ] && echo "$id"
}
no_window() {  # title
  ! named_window "$1" >/dev/null
}
dialog_titled() {  # window-id title
  [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ] || { echo "title: $(xdotool getwindowname "$1" 2>/dev/null)"; return 1; }
}
main_size_is() {  # w h
  local size
  size="$(window_size "$win")"
  echo "main window $size"
  [ "$size" = "$1 $2" ]
}
file_has_width() {  # width
  grep -qx "width = $1" "$CONFIG" 2>/dev/null
}
at_corner() {
  xwininfo -id "$win" | grep -q 'Absolute upper-left X:  0$' && xwininfo -id "$win" | grep -q 'Absolute upper-left Y:  0$'
}
some_cell_open() {  # columns rows
  screenshot "$win" "$WORK/opened.png"
  local closed
  closed="$(board closed "$WORK/opened.png" "$ASSETS" "$1" "$2" | cut -d' ' -f1)"
  echo "$closed closed cells"
  [ "$closed" -lt $(($1 * $2)) ]
}
main_resized() {  # w-before h-before w-after h-after; "<", ">" or "=" against the size before
  local w h
  read -r w h < <(window_size "$win")
  echo "main window $w x $h"
  [ "$(cmp_sign "$w" "$1")" = "$3" ] && [ "$(cmp_sign "$h" "$2")" = "$4" ]
}
cmp_sign() { if [ "$1" -lt "$2" ]; then echo "<"; elif [ "$1" -gt "$2" ]; then echo ">"; else echo "="; fi; }
# Opens cells on the board as it now is, and checks the partial frames against a whole repaint.
play_and_compare() {  # what
  local w h columns rows
  read -r w h < <(window_size "$win")
  columns=$(((w / 2 - 40) / 16))
  rows=$(((h / 2 - 83) / 16))
  GEAR=($((2 * (16 * columns + 40 - 77 + 6))) 66)
  focus_window "$win"
  click_at "$win" 1 $(cell_point 3 3)
  wait_for "an area opened on the $1 board" some_cell_open "$columns" "$rows"
  wait_frame "$win" "$WORK/played_$1.png"
  expect_whole_repaint_matches "$win"
}
url_opened() {
  [ -s "$WORK/opened" ] || { echo "no address yet"; return 1; }
}

open_dialog() {
  focus_window "$win"
  click_at "$win" 1 "${GEAR[@]}"
  wait_for "window titled Game Settings" named_window "Game Settings"
  dlg="$(cat "$WORK/wait.out")"
  wait_frame "$dlg" "$WORK/dialog.png" light_grey_corner
  focus_window "$dlg"
}

# The whole repaints are forced by unmapping the window, which takes the keyboard from it: a started
# game would pause.
write_config "width = 20" "# the player's own note" "pause_on_focus_loss = 0"
cp "$CONFIG" "$WORK/config.before"
start_game PATH="$WORK/bin:$PATH"
find_window
win="$WINDOW_ID"
wait_frame "$win" "$WORK/main.png"

# Escape closes the dialog as Cancel does: the file and the window stay as they were.
open_dialog
cp "$WORK/dialog.png" "$WORK/settings_page.png"
light_grey_corner "$WORK/dialog.png" >/dev/null || fail "the settings window lacks its light grey"
xdotool key Escape
wait_for "the settings window to close on Escape" no_window "Game Settings"
cmp -s "$CONFIG" "$WORK/config.before" || fail "Escape changed the configuration file"
main_size_is 720 486 >/dev/null || fail "Escape changed the main window: $(main_size_is 720 486)"

# The width slider to its end and OK: a 48-column board, and the file rewritten in full.
open_dialog
click_at "$dlg" 1 "${WIDTH_SLIDER_RIGHT[@]}"
click_at "$dlg" 1 "${OK[@]}"
wait_for "the settings window to close on OK" no_window "Game Settings"
wait_for "main window resized to 1616x486" main_size_is 1616 486
wait_for "width 48 in the configuration file" file_has_width 48
[ "$(wc -l < "$CONFIG")" = 17 ] || fail "the configuration file has $(wc -l < "$CONFIG") lines, not 17"
grep -q "note" "$CONFIG" && fail "the rewritten file kept an old line"
[ "$(head -n 1 "$CONFIG")" = "hex = 0" ] && [ "$(tail -n 1 "$CONFIG")" = "pause_on_focus_loss = 0" ] ||
  fail "the rewritten file is not in the fixed order: $(tr '\n' ' ' < "$CONFIG")"

# About shows the About page; Tutorial asks the browser for the tutorial page. The wider window
# reaches past the screen's right edge where it stands, so it goes to the corner first.
GEAR=($((2 * (16 * 48 + 40 - 77 + 6))) 66)  # the gear follows the wider window's right edge
xdotool windowmove --sync "$win" 0 0 2>/dev/null || xdotool windowmove "$win" 0 0
wait_for "main window in the screen's corner" at_corner
# After a resize, play still shows exactly what a whole repaint shows.
focus_window "$win"
click_at "$win" 1 $(cell_point 30 5)
wait_for "an area opened on the wider board" some_cell_open 48 10
wait_frame "$win" "$WORK/wide.png"
expect_whole_repaint_matches "$win"
open_dialog
click_at "$dlg" 1 "${ABOUT[@]}"
wait_for "the title About Orlvane" dialog_titled "$dlg" "About Orlvane"
wait_frame "$dlg" "$WORK/about_page.png" light_grey_corner
click_at "$dlg" 1 "${OK[@]}"
wait_for "an address handed to the browser" url_opened
[ "$(cat "$WORK/opened")" = "https://$HOST/tutorial.html" ] ||
  fail "the browser was asked for '$(cat "$WORK/opened")', not https://$HOST/tutorial.html"

# While the dialog is open the main window's close button does nothing; the switch back to the
# settings page is handled after it, so once the title changes the close has been seen.
close_window "$win"
click_at "$dlg" 1 "${ABOUT[@]}"
wait_for "the title Game Settings after Back" dialog_titled "$dlg" "Game Settings"
game_alive
named_window "Orlvane" >/dev/null || fail "the main window went away while the dialog was open"

# With the dialog closed, the main window's close button ends the game.
focus_window "$dlg"
xdotool key Escape
wait_for "the settings window to close" no_window "Game Settings"

# Narrower and taller, then shorter again: after every resize, play shows what a whole repaint shows.
open_dialog
click_at "$dlg" 1 "${WIDTH_SLIDER_LEFT[@]}"
click_at "$dlg" 1 "${HEIGHT_SLIDER_MIDDLE[@]}"
click_at "$dlg" 1 "${OK[@]}"
wait_for "the settings window to close on OK" no_window "Game Settings"
wait_for "main window narrower and taller" main_resized 1616 486 "<" ">"
play_and_compare "narrow and tall"
read -r tall_w tall_h < <(window_size "$win")
open_dialog
click_at "$dlg" 1 "${HEIGHT_SLIDER_LEFT[@]}"
click_at "$dlg" 1 "${OK[@]}"
wait_for "the settings window to close on OK" no_window "Game Settings"
wait_for "main window shorter" main_resized "$tall_w" "$tall_h" "=" "<"
play_and_compare "narrow and short"

close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "closing the window exited with $EXIT_STATUS"
[ -z "${SHOTS_DIR:-}" ] || cp "$WORK/settings_page.png" "$WORK/about_page.png" "$SHOTS_DIR/"
echo "settings: ok"
