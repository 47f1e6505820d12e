#!/usr/bin/env bash
# End to end under a window manager: the key T opens the Best Times window, which takes the keyboard
# and gives it back when Escape closes it, with no row marked; a game started and cut short by
# closing the game is written to orlvane-records.ini beside orlvane.ini as played and lost, and the
# player's own lines in that file survive the rewrite. Then a won game: with the deals' seed fixed
# (fix_seed), every game of a run lays out the same mines, so a first
# game on a 12x10 board without the easy start is lost on purpose to see where they are, and the
# next one, started with the same first click, opens every other cell (no hint, which would keep
# the time out of the table). The Best Times window opens by itself with the new time's row marked
# in its band colour; Escape closes it, and the kind's section holds the win and its time, the
# seconds the stopped clock shows; the settings file is left alone.
# Usage: best_times.sh path/to/orlvane source-dir
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/wm.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/board_play.sh"
start_x_server
# The mine layouts of the won game's run come from a fixed seed (see the header); the won game's
# time is real.
fix_seed 1767225600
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
times_drawn() { screenshot "$bt" "$WORK/times.png" && light_grey_corner "$WORK/times.png"; }
# The band the window paints under the row of a time just won (kMarkColour of best_times_window.cpp),
# across the table, one row of 20 pixels high: prints "TOP HEIGHT" of the pixel lines where the band
# colour fills most of the width, or "none".
MARK=255,222,120
marked_rows() {  # png
  /usr/bin/python3 - "$1" "$MARK" <<'PY'
import sys
from PIL import Image

shot = Image.open(sys.argv[1]).convert("RGB")
mark = tuple(int(v) for v in sys.argv[2].split(","))
lines = [y for y in range(shot.height)
         if sum(shot.getpixel((x, y)) == mark for x in range(shot.width)) >= shot.width // 2]
print(f"{lines[0]} {len(lines)}" if lines else "none")
PY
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
# Opened by the key, with no game just won, the window marks no row.
[ "$(marked_rows "$WORK/times.png")" = none ] || fail "the window opened by T marks a row: $(marked_rows "$WORK/times.png")"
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

# ---- A won game on a 12x10 board, its mines known from a first game lost on purpose. ----
COLS=12
ROWS=10
WIDTH=$((16 * COLS + 40))  # the logical window width the game builds for 12 columns
FACE=($((WIDTH / 2 * 2)) 56)
SHOT="$WORK/shot.png"

# Without the easy start: the start area's mines are moved away by draws from a random state that
# the first game leaves different for the second, while a first click on a mine moves it after
# seeding from the held clock, alike in every game.
write_config "width = $COLS" "height = $ROWS" "scale = 1" "level = 0" "no_guess = 0" "easy_start = 0" "auto = 0"
cp "$WORK/home/orlvane.ini" "$WORK/config.before"
start_game "${HOLD[@]}"
find_window
win="$WINDOW_ID"
wait_frame "$win" "$SHOT"
focus_window "$win"
all_cells=$((COLS * ROWS))
[ "$(closed_now | wc -w)" = "$all_cells" ] || fail "the fresh board shows $(closed_now | wc -w) covered cells"
MINE_COUNT="$(counter 18)"  # the time counter is at WIDTH - 57
[ "$MINE_COUNT" != none ] && [ "$MINE_COUNT" -gt 0 ] || fail "the mines counter reads $MINE_COUNT"

# The first game: the same first click as the next game, then covered cells in reading order until
# one holds a mine.
click_at "$win" 1 $(cell_point 6 5)
wait_for "the first click's opening" moved_on "$all_cells"
lose_to_see_the_mines
[ "$(echo "$MINES" | wc -w)" = "$MINE_COUNT" ] ||
  fail "the lost board shows $(echo "$MINES" | wc -w) mines, not $MINE_COUNT"

# The second game, from the face: the same first click, then every covered cell that holds no mine.
click_at "$win" 1 "${FACE[@]}"
wait_for "a fresh board" closed_count_is "$all_cells"
click_at "$win" 1 $(cell_point 6 5)
wait_for "the first click's opening" moved_on "$all_cells"
safe_closed() { for c in $(closed_now); do [[ " $MINES " == *" $c "* ]] || echo "$c"; done; }
for m in $(mines_now); do fail "a mine shows at $m: this game's mines are not the first game's"; done
for _ in $(seq 1 "$all_cells"); do
  read -r next _ < <(safe_closed | tr '\n' ' ') || true
  [ -n "${next:-}" ] || break
  before="$(closed_now | wc -w)"
  click_at "$win" 1 $(cell_point "${next%,*}" "${next#*,}")
  # The last opening wins the game, and the Best Times window may cover the board at once.
  [ "$before" -gt $((MINE_COUNT + 1)) ] || break
  wait_for "the opening of $next" moved_on "$before"
  [ -z "$(mines_now)" ] || fail "a click on $next showed mines: this game's mines are not the first game's"
  next=""
done

# The win enters the table: the window opens by itself, takes the keyboard, and marks one row.
wait_for "the Best Times window opened by the win" times_window
bt="$(cat "$WORK/wait.out")"
wait_for "the Best Times window drawn" times_drawn
wait_for "the keyboard on the Best Times window" focused_on "$bt"
band="$(marked_rows "$WORK/times.png")"
echo "marked band (top, height): $band"
[ "$band" != none ] || fail "the Best Times window shows no marked row"
read -r band_top band_height <<<"$band"
# One row of the table: 20 pixels high, the labels' text leaving some lines below half the width.
[ "$band_height" -ge 10 ] && [ "$band_height" -le 20 ] || fail "the marked band is $band_height lines high, not one row"
xdotool key Escape
wait_for "the Best Times window to close on Escape" times_gone
wait_for "the keyboard back on the main window" focused_on "$win"

# The clock stopped at the win: the time it shows is the time written.
wait_frame "$win" "$SHOT"
shown="$(counter $((WIDTH - 57)))"
[ "$shown" != none ] || fail "the stopped clock cannot be read"
close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "closing the window exited with $EXIT_STATUS"

cmp -s "$WORK/home/orlvane.ini" "$WORK/config.before" || fail "the settings file changed"
section="$(awk -v head="[square ${COLS}x${ROWS} mines=$MINE_COUNT easy_start=0 no_guess=0 auto_flags=0 " \
  'index($0, head) == 1 {on=1; print; next} /^\[/{on=0} on' "$RECORDS")"
[ -n "$section" ] || fail "no section for the won game's kind: $(cat "$RECORDS")"
for line in "played = 2" "won = 1"; do
  grep -qx "$line" <<<"$section" || fail "the won game's section lacks '$line': $(cat "$RECORDS")"
done
grep -qxE "time = [0-9]+ [0-9]{4}-[0-9]{2}-[0-9]{2}" <<<"$section" ||
  fail "the won game's section has no time line: $(cat "$RECORDS")"
[ "$(grep -c '^time = ' <<<"$section")" = 1 ] || fail "the won game's section has more than one time: $(cat "$RECORDS")"
written="$(sed -n 's/^time = \([0-9]*\) .*/\1/p' <<<"$section")"
[ "$written" = "$shown" ] || fail "the time written, $written s, is not the $shown s the clock showed"
[ ! -s "$WORK/stderr" ] || fail "the game complained: $(cat "$WORK/stderr")"
echo "best_times: ok, won in $written s, the marked row at line $band_top of the window"
