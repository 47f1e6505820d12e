#!/usr/bin/env bash
# Takes the tutorial's pictures (docs/images/) from real games, played under a private X server with
# xdotool, so that counters, clock and board always agree. The game is started with its deals seeded
# by one number (ORLVANE_SEED, from SEED here): every game of a run lays out the same mines, so a
# first game lost on purpose shows where they are, and the games that follow are played knowing it.
# The clock in the header runs as usual.
# Usage: tools/tutorial_pictures.sh path/to/orlvane [output-folder]
# Take the pictures with a build without sanitizers (build/ of tools/play.sh, build-release/ of
# tools/test.sh), as players see it. Needs what the end-to-end tests need (Xvfb, xdotool,
# ImageMagick, python3 with PIL).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
GAME="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
OUT="$(mkdir -p "${2:-$root/docs/images}" && cd "${2:-$root/docs/images}" && pwd)"
ASSETS="$root/assets"
SEED="${SEED:-1767225600}"
source "$root/tools/lib/x_session.sh"
source "$root/tools/lib/board_play.sh"
start_x_server

fix_seed "$SEED"

SHOT="$WORK/shot.png"
COLS=20
ROWS=10
FACE=(360 56)
GEAR=(578 66)


# Chooses the cells to play from the mines, the covered cells and the flags ("x,y x,y ...").
plan() {  # what mines closed flags
  /usr/bin/python3 - "$@" <<'EOF'
import sys

what, mines, closed, flags = sys.argv[1], *[set(tuple(map(int, c.split(","))) for c in a.split()) for a in sys.argv[2:5]]
cols, rows = 20, 10
cells = [(x, y) for y in range(1, rows + 1) for x in range(1, cols + 1)]
def around(c):
    return [(c[0] + dx, c[1] + dy) for dy in (-1, 0, 1) for dx in (-1, 0, 1)
            if (dx or dy) and 1 <= c[0] + dx <= cols and 1 <= c[1] + dy <= rows]
covered = closed | flags
opened = [c for c in cells if c not in covered and c not in mines]
if what == "flag":  # a mine beside the open area
    near = [c for c in cells if c in mines and c not in flags and any(n in opened for n in around(c))]
    print(*near[0])
elif what == "qmark":  # the covered safe cell nearest the bottom right corner
    print(*max((c for c in closed if c not in mines), key=lambda c: (c[0] + c[1], c[1])))
elif what == "chord":  # an open number with covered safe neighbours, fourth column and second row of a 7x6 crop
    for c in opened:
        n = sum(m in mines for m in around(c))
        safe = [m for m in around(c) if m in closed and m not in mines]
        if n >= 1 and safe and 4 <= c[0] <= cols - 3 and 2 <= c[1] <= rows - 4:
            print(*c, n, len(safe), " ".join(f"{m[0]},{m[1]}" for m in around(c) if m in mines and m not in flags))
            break
elif what == "row":  # a row whose one mine is not yet flagged, with covered cells beside it
    for y in sorted(range(1, rows + 1), key=lambda y: abs(y - 8)):
        line = [c for c in mines if c[1] == y]
        if len(line) == 1 and line[0] not in flags and any(c in closed and c[1] == y and c not in mines for c in cells):
            print(*line[0])
            break
elif what == "blast":  # the covered mine nearest the bottom left corner
    print(*max((c for c in mines if c not in flags), key=lambda c: (c[1] - c[0], c[1])))
EOF
}

