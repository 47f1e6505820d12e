#!/usr/bin/env bash
# End to end, on a 1280x1024 screen: what a player meets before and around the first game. --help
# and --version; no display at all; a 48x40 board that fits only at single scale; a snap's
# environment; the window's class and icon; no sound device, said in a message box.
# Usage: player_mends.sh path/to/orlvane source-dir
E2E_SCREEN=1280x1024x24
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
start_x_server
GAME="$1"
SRC="$2"
CONFIG="$WORK/home/orlvane.ini"
mkdir -p "$WORK/home"

# --version and --help answer and exit 0 without a window, with no display to open one on.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$(dirname "$GAME")/CMakeCache.txt")"
[ -n "$version" ] || fail "no CMAKE_PROJECT_VERSION in the build's CMakeCache.txt"
said="$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$WORK/home" timeout 20 "$GAME" --version)" ||
  fail "--version exited with $?"
[ "$said" = "orlvane $version" ] || fail "--version said '$said', expected 'orlvane $version'"
env -u DISPLAY -u WAYLAND_DISPLAY -u SNAP_USER_DATA HOME="$WORK/home" timeout 20 "$GAME" --help >"$WORK/help" ||
  fail "--help exited with $?"
grep -qF "$WORK/home/orlvane.ini" "$WORK/help" || fail "--help names no configuration file: $(cat "$WORK/help")"
grep -qF "man orlvane" "$WORK/help" || fail "--help does not point to the manual page"

# No display: a clear message and status 1 within 5 s, not a game running where no one sees it.
start=$SECONDS
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$WORK/home" SDL_AUDIODRIVER=dummy \
  timeout 5 "$GAME" >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
[ "$status" = 1 ] || fail "without a display the game exited with $status after $((SECONDS - start)) s, expected 1 (124: still running after 5 s)"
grep -qF "No display found: start Orlvane in a graphical session (DISPLAY or WAYLAND_DISPLAY is not set)" \
  "$WORK/stderr" || fail "without a display the game did not say so"

# 48x40 at the default double scale would be 1616x1446: the game shows it at single scale, header
# and settings button on-screen, and the settings button opens the dialog.
write_config "width = 48" "height = 40" "scale = 1"
start_game
find_window
win="$WINDOW_ID"
read -r w h < <(window_size "$win")
[ "$w" = 808 ] && [ "$h" = 723 ] || fail "the 48x40 window is ${w}x${h}, expected 808x723"
read -r wx wy < <(xwininfo -id "$win" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
[ "$wx" -ge 0 ] && [ "$wy" -ge 0 ] && [ $((wx + w)) -le 1280 ] && [ $((wy + 55)) -le 1024 ] ||
  fail "the header is not on the 1280x1024 screen: window at ($wx, $wy), ${w}x${h}"
wait_frame "$win" "$WORK/big.png"
dialog() { xdotool search --onlyvisible --name '^Game Settings$' 2>/dev/null | head -n 1 | grep .; }
no_dialog() { ! dialog >/dev/null; }
focus_window "$win"
click_at "$win" 1 $((808 - 77 + 6)) $((27 + 6))
wait_for "window titled Game Settings" dialog
dlg="$(cat "$WORK/wait.out")"
wait_frame "$dlg" "$WORK/dialog.png"
# OK writes the file back: the player's double scale stays in it although this run shows single.
focus_window "$dlg"
click_at "$dlg" 1 298 558
wait_for "the settings window to close on OK" no_dialog
file_written() { [ "$(wc -l <"$CONFIG")" = 17 ]; }
wait_for "the configuration file rewritten" file_written
grep -qx "scale = 1" "$CONFIG" || fail "the rewritten file lost the player's scale: $(tr '\n' ' ' <"$CONFIG")"
grep -qx "width = 48" "$CONFIG" || fail "the rewritten file lost the width"
read -r w h < <(window_size "$win")
[ "$w" = 808 ] && [ "$h" = 723 ] || fail "after OK the 48x40 window is ${w}x${h}, expected 808x723"
close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "closing the 48x40 window exited with $EXIT_STATUS"
rm "$CONFIG"

# Inside a snap SNAP is always set: the game starts on its embedded assets all the same. Its window
# carries the desktop entry's class and the icon.
start_game SNAP=/snap/orlvane/x1
find_window
win="$WINDOW_ID"
wait_frame "$win" "$WORK/snap.png"
[ "$(pixel "$WORK/snap.png" 10 100)" = 192,192,192 ] || fail "the snap's first frame lacks the background grey"
[ "$(identify -format '%k' "$WORK/snap.png")" -gt 4 ] || fail "the snap's first frame holds almost no colours"
grep -q "Cannot load" "$WORK/stderr" && fail "the snap could not load its images"
desktop_class="$(sed -n 's/^StartupWMClass=//p' "$SRC/packaging/games.orlvane.Orlvane.desktop")"
[ "$desktop_class" = games.orlvane.Orlvane ] || fail "the desktop entry's StartupWMClass is '$desktop_class'"
[ "$(xprop -id "$win" WM_CLASS)" = 'WM_CLASS(STRING) = "games.orlvane.Orlvane", "games.orlvane.Orlvane"' ] ||
  fail "the window's class is: $(xprop -id "$win" WM_CLASS)"
# Width and height lead the icon's pixels.
icon="$(xprop -id "$win" -f _NET_WM_ICON 32c '=$0x$1' _NET_WM_ICON)"
[ "$icon" = "_NET_WM_ICON(CARDINAL)=64x64" ] || fail "the window has no 64x64 icon: $icon"
close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "closing the snap's window exited with $EXIT_STATUS"

# Without a sound device (SDL's disk driver aimed into a missing folder stands for one) the game
# starts and plays silently. Started without a terminal, as from a menu, it says so once on standard
# error and in a box over its first frame (SDL's box is a window that xdotool's search does not
# list); with the box closed a click opens cells.
start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/no such folder/audio.raw"
find_window
win="$WINDOW_ID"
notice_box() { orlvane_box "$win"; }
wait_for "message box titled Orlvane over the first frame" notice_box
box="$(cat "$WORK/wait.out")"
said_once() { [ "$(grep -cxF "No sound device was found; Orlvane plays without sound." "$WORK/stderr")" = 1 ]; }
said_once || fail "the game did not say once on standard error that it plays without sound"
close_window "$((box))"
box_gone() { ! notice_box >/dev/null; }
wait_for "the message box to close" box_gone
wait_frame "$win" "$WORK/main.png"
ASSETS="$SRC/assets"
[ "$(closed_count)" = 200 ] || fail "the silent game's first frame does not show 200 closed cells"
focus_window "$win"
click_at "$win" 1 $(cell_point 10 5)
wait_for "cells opened by a click in the silent game" some_cell_open
close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the silent game exited with $EXIT_STATUS"
said_once || fail "the game said more than once that it plays without sound"
echo "player_mends: ok"
