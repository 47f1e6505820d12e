# Playing the game under a private X server, for the end-to-end tests and the tools that take
# pictures of real games: the server (start_x_server), the game started with a temporary HOME, waits
# with deadlines for the window, its first frame and the effect of every action, screenshots and
# closing the window like a window manager does. Sourcing it defines these and a temporary folder
# ($WORK) and starts nothing.
set -euo pipefail

# The real binary runs on Mesa and X, whose drivers are unloaded before exit and leave leak reports
# without a module to suppress by; our own code's leaks are caught by the in-process tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

X_LIB="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=window_geometry.sh
source "$X_LIB/window_geometry.sh"
GAME_PID=""
XVFB_PID=""
WORK="$(mktemp -d)"
# Seconds each wait may take. A cold machine with an empty shader cache has shown first frames more
# than 2 s after the window mapped, and at a load of 8 per core single waits took 40 s, so this is
# generous; a wait that succeeds returns at once. (The test's own timeout is well above a few waits.)
E2E_DEADLINE="${E2E_DEADLINE:-120}"

# Cleanups run once, at exit, the last registered first: what was started later goes first (a
# window manager before its X server).
EXIT_STEPS=()
on_exit() { EXIT_STEPS+=("$1"); }
run_exit_steps() {
  local i
  for ((i = ${#EXIT_STEPS[@]} - 1; i >= 0; i--)); do eval "${EXIT_STEPS[$i]}" || true; done
}
trap run_exit_steps EXIT
# A timed-out test is ended with a signal: leave through the cleanups too.
trap 'exit 143' TERM INT HUP

stop_game() {
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then kill -9 "$GAME_PID" 2>/dev/null || true; fi
}
on_exit '[ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"'
on_exit stop_x_server
on_exit stop_game

fail() {
  echo "FAIL: $*" >&2
  echo "--- X server on ${DISPLAY:-none}: $(xdpyinfo 2>&1 | head -n 1)" >&2
  if [ -s "$WORK/stderr" ]; then
    echo "--- the game's standard error:" >&2
    tail -n 40 "$WORK/stderr" >&2
  fi
  # Where a game that is still running stands, for a failure that only a loaded machine shows.
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null && command -v gdb >/dev/null; then
    echo "--- the game's threads:" >&2
    timeout 60 gdb -p "$GAME_PID" -batch -ex 'thread apply all bt 12' 2>/dev/null | grep -E '^(Thread|#)' >&2 || true
  fi
  exit 1
}

# Fails at once when the game was started, is not expected to exit, and has exited.
GAME_EXITING=""
game_alive() {
  if [ -n "$GAME_PID" ] && [ -z "$GAME_EXITING" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then
    fail "the game exited unexpectedly"
  fi
}

# wait_for DESCRIPTION COMMAND [ARGS...]: runs COMMAND until it succeeds, polling, and fails with
# DESCRIPTION when the deadline passes first. The last output of COMMAND is shown on failure.
wait_for() {
  local what="$1"
  shift
  local start=$SECONDS
  local end=$((SECONDS + E2E_DEADLINE))
  while :; do
    if "$@" >"$WORK/wait.out" 2>&1; then
      # Where the time went, for a run that ends in the test's own timeout.
      [ $((SECONDS - start)) -lt 5 ] || echo "waited $((SECONDS - start)) s for $what" >&2
      return 0
    fi
    game_alive
    if [ "$SECONDS" -ge "$end" ]; then
      echo "--- last check: $(tail -n 5 "$WORK/wait.out")" >&2
      fail "no $what within ${E2E_DEADLINE} s"
    fi
    sleep 0.1
  done
}

# Every script runs inside an X server of its own. The server picks a free display itself and
# writes its number once it accepts clients (-displayfd): choosing a number first and starting the
# server after races with other scripts starting theirs, and two tests would share one screen.
display_ready() { [ -s "$WORK/display" ]; }
x_answers() { xdpyinfo >/dev/null 2>&1; }
# -noreset: by default the server resets whenever its last client leaves, and the script's own
# xdpyinfo is such a client; a game connecting during that reset can be refused, which is the
# likeliest cause of the rare "x11 not available" seen right after xdpyinfo answered.
start_x_server() {
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1920x1200x24}" -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  wait_for "display number from Xvfb" display_ready
  DISPLAY=":$(head -n 1 "$WORK/display")"
  export DISPLAY
  unset XAUTHORITY
  wait_for "answer from the X server on $DISPLAY" x_answers
}

# The server must be gone before the script is: the next script's server may take the same
# display number, and a client would still reach this one through its abstract socket.
stop_x_server() {
  if [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; then
    for _ in $(seq 1 100); do kill -0 "$XVFB_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  XVFB_PID=""
}

# Sets HOLD to the settings that start the game with every deal seeded by `seed` (ORLVANE_SEED), so
# that every game of the run lays out the same mines.
fix_seed() {  # seed
  HOLD=(ORLVANE_SEED="$1")
}

# Writes the configuration file of the temporary HOME from the given "key = value" lines.
write_config() {
  mkdir -p "$WORK/home"
  printf '%s\n' "$@" > "$WORK/home/orlvane.ini"
}

# The command that runs the game (arguments: extra VAR=value settings) with HOME and every cache
# inside the test's folder: Mesa finds its shader cache through the password database, not $HOME,
# unless told. SDL is held to X11 so that a missing display fails loudly instead of drawing
# offscreen. E2E_RENDER_DRIVER names a renderer for the game (SDL_RENDER_DRIVER): the game draws
# with the software renderer under Xvfb unless told otherwise, and the drawing tests are run once
# more with OpenGL, the renderer of a machine with a GPU.
game_command() {
  mkdir -p "$WORK/home" "$WORK/cache"
  GAME_COMMAND=(env -u SNAP -u SNAP_USER_DATA -u ASSET_PREFIX HOME="$WORK/home" XDG_CACHE_HOME="$WORK/cache"
    MESA_SHADER_CACHE_DIR="$WORK/cache/mesa_shader_cache" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
    ${E2E_RENDER_DRIVER:+SDL_RENDER_DRIVER=$E2E_RENDER_DRIVER} "$@" "$GAME")
}

# Starts the game in the background; GAME_PID is the game's own process (env execs it).
start_game() {
  GAME_ARGS=("$@")
  game_command "$@"
  "${GAME_COMMAND[@]}" >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
}

visible_window() {
  local id
  id="$(xdotool search --onlyvisible --name '^Orlvane$' 2>/dev/null | head -n 1 || true)"
  [ -n "$id" ] && echo "$id"
}

# Sets WINDOW_ID to the game's window once it is mapped. A game that found no X server although the
# server answers the script is started once more with the same arguments, as a last guard against a
# refused connection (no fault of the game's; see -noreset above).
find_window() {
  if ! wait_for_window_or_exit; then
    if grep -q "x11 not available" "$WORK/stderr" && x_answers; then
      echo "the game found no X server on $DISPLAY; starting it again" >&2
      start_game "${GAME_ARGS[@]}"
    fi
  fi
  wait_for "window titled Orlvane" visible_window
  WINDOW_ID="$(cat "$WORK/wait.out")"
}
window_or_exit() { visible_window || ! kill -0 "$GAME_PID" 2>/dev/null; }
wait_for_window_or_exit() {
  GAME_EXITING=1
  wait_for "window titled Orlvane" window_or_exit
  GAME_EXITING=""
  kill -0 "$GAME_PID" 2>/dev/null
}

# Prints "W H" of the window.
window_size() {
  xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}'
}

screenshot() {  # window-id output.png
  import -window "$1" "$2"
}

# Signature of a screenshot's pixels, blind to the file's metadata.
shot_signature() { identify -format '%#' "$1"; }

# The part of a screenshot a wait compares: the whole picture, except in the main window, where the
# elapsed-seconds counter is painted over. The clock ticks every second, and on a loaded machine one
# screenshot can take as long, so two equal pictures in a row would never come while it runs. The
# counter's place follows the window's right edge (logical x from width - 58 to width - 16, y from 15
# to 41, at double scale; a margin of a pixel or two either side).
stable_part() {  # window-id png output-png
  local w
  w="$(identify -format '%w' "$2")"
  if [ "$(xdotool getwindowname "$1" 2>/dev/null)" = Orlvane ]; then
    convert "$2" -fill black -draw "rectangle $((w - 120)),28 $((w - 30)),86" "$3"
  else
    cp "$2" "$3"
  fi
}

# A frame counts as drawn when it is not one flat colour (an unpainted GL window reads back black)
# and the caller's check, if any, holds on it (a window not yet painted shows whatever lies beneath
# it, which need not be flat); and as complete when the next screenshot shows the same picture, the
# clock left out (stable_part).
frame_ready() {  # window-id output.png [check-command, run with the screenshot]
  local prev="$WORK/frame_prev.png"
  screenshot "$1" "$2" || return 1
  [ "$(identify -format '%k' "$2")" -gt 1 ] || { echo "the window is one flat colour"; return 1; }
  if [ -n "${3:-}" ]; then "$3" "$2" || { rm -f "$prev"; return 1; }; fi
  stable_part "$1" "$2" "$WORK/frame_part.png" || return 1
  if [ -f "$prev" ] && [ "$(shot_signature "$prev")" = "$(shot_signature "$WORK/frame_part.png")" ]; then
    rm -f "$prev"
    return 0
  fi
  cp "$WORK/frame_part.png" "$prev"
  echo "the picture is still changing"
  return 1
}

# Waits for the window's first complete frame and leaves its screenshot in the given file.
wait_frame() {  # window-id output.png [check-command, run with the screenshot]
  rm -f "$WORK/frame_prev.png"
  wait_for "complete frame in window $1" frame_ready "$@"
}

# Frames during play repaint only what changed. Hidden and shown again, the window is painted
# whole, and its board must look exactly as those partial frames left it. (The header is left out
# of the comparison: the clock ticks on.)
expect_whole_repaint_matches() {  # window-id
  screenshot "$1" "$WORK/played.png"
  xdotool windowunmap --sync "$1"
  xdotool windowmap --sync "$1"
  wait_frame "$1" "$WORK/repainted.png"
  local f
  for f in played repainted; do convert "$WORK/$f.png" -chop 0x110 "$WORK/${f}_board.png"; done
  [ "$(shot_signature "$WORK/played_board.png")" = "$(shot_signature "$WORK/repainted_board.png")" ] ||
    fail "the board painted whole differs from the board the partial frames left"
}

# Gives the window the input focus before any click, so that no click races a focus change.
focus_window() {  # window-id
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.2
}

pointer_at() {  # x y (root coordinates)
  [ "$(xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | tr '\n' ' ')" = "$1 $2 " ]
}

# Moves the pointer to window point (x, y), waits until the server has it there, lets it settle,
# then clicks. The caller waits for the effect the click must have.
click_at() {  # window-id button x y
  local wx wy
  read -r wx wy < <(xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
  xdotool mousemove --window "$1" "$3" "$4"
  wait_for "pointer at ($3, $4) of the window" pointer_at $((wx + $3)) $((wy + $4))
  sleep 0.1
  xdotool click "$2"
}

# Colour of one pixel of a PNG as "r,g,b".
pixel() {  # file x y
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# The settings and Best Times windows paint their whole background light grey first: a check of a
# screenshot, for wait_frame or after one.
light_grey_corner() {  # screenshot.png
  local p
  p="$(pixel "$1" 2 2)"
  echo "corner pixel $p"
  [ "$p" = 235,235,235 ]
}

# Reads a square board's screenshot at double scale (see board.py for the commands).
board() { /usr/bin/python3 "$X_LIB/board.py" "$@"; }

# The closed cells of the default 20 x 10 board in $WORK/main.png (ASSETS names the assets), and,
# as a polled condition, whether the window $win shows any cell of it open.
closed_count() { board closed "$WORK/main.png" "$ASSETS" 20 10 | cut -d' ' -f1; }
some_cell_open() {
  screenshot "$win" "$WORK/main.png"
  local n
  n="$(closed_count)"
  echo "$n closed cells"
  [ "$n" -lt 200 ]
}

# Window point of the centre of cell (x, y) of a square board at double scale.
cell_point() {
  echo $(((BOARD_X + CELL * ($1 - 1) + CELL / 2) * 2)) $(((BOARD_Y + CELL * ($2 - 1) + CELL / 2) * 2))
}

close_window() {
  /usr/bin/python3 "$X_LIB/xclose.py" "$1"
}

game_gone() { ! kill -0 "$GAME_PID" 2>/dev/null; }

# Waits for the game to end and sets EXIT_STATUS. Not for use in $(...): a subshell cannot wait
# for the game.
wait_exit() {
  GAME_EXITING=1
  wait_for "exit of the game" game_gone
  EXIT_STATUS=0
  wait "$GAME_PID" || EXIT_STATUS=$?
  GAME_PID=""
  GAME_EXITING=""
}

# A message box over the game: another top-level window titled Orlvane than the main window ($1);
# prints its id. SDL's box is a window that xdotool's search does not list, so the tree is read.
orlvane_box() {  # main-window-id
  local id
  for id in $(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Orlvane".*/\1/p'); do
    [ $((id)) != $(($1)) ] && echo "$id" && return 0
  done
  return 1
}