# Polled conditions; each says what it saw when it does not hold yet.
area_open() {
  shot
  local n
  n="$(closed_now | wc -w)"
  echo "$n closed cells"
  [ "$n" -lt 199 ]
}
mines_shown() {  # value
  shot
  echo "mines counter $(counter 18)"
  [ "$(counter 18)" = "$1" ]
}
time_at_least() {  # seconds
  shot
  local t
  t="$(counter 303)"
  echo "time counter $t"
  [ "$t" != none ] && [ "$t" -ge "$1" ]
}
lost_board() {
  shot
  [ -n "$(mines_now)" ] || { echo "no mines shown yet"; return 1; }
}
review_shown() {
  shot
  [ -z "$(mines_now)" ] || { echo "the mines still show"; return 1; }
}
window_titled() {  # title
  local id
  id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)"
  [ -n "$id" ] && echo "$id"
}
no_window() { ! window_titled "$1" >/dev/null; }
title_is() {  # window-id title
  [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]
}
# The part of the last screenshot with cell (x, y) in the fourth column and second row of 7 by 6 cells.
crop_around() {  # x y output
  convert "$SHOT" -crop "224x192+$(((BOARD_X + CELL * ($1 - 4)) * 2))+$(((BOARD_Y + CELL * ($2 - 2)) * 2))" +repage "$3"
}
right_click_cell() { click_at "$win" 3 $(cell_point "$1" "$2"); }
# The board part of a screenshot (the header's clock ticks on), as a signature.
board_signature() { convert "$1" -chop 0x110 "$WORK/board_part.png" && shot_signature "$WORK/board_part.png"; }
board_differs_from() {  # screenshot
  shot
  [ "$(board_signature "$SHOT")" != "$(board_signature "$1")" ] || { echo "the board has not changed"; return 1; }
}
board_same_as() {  # screenshot
  shot
  [ "$(board_signature "$SHOT")" = "$(board_signature "$1")" ] || { echo "the board still differs"; return 1; }
}
refusals() { grep -c "Chances not computed" "$WORK/stdout" || true; }
chances_or_refusal() {  # refusals-before
  [ "$(refusals)" -gt "$1" ] || board_differs_from "$WORK/before_chances.png"
}
# The key G writes the chances on the covered cells: the picture, then G again and the board as
# before. False, with no picture, where the game says the chances were not computed (on the square
# board the row and column counts put many positions past the count's bound).
chance_picture() {  # output
  [ -e "$1" ] && return 0
  cp "$SHOT" "$WORK/before_chances.png"
  local before
  before="$(refusals)"
  xdotool key --window "$win" g
  wait_for "the chances on the board, or the game's word that it has none" chances_or_refusal "$before"
  local refused=0
  [ "$(refusals)" -gt "$before" ] && refused=1
  [ "$refused" = 1 ] || wait_frame "$win" "$1"
  xdotool key --window "$win" g
  wait_for "the chances gone" board_same_as "$WORK/before_chances.png"
  [ "$refused" = 0 ]
}

# ---- The square board: one game lost to find the mines, then one played for the pictures. ----
write_config "auto = 0" "easy_start = 1" "qmarks = 1"
# A player's history, so that the Best Times window has times and other kinds to list; the games
# played below add to the first kind.
cat > "$WORK/home/orlvane-records.ini" <<'RECORDS'
[square 20x10 mines=44 easy_start=1 no_guess=0 auto_flags=0 distribution=0 lines=0]
played = 23
won = 9
streak = 1
best_streak = 3
last_played = 2026-12-17T21:40:12
time = 31.482 2026-12-17 3bv=38 clicks=51
time = 35.106 2026-12-12 3bv=41 clicks=47
time = 36.020 2026-12-15 3bv=35 clicks=52
time = 42 2026-11-28
time = 47 2026-11-20

[square 30x16 mines=99 easy_start=1 no_guess=1 auto_flags=1 distribution=0 lines=2]
played = 6
won = 2
streak = 0
best_streak = 1
last_played = 2026-12-16T19:02:55
time = 148.930 2026-12-16 3bv=171 clicks=203

[hexagonal 15x10 mines=21 easy_start=1 no_guess=0 auto_flags=1]
played = 11
won = 7
streak = 4
best_streak = 4
last_played = 2026-12-14T08:15:31
time = 24.750 2026-12-14 3bv=29 clicks=33
time = 27.311 2026-12-13 3bv=31 clicks=36

