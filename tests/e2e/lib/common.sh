# Shared steps of the end-to-end tests: a private X server, the game started with a temporary
# HOME, window look-up, screenshots and closing the window like a window manager does.
set -euo pipefail

# The real binary runs on Mesa and X, whose drivers are unloaded before exit and leave leak reports
# without a module to suppress by; our own code's leaks are caught by the in-process tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Every script runs inside its own X server: re-run it under xvfb-run unless it already is.
if [ -z "${ORLVANE_E2E_IN_X:-}" ]; then
  ORLVANE_E2E_IN_X=1 exec xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" bash "$0" "$@"
fi

E2E_LIB="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
GAME_PID=""
WORK="$(mktemp -d)"

e2e_cleanup() {
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then kill -9 "$GAME_PID" 2>/dev/null || true; fi
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"
}
trap e2e_cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Writes the configuration file of the temporary HOME from the given "key = value" lines.
write_config() {
  mkdir -p "$WORK/home"
  printf '%s\n' "$@" > "$WORK/home/orlvane.ini"
}

# Starts the game in the background with HOME pointing at the temporary folder.
start_game() {
  mkdir -p "$WORK/home"
  env -u SNAP -u SNAP_USER_DATA -u ASSET_PREFIX HOME="$WORK/home" \
    SDL_AUDIODRIVER=dummy "$GAME" >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
}

# Prints the id of the game's window once it is mapped.
find_window() {
  local id=""
  for _ in $(seq 1 100); do
    id="$(xdotool search --onlyvisible --name '^Orlvane$' 2>/dev/null | head -n 1 || true)"
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$GAME_PID" 2>/dev/null || { cat "$WORK/stderr" >&2; fail "game exited before showing a window"; }
    sleep 0.1
  done
  fail "no window titled Orlvane"
}

# Prints "W H" of the window.
window_size() {
  xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}'
}

screenshot() {  # window-id output.png
  import -window "$1" "$2"
}

# Colour of one pixel of a PNG as "r,g,b".
pixel() {  # file x y
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

close_window() {
  /usr/bin/python3 "$E2E_LIB/xclose.py" "$1"
}

# Waits (up to 10 s) for the game to end and sets EXIT_STATUS. Not for use in $(...): a subshell
# cannot wait for the game.
wait_exit() {
  EXIT_STATUS=0
  for _ in $(seq 1 100); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$GAME_PID" 2>/dev/null && fail "the game did not exit"
  wait "$GAME_PID" || EXIT_STATUS=$?
  GAME_PID=""
}
