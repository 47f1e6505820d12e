#!/usr/bin/env bash
# End to end: the hexagonal board's window, a first click opening an area, and closing the window.
# Usage: hex.sh path/to/orlvane source-dir
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
start_x_server
GAME="$1"
IMAGES="$2/assets/images/large_images"

# "r g b a" of one pixel of an image file, 8 bits each.
rgba_at() {  # file x y
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 -alpha on txt:- |
    sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3 \4/p'
}

# The probe lies inside the hexagon, above the number and mark images: logical (10, 3) from the
# covered cell's corner, which is (11, 3) in the uncovered image drawn a pixel further left.
read -r cr cg cb ca < <(rgba_at "$IMAGES/cell6@2x.png" 20 6)
read -r or og ob oa < <(rgba_at "$IMAGES/cell5_empty@2x.png" 22 6)
[ "$ca" = 255 ] && [ "$oa" = 255 ] || fail "probe pixel not opaque in the cell images ($ca, $oa)"
closed_look="$cr,$cg,$cb"
open_look="$or,$og,$ob"
[ "$closed_look" != "$open_look" ] || fail "covered and uncovered cells look alike at the probe"

# 20 columns show as 21, even columns raised (rows 1..10), odd ones lowered by 9 pixels (rows 1..9).
# Prints "x y px py" for every cell: the probe in window pixels at double scale.
cell_probes() {
  local x y top rows
  for x in $(seq 1 21); do
    if [ $((x % 2)) = 0 ]; then rows=10; else rows=9; fi
    for y in $(seq 1 "$rows"); do
      top=$((18 * y + 41))
      [ $((x % 2)) = 0 ] || top=$((top + 9))
      echo "$x $y $((2 * (16 * x - 2 + 10))) $((2 * (top + 3)))"
    done
  done
}

# Prints "x y look" per cell for a screenshot, look being closed, open or other:r,g,b. Reads only
# the probe pixels: converting the whole picture to text took tens of seconds on a loaded machine.
cell_looks() {  # screenshot.png
  cell_probes > "$WORK/probes.txt"
  /usr/bin/python3 - "$1" "$WORK/probes.txt" "$closed_look" "$open_look" <<'EOF'
import sys
from PIL import Image

shot = Image.open(sys.argv[1]).convert("RGB")
closed, opened = (tuple(map(int, look.split(","))) for look in sys.argv[3:5])
for line in open(sys.argv[2]):
    x, y, px, py = line.split()
    rgb = shot.getpixel((int(px), int(py)))
    look = "closed" if rgb == closed else "open" if rgb == opened else "other:%d,%d,%d" % rgb
    print(x, y, look)
EOF
}

# The clicked cell open, an area around it, and every probe either covered or uncovered.
area_opened() {  # screenshot.png
  cell_looks "$1" > "$WORK/after.txt"
  grep -q '^10 5 open$' "$WORK/after.txt" || { echo "the clicked cell is not open"; return 1; }
  opened="$(grep -c ' open$' "$WORK/after.txt" || true)"
  [ "$opened" -gt 1 ] || { echo "$opened cell(s) open, expected an area"; return 1; }
  ! grep ' other:' "$WORK/after.txt"
}
opened_after_click() { screenshot "$win" "$WORK/after.png" && area_opened "$WORK/after.png"; }

write_config "hex = 1" "width = 20" "height = 10" "scale = 1" "easy_start = 1"
start_game
find_window
win="$WINDOW_ID"
read -r w h < <(window_size "$win")
[ "$w" = 734 ] && [ "$h" = 506 ] || fail "hexagonal 20x10 window is ${w}x${h}, expected 734x506"
wait_frame "$win" "$WORK/before.png"

cell_looks "$WORK/before.png" > "$WORK/before.txt"
[ "$(wc -l < "$WORK/before.txt")" = 199 ] || fail "probed $(wc -l < "$WORK/before.txt") cells, expected 199"
grep -v ' closed$' "$WORK/before.txt" && fail "cells not covered before the first click"

# Cell (10, 5): a raised column; its hit area's middle is logical (166, 141).
focus_window "$win"
click_at "$win" 1 332 282
wait_for "area opened by the first click on cell (10, 5)" opened_after_click
opened="$(grep -c ' open$' "$WORK/after.txt")"

close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "closing the window exited with $EXIT_STATUS"
echo "hex: ok ($opened cells opened)"
