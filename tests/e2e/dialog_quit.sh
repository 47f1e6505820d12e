#!/usr/bin/env bash
# End to end under a window manager: the game ends with status 0, and promptly, on SIGTERM while
# the settings window is open, and on SIGTERM or the main window's close button after it closed.
# The clock is not running, so no timer event wakes the game: only the request itself can.
# Usage: dialog_quit.sh path/to/orlvane source-dir
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/wm.sh"
start_x_server
GAME="$1"
# Milliseconds from the request to the end of the process. A player sees an answer within a
# second; the sanitizer build on a loaded machine needs more for its own exit.
LIMIT_MS="${QUIT_LIMIT_MS:-1000}"
if ldd "$GAME" | grep libasan >/dev/null; then LIMIT_MS="${QUIT_LIMIT_MS:-5000}"; fi


now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts the game, opens the settings window, and closes it again unless told to leave it open.
prepare() {  # open|closed
  write_config "width = 20" "height = 10" "scale = 1"
  start_game
  find_window
  win="$WINDOW_ID"
  wait_frame "$win" "$WORK/main.png"
  focus_window "$win"
  click_at "$win" 1 "${GEAR[@]}"
  wait_for "the settings window" dialog_window
  dlg="$(cat "$WORK/wait.out")"
  if [ "$1" = closed ]; then
    click_at "$dlg" 1 "${CANCEL[@]}"
    wait_for "the settings window to close" dialog_gone
  fi
  # The game has handled everything so far and sleeps in its event wait.
  wait_frame "$win" "$WORK/main.png"
}

# Measures the end of the game after a request, and checks its status and time.
expect_quick_exit() {  # what started
  local start elapsed
  start="$1"
  GAME_EXITING=1
  while kill -0 "$GAME_PID" 2>/dev/null; do
    [ $(($(now_ms) - start)) -lt $((E2E_DEADLINE * 1000)) ] || fail "the game did not end within ${E2E_DEADLINE} s"
    sleep 0.02
  done
  elapsed=$(($(now_ms) - start))
  wait_exit
  echo "$2: exit status $EXIT_STATUS after $elapsed ms"
  [ "$EXIT_STATUS" = 0 ] || fail "$2: the game exited with $EXIT_STATUS"
  [ "$elapsed" -le "$LIMIT_MS" ] || fail "$2: the game took $elapsed ms to end (limit $LIMIT_MS ms)"
}

start_wm

prepare open
t="$(now_ms)"
kill -TERM "$GAME_PID"
expect_quick_exit "$t" "SIGTERM with the settings window open"

prepare closed
t="$(now_ms)"
kill -TERM "$GAME_PID"
expect_quick_exit "$t" "SIGTERM after the settings window closed"

prepare closed
t="$(now_ms)"
close_window "$win"
expect_quick_exit "$t" "the close button after the settings window closed"
echo "PASS"
