#!/usr/bin/env bash
# End to end: the renderer the game picks on its own (SDL's software renderer under Xvfb, whose
# OpenGL runs on the processor) and OpenGL named in SDL_RENDER_DRIVER show the same pictures, with
# the mines laid out alike: the first frame, a press, a drag with the button held, the release that
# opens an area, and a tick of the clock; each but the first is a frame that repaints only what
# changed. Anti-aliased text may differ by rounding, by at most 2 of 255 in a colour channel.
# Usage: renderers.sh path/to/orlvane source-dir
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
start_x_server
GAME="$1"
ASSETS="$2/assets"

# One seed for every deal, so that both runs play the same board.
fix_seed 1767225600

SHOT="$WORK/shot.png"
shot() { screenshot "$win" "$SHOT"; }
counter() { board counter "$SHOT" "$ASSETS" "$1" beedig; }  # left edge: 303 time

# Holds when the window no longer shows the picture in the given file (the clock left out).
changed_from() {  # png
  shot
  stable_part "$win" "$SHOT" "$WORK/changed_part.png"
  stable_part "$win" "$1" "$WORK/before_part.png"
  [ "$(shot_signature "$WORK/changed_part.png")" != "$(shot_signature "$WORK/before_part.png")" ]
}
# Keeps a frame for every value the clock shows until it reads 5 (clock_<value>.png in the folder):
# a loaded machine may take longer than a second over one screenshot, so which values are caught
# varies, and the runs are compared at one they share.
clock_frames() {  # folder
  shot
  local t
  t="$(counter 303)"
  echo "time counter $t"
  [ "$t" = none ] || cp "$SHOT" "$1/clock_$t.png"
  [ "$t" != none ] && [ "$t" -ge 5 ]
}

# The picture without the clock, painted over as stable_part does (the window may be gone).
without_clock() {  # png output-png
  local w
  w="$(identify -format '%w' "$1")"
  convert "$1" -fill black -draw "rectangle $((w - 120)),28 $((w - 30)),86" "$2"
}

# Which rasteriser the process has loaded: OpenGL maps Mesa's GLX and the driver it draws with.
uses_opengl() { grep -q -E 'libGLX_mesa|_dri\.so' "/proc/$GAME_PID/maps"; }

# Plays the same steps with one renderer and leaves its pictures in $WORK/<label>/.
play() {  # label [VAR=value...]
  local label="$1" out="$WORK/$1"
  shift
  mkdir -p "$out"
  # The whole repaint is forced by unmapping the window, which takes the keyboard from it: a
  # started game would pause.
  write_config "pause_on_focus_loss = 0"
  start_game "${HOLD[@]}" "$@"
  find_window
  win="$WINDOW_ID"
  wait_frame "$win" "$out/first.png"
  case "$label" in
    software) ! uses_opengl || fail "the game chose OpenGL under Xvfb, where it draws on the processor" ;;
    opengl) uses_opengl || fail "SDL_RENDER_DRIVER=opengl did not give an OpenGL renderer" ;;
  esac
  focus_window "$win"

  # Press on a cell, move to another with the button held, release there: the first opening.
  read -r x y < <(cell_point 10 5)
  xdotool mousemove --window "$win" "$x" "$y"
  sleep 0.2
  xdotool mousedown 1
  wait_for "$label: the pressed cell shown" changed_from "$out/first.png"
  wait_frame "$win" "$out/pressed.png"
  read -r x y < <(cell_point 12 6)
  xdotool mousemove --window "$win" "$x" "$y"
  wait_for "$label: the drag shown" changed_from "$out/pressed.png"
  wait_frame "$win" "$out/dragged.png"
  xdotool mouseup 1
  wait_for "$label: the opening shown" changed_from "$out/dragged.png"
  wait_frame "$win" "$out/released.png"
  # The clock started with the opening: its ticks repaint the counter alone.
  wait_for "$label: the clock at 5" clock_frames "$out"

  # The partial frames left what a whole repaint paints.
  expect_whole_repaint_matches "$win"
  close_window "$win"
  wait_exit
  [ "$EXIT_STATUS" = 0 ] || fail "$label: the game exited with $EXIT_STATUS"
}

play software
play opengl SDL_RENDER_DRIVER=opengl

# Prints how far two pictures are apart and fails past the rounding of anti-aliased text.
same_picture() {  # what a.png b.png
  /usr/bin/python3 - "$@" <<'EOF'
import sys
from PIL import Image, ImageChops

what, a, b = sys.argv[1:4]
a, b = Image.open(a).convert("RGB"), Image.open(b).convert("RGB")
if a.size != b.size:
    sys.exit(f"{what}: {a.size} against {b.size}")
diff = ImageChops.difference(a, b)
worst = max(high for _, high in diff.getextrema())
differing = sum(1 for p in diff.getdata() if p != (0, 0, 0))
share = 100.0 * differing / (a.size[0] * a.size[1])
print(f"{what}: {differing} pixels differ ({share:.2f} %), by at most {worst}/255")
if worst > 2:
    sys.exit(f"{what}: the renderers' pictures differ by {worst}/255")
EOF
}

# The release's frame was taken while the clock may have ticked in one run and not yet in the
# other: every step's frame is compared without the clock, the clock's frames whole.
steps=(first pressed dragged released)
for r in software opengl; do
  for f in "${steps[@]}"; do without_clock "$WORK/$r/$f.png" "$WORK/$r/${f}_part.png"; done
done
for f in "${steps[@]}"; do
  same_picture "$f" "$WORK/software/${f}_part.png" "$WORK/opengl/${f}_part.png" || fail "the $f frames differ"
done
common=""
for t in 1 2 3 4 5; do
  if [ -f "$WORK/software/clock_$t.png" ] && [ -f "$WORK/opengl/clock_$t.png" ]; then
    common=$t
    same_picture "clock at $t" "$WORK/software/clock_$t.png" "$WORK/opengl/clock_$t.png" ||
      fail "the frames with the clock at $t differ"
  fi
done
[ -n "$common" ] || fail "no clock value between 1 and 5 was caught in both runs"
# The steps did what they were meant to: each frame differs from the one before.
for i in 1 2 3; do
  a="$WORK/software/${steps[i - 1]}_part.png" b="$WORK/software/${steps[i]}_part.png"
  [ "$(shot_signature "$a")" != "$(shot_signature "$b")" ] || fail "the ${steps[i]} frame shows nothing new"
done
echo "renderers: ok"
