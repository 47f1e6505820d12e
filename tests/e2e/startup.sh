#!/usr/bin/env bash
# End to end: start-up, the default window, closing it, the option summary, an asset prefix, and
# the end when the X server goes away.
# Usage: startup.sh path/to/orlvane source-dir
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
start_x_server
GAME="$1"

# The default window: titled "Orlvane", 720x486 (a 20x10 board at double scale); closing exits 0.
start_game
find_window
win="$WINDOW_ID"
read -r w h < <(window_size "$win")
[ "$w" = 720 ] && [ "$h" = 486 ] || fail "default window is ${w}x${h}, expected 720x486"
wait_frame "$win" "$WORK/first.png"
# The first frame paints the background grey beside the board panel (logical (5, 50)).
[ "$(pixel "$WORK/first.png" 10 100)" = 192,192,192 ] || fail "first frame lacks the background grey"
close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "closing the window exited with $EXIT_STATUS"

# "help" in the configuration file prints the option summary and exits 0 without a window.
write_config "help = 1"
start_game
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "help exited with $EXIT_STATUS"
grep -q "produce help message" "$WORK/stdout" || fail "help printed no option summary"
grep -q "Width (12-48)" "$WORK/stdout" || fail "help summary lacks the width entry"
if xdotool search --name '^Orlvane$' >/dev/null 2>&1; then fail "help opened a window"; fi
rm "$WORK/home/orlvane.ini"

# A prefix names a folder that holds none of the assets: the embedded ones are found all the same.
start_game ASSET_PREFIX=/nowhere
find_window
wait_frame "$WINDOW_ID" "$WORK/prefixed.png"
grep -q "Cannot load" "$WORK/stderr" && fail "with ASSET_PREFIX set images were missing"
close_window "$WINDOW_ID"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the ASSET_PREFIX run exited with $EXIT_STATUS, expected 0"
# The X server goes away under the running game: one clear line and exit status 1, no Xlib report.
start_game
find_window
wait_frame "$WINDOW_ID" "$WORK/before_loss.png"
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=""
wait_exit
[ "$EXIT_STATUS" = 1 ] || fail "the game exited with $EXIT_STATUS when the X server went away, expected 1"
grep -qx "Orlvane: the connection to the X server was lost; the game cannot go on." "$WORK/stderr" ||
  fail "the game did not say that the connection to the X server was lost"
if grep -q "XIO" "$WORK/stderr"; then fail "Xlib reported the lost connection itself"; fi
echo "startup: ok"
