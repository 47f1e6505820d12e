#!/usr/bin/env bash
# End to end: the window's zoom step from the display's scale (Xft.dpi in the X resource database),
# the zoom keys, and the step they keep in the settings file.
# Usage: zoom.sh path/to/orlvane source-dir
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
start_x_server
GAME="$1"

size_is() {  # window-id w h
  [ "$(window_size "$1")" = "$2 $3" ]
}
config_says() {  # line
  grep -qx "$1" "$WORK/home/orlvane.ini"
}
# The logical point (5, 50) lies in the background grey beside the board panel, at any step.
grey_at_5_50() {  # zoom-factor screenshot
  [ "$(pixel "$2" $((5 * $1)) $((50 * $1)))" = 192,192,192 ]
}

# 96 dpi, as xrdb sets it: a fresh start shows the 20 x 10 board doubled, 720 x 486.
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t96\n')"
start_game
find_window
read -r w96 h96 < <(window_size "$WINDOW_ID")
[ "$w96 $h96" = "720 486" ] || fail "at 96 dpi the window is ${w96}x${h96}, expected 720x486"
close_window "$WINDOW_ID"
wait_exit

# 192 dpi: twice that, the step 4 (1440 x 972 fits the 1920 x 1200 screen), its frame filling it.
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xcursor.size:\t48\nXft.dpi:\t192\n')"
start_game
find_window
win="$WINDOW_ID"
read -r w h < <(window_size "$win")
[ "$w $h" = "$((2 * w96)) $((2 * h96))" ] || fail "at 192 dpi the window is ${w}x${h}, expected twice ${w96}x${h96}"
check_4x() { grey_at_5_50 4 "$1"; }
wait_frame "$win" "$WORK/dpi192.png" check_4x

# Ctrl with minus: the step 3, kept in the file; Ctrl with 0: the display's step again.
focus_window "$win"
xdotool key ctrl+minus
wait_for "the window at the step 3 (1080 x 729)" size_is "$win" 1080 729
wait_for "zoom = 300 in the settings file" config_says "zoom = 300"
check_3x() { grey_at_5_50 3 "$1"; }
wait_frame "$win" "$WORK/zoom300.png" check_3x
xdotool key ctrl+0
wait_for "the window back at the display's step (1440 x 972)" size_is "$win" 1440 972
wait_for "zoom = 0 in the settings file" config_says "zoom = 0"
close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "closing the window exited with $EXIT_STATUS"

# The player's step wins over the display's: zoom = 100 at 192 dpi opens at 360 x 243.
write_config "zoom = 100"
start_game
find_window
read -r w h < <(window_size "$WINDOW_ID")
[ "$w $h" = "360 243" ] || fail "with zoom = 100 the window is ${w}x${h}, expected 360x243"
close_window "$WINDOW_ID"
wait_exit
echo "zoom: ok"
