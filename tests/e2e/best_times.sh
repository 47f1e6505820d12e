#!/usr/bin/env bash
# End to end under a window manager: the key T opens the Best Times window, which takes the keyboard
# and gives it back when Escape closes it; a game started and cut short by closing the game is
# written to orlvane-records.ini beside orlvane.ini as played and lost, and the player's own lines
# in that file survive the rewrite.
# Usage: best_times.sh path/to/orlvane source-dir
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/wm.sh"
start_x_server
GAME="$1"
ASSETS="$2/assets"
RECORDS="$WORK/home/orlvane-records.ini"

times_window() {
  local id
  id="$(xdotool search --onlyvisible --name '^Best Times$' 2>/dev/null | head -n 1 || true)"
  [ -n "$id" ] && echo "$id"
}
times_gone() { ! times_window >/dev/null; }
# The window draws itself when it opens: its corner shows the dialogs' grey.
times_drawn() {
  screenshot "$bt" "$WORK/times.png" || return 1
  local p
  p="$(pixel "$WORK/times.png" 2 2)"
  echo "corner pixel $p"
  [ "$p" = 235,235,235 ]
}
closed_count() { board closed "$WORK/main.png" "$ASSETS" 20 10 | cut -d' ' -f1; }
some_cell_open() {
  screenshot "$win" "$WORK/main.png"
  local n
  n="$(closed_count)"
  echo "$n closed cells"
  [ "$n" -lt 200 ]
}

start_wm
write_config "width = 20" "height = 10" "scale = 1" "level = 0"
printf '%s\n' "# the player's own note" "[square 9x9 mines=10 easy_start=0 no_guess=0 auto_flags=0 distribution=0 lines=0]" \
  "played = 4" "won = 2" "time = 12 2026-01-02" >"$RECORDS"
cp "$WORK/home/orlvane.ini" "$WORK/config.before"
start_game
find_window
win="$WINDOW_ID"
wait_frame "$win" "$WORK/main.png"
focus_window "$win"

# T opens the window, with the keyboard; Escape closes it and gives the keyboard back.
xdotool key t
wait_for "the Best Times window" times_window
bt="$(cat "$WORK/wait.out")"
wait_for "the Best Times window drawn" times_drawn
wait_for "the keyboard on the Best Times window" focused_on "$bt"
xdotool key Escape
wait_for "the Best Times window to close on Escape" times_gone
wait_for "the keyboard back on the main window" focused_on "$win"

# The board still plays: a click starts a game. Closing the game cuts it short: played and lost.
click_at "$win" 1 $(cell_point 10 5)
wait_for "a cell opened by the first click" some_cell_open
close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "closing the window exited with $EXIT_STATUS"

[ -f "$RECORDS" ] || fail "no orlvane-records.ini beside orlvane.ini"
cmp -s "$WORK/home/orlvane.ini" "$WORK/config.before" || fail "the settings file changed"
section="$(awk '/^\[square 20x10 /{on=1; print; next} /^\[/{on=0} on' "$RECORDS")"
for line in "played = 1" "won = 0" "streak = 0"; do
  grep -qx "$line" <<<"$section" || fail "the game's section lacks '$line': $(cat "$RECORDS")"
done
grep -qx "# the player's own note" "$RECORDS" || fail "the player's note did not survive: $(cat "$RECORDS")"
grep -qx "time = 12 2026-01-02" "$RECORDS" || fail "another kind's time was lost: $(cat "$RECORDS")"
[ ! -s "$WORK/stderr" ] || fail "the game complained: $(cat "$WORK/stderr")"
echo "best_times: ok"
