#!/usr/bin/env bash
# End to end under a window manager: the key T opens the Best Times window beside the main window,
# where it covers none of it; it takes the keyboard and gives it back when Escape closes it, with no
# row marked. While it is open the game behind it takes no click and no key: a click on the face or
# on the board of a game under way deals nothing, opens nothing and records nothing, and brings the
# window back with the keyboard. A game started and cut short by closing the game is written to
# orlvane-records.ini beside orlvane.ini as played and lost, and the player's own lines in that file
# survive the rewrite. Then a won game: with the deals' seed fixed (fix_seed), every game of a run
# lays out the same mines, so a first game on a 12x10 board without
# the easy start is lost on purpose to see where they are, and the next one, started with the same
# first click, opens every other cell (no hint, which would keep the time out of the table). The
# Best Times window opens by itself with the new time's row marked in its band colour, beside the
# small board, which the screen still shows whole; clicks on the board and the face behind it change
# nothing. Escape closes it, and the kind's section holds the win and its time, the seconds the
# stopped clock shows; the settings file is left alone.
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

# "X Y W H" of a window's area on the screen, without and with the window manager's frame.
client_rect() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
frame_rect() {
  local x y w h l r t b
  read -r x y w h < <(client_rect "$1")
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',')
  echo $((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))
}
# Whether the Best Times window ($2) stands on the screen to the right of the main window ($1),
# frame beside frame, level with its top: the screen has room there in every case below.
stands_beside() {  # main-window times-window
  local mx my mw mh bx by bw bh sw sh
  read -r mx my mw mh < <(frame_rect "$1")
  read -r bx by bw bh < <(frame_rect "$2")
  read -r sw sh < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
  echo "the main window's frame at $mx,$my (${mw}x$mh), the Best Times window's at $bx,$by (${bw}x$bh) on ${sw}x$sh"
  [ "$bx" -ge $((mx + mw)) ] && [ "$by" = "$my" ] && [ "$bx" -ge 0 ] && [ "$by" -ge 0 ] &&
    [ $((bx + bw)) -le "$sw" ] && [ $((by + bh)) -le "$sh" ]
}

# T opens the Best Times window, drawn, with the keyboard, beside the main window ($win); sets bt.
open_times_window() {
  xdotool key t
  wait_for "the Best Times window" times_window
  bt="$(cat "$WORK/wait.out")"
  wait_for "the Best Times window drawn" times_drawn
  wait_for "the keyboard on the Best Times window" focused_on "$bt"
  wait_for "the Best Times window beside the main window" stands_beside "$win" "$bt"
  cat "$WORK/wait.out"
}
# What the screen shows where the main window ($1) is, into $2.
screen_part() {  # window-id output.png
  local x y w h
  read -r x y w h < <(client_rect "$1")
  import -window root "$WORK/root.png"
  convert "$WORK/root.png" -crop "${w}x$h+$x+$y" +repage "$2"
}
same_picture() { [ "$(shot_signature "$1")" = "$(shot_signature "$2")" ]; }
# The records file names no section for the 20x10 board yet.
no_20x10_section() { ! grep -q '^\[square 20x10 ' "$RECORDS"; }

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

# A game under way: a click starts it.
click_at "$win" 1 $(cell_point 10 5)
wait_for "a cell opened by the first click" some_cell_open
wait_frame "$win" "$WORK/main.png"
read -r closed_before cx cy < <(board closed "$WORK/main.png" "$ASSETS" 20 10)

# T opens the window beside the main one, with the keyboard.
open_times_window
# Opened by the key, with no game just won, the window marks no row.
[ "$(marked_rows "$WORK/times.png")" = none ] || fail "the window opened by T marks a row: $(marked_rows "$WORK/times.png")"

# The game behind it takes no click and no key: the face, a covered cell and N deal and open
# nothing. A click brings the window back with the keyboard, so that Escape, handled after them,
# closes it.
click_at "$win" 1 360 56
click_at "$win" 1 $(cell_point "$cx" "$cy")
xdotool key n
xdotool key Escape
wait_for "the Best Times window to close on Escape" times_gone
wait_for "the keyboard back on the main window" focused_on "$win"
wait_frame "$win" "$WORK/main.png"
[ "$(closed_count)" = "$closed_before" ] ||
  fail "the board behind the Best Times window changed: $(closed_count) covered cells, not $closed_before"
no_20x10_section || fail "a game was recorded while the Best Times window was open: $(cat "$RECORDS")"

# Opened again, the window the first opening kept stands in the same place.
open_times_window
xdotool key Escape
wait_for "the Best Times window to close on Escape" times_gone
wait_for "the keyboard back on the main window" focused_on "$win"

# Closing the game cuts the game under way short: played and lost.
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

# The win enters the table: the window opens by itself, beside the board, takes the keyboard, and
# marks one row.
wait_for "the Best Times window opened by the win" times_window
bt="$(cat "$WORK/wait.out")"
wait_for "the Best Times window drawn" times_drawn
wait_for "the keyboard on the Best Times window" focused_on "$bt"
wait_for "the Best Times window beside the won board" stands_beside "$win" "$bt"
cat "$WORK/wait.out"
band="$(marked_rows "$WORK/times.png")"
echo "marked band (top, height): $band"
[ "$band" != none ] || fail "the Best Times window shows no marked row"
read -r band_top band_height <<<"$band"
# One row of the table: 20 pixels high, the labels' text leaving some lines below half the width.
[ "$band_height" -ge 10 ] && [ "$band_height" -le 20 ] || fail "the marked band is $band_height lines high, not one row"
# What the screen shows of the won board while the window is open.
screen_part "$win" "$WORK/won_on_screen.png"

# Clicks on the board (on a mine, flagged by the win) and on the face behind it change nothing.
read -r mine _ <<<"$MINES"
click_at "$win" 1 $(cell_point "${mine%,*}" "${mine#*,}")
click_at "$win" 1 "${FACE[@]}"
xdotool key Escape
wait_for "the Best Times window to close on Escape" times_gone
wait_for "the keyboard back on the main window" focused_on "$win"

# The clock stopped at the win: the time it shows is the time written. The window shows the board
# as the screen showed it while the Best Times window was open: none of it was covered, and no new
# game was dealt.
wait_frame "$win" "$SHOT"
screen_part "$win" "$WORK/won_alone.png"
same_picture "$WORK/won_on_screen.png" "$WORK/won_alone.png" ||
  fail "the screen showed the won board otherwise while the Best Times window was open (KEEP_WORK=1 keeps the pictures in $WORK)"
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
# Kept to the millisecond, with the board's 3BV and the clicks.
grep -qxE "time = [0-9]+\.[0-9]{3} [0-9]{4}-[0-9]{2}-[0-9]{2} 3bv=[1-9][0-9]* clicks=[1-9][0-9]*" <<<"$section" ||
  fail "the won game's section has no time line: $(cat "$RECORDS")"
[ "$(grep -c '^time = ' <<<"$section")" = 1 ] || fail "the won game's section has more than one time: $(cat "$RECORDS")"
written="$(sed -n 's/^time = \([0-9.]*\) .*/\1/p' <<<"$section")"
# The counter shows the whole second its last tick rounded to: the precise time lies within a second.
awk -v w="$written" -v s="$shown" 'BEGIN { exit !(w - s < 1 && s - w < 1) }' ||
  fail "the time written, $written s, is not within a second of the $shown s the clock showed"
[ ! -s "$WORK/stderr" ] || fail "the game complained: $(cat "$WORK/stderr")"
echo "best_times: ok, won in $written s, the marked row at line $band_top of the window"
