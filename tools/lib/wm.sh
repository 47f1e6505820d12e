# A window manager for the end-to-end tests: openbox on the script's own X server, so that focus,
# raising and the close button behave as on a player's desktop. Source after x_session.sh; start
# it (start_wm) after the server.
WM_PID=""

wm_stop() {
  if [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null; then
    for _ in $(seq 1 100); do kill -0 "$WM_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$WM_PID" 2>/dev/null || true
    wait "$WM_PID" 2>/dev/null || true
  fi
  WM_PID=""
}

# The manager announces itself on the root window once it manages the screen.
wm_running() {
  local check
  check="$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" || return 1
  case "$check" in *"window id"*) return 0 ;; *) return 1 ;; esac
}

start_wm() {
  command -v openbox >/dev/null || fail "openbox is not installed (tools/deps.sh installs it)"
  mkdir -p "$WORK/wmhome"
  HOME="$WORK/wmhome" openbox --sm-disable >"$WORK/wm.log" 2>&1 &
  WM_PID=$!
  on_exit wm_stop  # before the X server goes
  wait_for "openbox managing the screen" wm_running
}

# The settings window of a 20 by 10 board at double scale: the main window's settings button, and
# the dialog's Cancel and OK.
GEAR=(578 66)
CANCEL=(180 558)
OK=(298 558)

dialog_window() {
  local id
  id="$(xdotool search --onlyvisible --name '^Game Settings$' 2>/dev/null | head -n 1 || true)"
  [ -n "$id" ] && echo "$id"
}
dialog_gone() { ! dialog_window >/dev/null; }
focused_on() {  # window-id
  local f
  f="$(xdotool getwindowfocus 2>/dev/null)"
  echo "focus on $f, not $1"
  [ "$f" = "$1" ]
}
