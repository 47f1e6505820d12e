#!/usr/bin/env bash
# End to end: a 12x10 game won with the keyboard alone. The board is dealt to need no guess, and
# the hint (Shift+H) names a certainly safe cell at every turn: the script reads the hint's green
# outline from a screenshot, walks the cursor there with the arrow keys (checking the cursor's
# yellow ring is where it should be), and presses Space, until the face wears its winning look.
# Usage: keys_win.sh path/to/orlvane source-dir
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
start_x_server
GAME="$1"
FACES="$2/assets/images/faces"
SHOT="$WORK/shot.png"
COLS=12
ROWS=10
WIDTH=$((16 * COLS + 40))  # the logical window width the game builds for 12 columns

# Reads a screenshot at double scale: `outlined R,G,B` prints "x y" of the cell holding the most
# pixels of that colour (nothing when none does); `face` the name of the face the button shows.
cat >"$WORK/read.py" <<PY
import sys
from PIL import Image

BOARD_X, BOARD_Y, CELL, COLS, ROWS, WIDTH = $BOARD_X, $BOARD_Y, $CELL, $COLS, $ROWS, $WIDTH
shot = Image.open(sys.argv[2]).convert("RGB")
if sys.argv[1] == "outlined":
    colour = tuple(int(v) for v in sys.argv[3].split(","))
    best, count = None, 0
    for y in range(1, ROWS + 1):
        for x in range(1, COLS + 1):
            left, top = (BOARD_X + CELL * (x - 1)) * 2, (BOARD_Y + CELL * (y - 1)) * 2
            n = list(shot.crop((left, top, left + 2 * CELL, top + 2 * CELL)).getdata()).count(colour)
            if n > count:
                best, count = (x, y), n
    if best:
        print(*best)
else:
    # The face image lies somewhere inside the 24x24 button at (WIDTH / 2 - 12, 16).
    button = shot.crop(((WIDTH // 2 - 12) * 2, 32, (WIDTH // 2 + 12) * 2, 80))
    for name in ("smile", "sad", "shout", "boss"):
        face = Image.open(f"$FACES/face_{name}16@2x.png").convert("RGBA")
        # Its opaque pixels only: the transparent ones show the button beneath.
        opaque = [((x, y), p[:3]) for y in range(face.height) for x in range(face.width)
                  if (p := face.getpixel((x, y)))[3] == 255]
        for dy in range(button.height - face.height + 1):
            for dx in range(button.width - face.width + 1):
                if all(button.getpixel((dx + x, dy + y)) == rgb for (x, y), rgb in opaque):
                    print(name)
                    sys.exit(0)
    print("none")
PY
read_shot() { /usr/bin/python3 "$WORK/read.py" "$@"; }

HINT=0,130,30
CURSOR=255,220,0
hint_at() { shot_now; read_shot outlined "$SHOT" "$HINT"; }
hint_shown() { [ -n "$(hint_at)" ]; }
no_hint() { [ -z "$(hint_at)" ]; }
shot_now() { screenshot "$win" "$SHOT"; }
cursor_at() {  # x y
  shot_now
  local seen
  seen="$(read_shot outlined "$SHOT" "$CURSOR")"
  echo "cursor at ${seen:-nowhere}"
  [ "$seen" = "$1 $2" ]
}
face_is() {  # name
  shot_now
  local face
  face="$(read_shot face "$SHOT")"
  echo "face $face"
  [ "$face" = "$1" ]
}
fresh_frame() { [ "$(read_shot face "$1")" = smile ]; }

write_config "width = $COLS" "height = $ROWS" "level = 0" "no_guess = 1" "hex = 0" "scale = 1"
start_game
find_window
win="$WINDOW_ID"
wait_frame "$win" "$SHOT" fresh_frame
focus_window "$win"
# The pointer rests on the header, off the board, where it neither hides the cursor nor places it.
xdotool mousemove --window "$win" 20 20
read -r wx wy < <(xwininfo -id "$win" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
wait_for "pointer on the header" pointer_at $((wx + 20)) $((wy + 20))

# The first key shows the cursor; Home and Page Up take it to the top-left cell.
cursor_shown() { shot_now; [ -n "$(read_shot outlined "$SHOT" "$CURSOR")" ]; }
xdotool key Up
wait_for "the cursor on the board" cursor_shown
xdotool key Home Prior
wait_for "the cursor on (1, 1)" cursor_at 1 1
cx=1
cy=1

# Each turn: the hint, the cursor walked to it, Space. A game of 120 cells needs far fewer turns.
won=""
for turn in $(seq 1 120); do
  if face_is boss >/dev/null; then
    won=1
    break
  fi
  xdotool key shift+h
  wait_for "the hint's outline (turn $turn)" hint_shown
  read -r hx hy < <(hint_at)
  steps=()
  while [ "$cx" -lt "$hx" ]; do steps+=(Right); cx=$((cx + 1)); done
  while [ "$cx" -gt "$hx" ]; do steps+=(Left); cx=$((cx - 1)); done
  while [ "$cy" -lt "$hy" ]; do steps+=(Down); cy=$((cy + 1)); done
  while [ "$cy" -gt "$hy" ]; do steps+=(Up); cy=$((cy - 1)); done
  [ "${#steps[@]}" = 0 ] || xdotool key --delay 20 "${steps[@]}"
  wait_for "the cursor on the hinted cell ($hx, $hy)" cursor_at "$hx" "$hy"
  xdotool key space
  # Every move ends the hint: its outline goes with the frame that shows the opening.
  wait_for "the opening of ($hx, $hy)" no_hint
done
[ -n "$won" ] || fail "no win after $turn turns: $(face_is boss)"
grep -q "No hint" "$WORK/stdout" && fail "the hint found no safe cell on a board dealt to need no guess"

close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "closing the window exited with $EXIT_STATUS"
echo "keys_win: ok after $((turn - 1)) hints"