[square 12x10 mines=18 easy_start=1 no_guess=0 auto_flags=0 distribution=1 lines=0]
played = 3
won = 1
streak = 0
best_streak = 1
last_played = 2026-12-02T12:00:03
time = 14.090 2026-12-02 3bv=17 clicks=22
RECORDS
start_game "${HOLD[@]}"
find_window
win="$WINDOW_ID"
wait_frame "$win" "$SHOT"
focus_window "$win"
click_at "$win" 1 $(cell_point 10 5)
wait_for "area opened by the first click" area_open
lose_to_see_the_mines
[ "$(echo "$MINES" | wc -w)" = 44 ] || fail "the lost board shows $(echo "$MINES" | wc -w) mines, not 44"

click_at "$win" 1 "${FACE[@]}"
wait_for "a fresh board" closed_count_is 200
wait_frame "$win" "$OUT/fresh.png"

click_at "$win" 1 $(cell_point 10 5)
wait_for "area opened by the first click" area_open
opened_mines="$(for m in $MINES; do echo " $(closed_now) " | grep -q " $m " || echo "$m"; done)"
[ -z "$opened_mines" ] || fail "this game's mines are not where the first game had them"
wait_for "the clock at 3" time_at_least 3
cp "$SHOT" "$OUT/first_click.png"

read -r fx fy < <(plan flag "$MINES" "$(closed_now)" "")
right_click_cell "$fx" "$fy"
wait_for "the mines counter at 43" mines_shown 43
FLAGS="$fx,$fy"
read -r qx qy < <(plan qmark "$MINES" "$(closed_now)" "$FLAGS")
right_click_cell "$qx" "$qy"
wait_for "the mines counter at 42" mines_shown 42
right_click_cell "$qx" "$qy"
wait_for "the mines counter back at 43" mines_shown 43
cp "$SHOT" "$OUT/marks.png"
echo "marks: flag on ($fx, $fy), question mark on ($qx, $qy)"

read -r cx cy n safe to_flag < <(plan chord "$MINES" "$(closed_now)" "$FLAGS $qx,$qy")
[ -n "${cx:-}" ] || fail "no number to chord around"
mines_left=$((43 - $(echo "$to_flag" | wc -w)))
for m in $to_flag; do
  right_click_cell "${m%,*}" "${m#*,}"
  FLAGS+=" $m"
done
wait_for "the mines counter at $mines_left" mines_shown "$mines_left"
crop_around "$cx" "$cy" "$OUT/chord_before.png"
closed_before="$(closed_now | wc -w)"
read -r px py < <(cell_point "$cx" "$cy")
xdotool mousemove --window "$win" "$px" "$py"
wait_for "pointer on the number" pointer_at $(($(xwininfo -id "$win" | awk '/Absolute upper-left X:/ {print $4}') + px)) \
  $(($(xwininfo -id "$win" | awk '/Absolute upper-left Y:/ {print $4}') + py))
xdotool mousedown 1 mousedown 3
wait_for "the neighbours sunk" closed_count_is $((closed_before - safe))
crop_around "$cx" "$cy" "$OUT/chord_held.png"
xdotool mouseup 1
xdotool mouseup 3
wait_for "the neighbours uncovered" closed_count_is $((closed_before - safe))
wait_frame "$win" "$SHOT"
crop_around "$cx" "$cy" "$OUT/chord_done.png"
echo "chord: the $n at ($cx, $cy), $safe neighbours opened"

read -r rx ry < <(plan row "$MINES" "$(closed_now)" "$FLAGS")
right_click_cell "$rx" "$ry"
FLAGS+=" $rx,$ry"
wait_for "the mines counter at $((mines_left - 1))" mines_shown $((mines_left - 1))
wait_frame "$win" "$OUT/safe_mark.png"
echo "safe mark: row $ry, its mine flagged at ($rx, $ry)"

# The settings window over the game, and its About page.
click_at "$win" 1 "${GEAR[@]}"
wait_for "window titled Game Settings" window_titled "Game Settings"
dlg="$(cat "$WORK/wait.out")"
wait_frame "$dlg" "$OUT/settings_window.png"
focus_window "$dlg"
click_at "$dlg" 1 62 558
wait_for "the title About Orlvane" title_is "$dlg" "About Orlvane"
wait_frame "$dlg" "$OUT/about_page.png"
xdotool key Escape
wait_for "the settings window to close" no_window "Game Settings"

# A loss, and the board before the losing move.
focus_window "$win"
read -r bx by < <(plan blast "$MINES" "$(closed_now)" "$FLAGS")
click_at "$win" 1 $(cell_point "$bx" "$by")
wait_for "the lost board" lost_board
wait_frame "$win" "$OUT/lost.png"
click_at "$win" 1 "${GEAR[@]}"
wait_for "the board before the losing move" review_shown
wait_frame "$win" "$OUT/review.png"
echo "lost: the mine at ($bx, $by)"

# The Best Times window over the lost game: its kind's table and every kind played.
focus_window "$win"
xdotool key --window "$win" t
wait_for "window titled Best Times" window_titled "Best Times"
best="$(cat "$WORK/wait.out")"
wait_frame "$best" "$OUT/best_times.png"
focus_window "$best"
xdotool key Escape
wait_for "the Best Times window to close" no_window "Best Times"

# The chances: the counts beside the lines tie every covered cell to the others, so on most positions
# of a full board the count gives up. A new game of the same mines is played on, safe cells in reading
# order, until the chances come.
click_at "$win" 1 "${FACE[@]}"
wait_for "a fresh board" closed_count_is 200
click_at "$win" 1 $(cell_point 10 5)
wait_for "area opened by the first click" area_open
rm -f "$OUT/chances.png"
for _ in $(seq 1 30); do
  chance_picture "$OUT/chances.png" && break
  for _ in 1 2 3 4 5; do
    next="$(for c in $(closed_now); do echo " $MINES " | grep -q " $c " || { echo "$c"; break; }; done)"
    [ -n "$next" ] || break
    before="$(closed_now | wc -w)"
    click_at "$win" 1 $(cell_point "${next%,*}" "${next#*,}")
    wait_for "the effect of a click on $next" moved_on "$before"
  done
done
[ -e "$OUT/chances.png" ] || fail "the chances were never computed on the square board"
echo "chances: $(closed_now | wc -w) cells still covered"
close_window "$win"
wait_exit

# ---- The hexagonal board, with automatic flags. ----
write_config "hex = 1" "width = 20" "height = 10" "easy_start = 1" "auto = 1"
start_game "${HOLD[@]}"
find_window
win="$WINDOW_ID"
wait_frame "$win" "$SHOT"
focus_window "$win"
# The hexagonal window is 367 logical pixels wide: its clock's left edge is at 367 - 57.
time_at_least_hex() {
  shot
  local t
  t="$(counter 310)"
  echo "time counter $t"
  [ "$t" != none ] && [ "$t" -ge 3 ]
}
hex_changed() { shot; ! cmp -s <(shot_signature "$SHOT") <(shot_signature "$WORK/hex_fresh.png"); }
cp "$SHOT" "$WORK/hex_fresh.png"
click_at "$win" 1 332 282  # cell (10, 5)
wait_for "area opened on the hexagonal board" hex_changed
wait_for "the clock at 3" time_at_least_hex
wait_frame "$win" "$OUT/hex.png"
cp "$OUT/hex.png" "$SHOT"
rm -f "$OUT/hex_chances.png"
chance_picture "$OUT/hex_chances.png" || fail "the chances were not computed on the hexagonal board"
close_window "$win"
wait_exit
echo "pictures written to $OUT"
