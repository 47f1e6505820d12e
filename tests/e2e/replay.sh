#!/usr/bin/env bash
# End to end: every game is kept as a replay in the "replays" folder beside orlvane.ini, and
# `orlvane --replay FILE` plays it in the game's own window, titled "Orlvane replay", to the board
# the game ended on. With the deals' seed fixed (fix_seed), a first game on a 12x10 board is lost on
# purpose to see where the mines are, and the next one, started with the same first click, is won
# by opening every other cell. Both games leave a replay; the won one's best time links to its file.
# The replay of the won game ends on the won board (the pointer drawn over it where the last click
# was), at eight times its speed after + three times, and Escape closes it; a damaged file is refused with a message and exit status 1.
# Usage: replay.sh path/to/orlvane source-dir
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/board_play.sh"
start_x_server
fix_seed 1767225600
GAME="$1"
ASSETS="$2/assets"
RECORDS="$WORK/home/orlvane-records.ini"
REPLAYS="$WORK/home/replays"
COLS=12
ROWS=10
WIDTH=$((16 * COLS + 40))
FACE=($((WIDTH / 2 * 2)) 56)
SHOT="$WORK/shot.png"

times_window() {
  local id
  id="$(xdotool search --onlyvisible --name '^Best Times$' 2>/dev/null | head -n 1 || true)"
  [ -n "$id" ] && echo "$id"
}
times_gone() { ! times_window >/dev/null; }
replay_window() {
  local id
  id="$(xdotool search --onlyvisible --name '^Orlvane replay$' 2>/dev/null | head -n 1 || true)"
  [ -n "$id" ] && echo "$id"
}
# The board below the header of two screenshots differs in no more pixels than the replay's pointer
# covers (an arrow of 11 logical lines, at double scale), while one cell is 32 by 32 pixels.
board_of() {  # png output
  local w h
  read -r w h < <(identify -format '%w %h\n' "$1")
  convert "$1" -crop "${w}x$((h - 110))+0+110" +repage "$2"
}
shows_board_of() {  # expected.png shot.png
  board_of "$1" "$WORK/expected_board.png"
  board_of "$2" "$WORK/shown_board.png"
  local differ
  differ="$(compare -metric AE "$WORK/expected_board.png" "$WORK/shown_board.png" null: 2>&1 || true)"
  echo "$differ pixels differ from the won board"
  [ "${differ%%.*}" -le 300 ] 2>/dev/null
}
replay_ended_on_won_board() { shows_board_of "$WORK/won.png" "$1"; }
# Starts the game's binary with its arguments, in the test's home as start_game does.
start_with_args() {
  game_command
  "${GAME_COMMAND[@]}" "$@" >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
}

write_config "width = $COLS" "height = $ROWS" "scale = 1" "level = 0" "no_guess = 0" "easy_start = 0" "auto = 0"
start_game "${HOLD[@]}"
find_window
win="$WINDOW_ID"
wait_frame "$win" "$SHOT"
focus_window "$win"
all_cells=$((COLS * ROWS))

# The first game: lost on purpose, to see the mines.
click_at "$win" 1 $(cell_point 6 5)
wait_for "the first click's opening" moved_on "$all_cells"
lose_to_see_the_mines
[ -n "$MINES" ] || fail "the lost board shows no mines"

# The second game, from the face: the same first click, then every covered cell without a mine.
click_at "$win" 1 "${FACE[@]}"
wait_for "a fresh board" closed_count_is "$all_cells"
click_at "$win" 1 $(cell_point 6 5)
wait_for "the first click's opening" moved_on "$all_cells"
MINE_COUNT="$(echo "$MINES" | wc -w)"
safe_closed() { for c in $(closed_now); do [[ " $MINES " == *" $c "* ]] || echo "$c"; done; }
for _ in $(seq 1 "$all_cells"); do
  read -r next _ < <(safe_closed | tr '\n' ' ') || true
  [ -n "${next:-}" ] || break
  before="$(closed_now | wc -w)"
  click_at "$win" 1 $(cell_point "${next%,*}" "${next#*,}")
  [ "$before" -gt $((MINE_COUNT + 1)) ] || break
  wait_for "the opening of $next" moved_on "$before"
  next=""
done
# The win enters the empty table, which opens the Best Times window; Escape closes it.
wait_for "the Best Times window opened by the win" times_window
xdotool key Escape
wait_for "the Best Times window to close" times_gone
focus_window "$win"
wait_frame "$win" "$WORK/won.png"
close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "closing the window exited with $EXIT_STATUS"

# Both games are kept; the won one is linked from its best time.
ls "$REPLAYS"/*.replay >/dev/null 2>&1 || fail "no replays in $REPLAYS"
[ "$(ls "$REPLAYS" | wc -l)" = 2 ] || fail "the replays folder holds $(ls "$REPLAYS" | wc -l) files, not 2: $(ls "$REPLAYS")"
linked="$(sed -n 's/^replay = .* \([^ ]*\.replay\)$/\1/p' "$RECORDS")"
[ -n "$linked" ] || fail "the best time links no replay: $(cat "$RECORDS")"
[ -f "$REPLAYS/$linked" ] || fail "the linked replay $linked is not in the folder: $(ls "$REPLAYS")"
grep -q '^end won ' "$REPLAYS/$linked" || fail "the linked replay is not of a won game: $(tail -n 1 "$REPLAYS/$linked")"
grep -l '^end lost ' "$REPLAYS"/*.replay >/dev/null || fail "the lost game left no replay"
[ ! -s "$WORK/stderr" ] || fail "the game complained: $(cat "$WORK/stderr")"

# The replay plays in the game's window to the won board; Escape closes it.
start_with_args --replay "$REPLAYS/$linked"
wait_for "window titled Orlvane replay" replay_window
rwin="$(cat "$WORK/wait.out")"
# At eight times the game's speed (+ three times), so that the wait stays short of the deadline.
focus_window "$rwin"
xdotool key plus plus plus
wait_frame "$rwin" "$WORK/replay.png" replay_ended_on_won_board
xdotool key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "Escape ended the replay with status $EXIT_STATUS"
[ ! -s "$WORK/stderr" ] || fail "the replay complained: $(cat "$WORK/stderr")"

# A damaged replay is refused with a message, and no window opens.
head -n 3 "$REPLAYS/$linked" >"$WORK/damaged.replay"
start_with_args --replay "$WORK/damaged.replay"
wait_exit
[ "$EXIT_STATUS" = 1 ] || fail "a damaged replay exited with $EXIT_STATUS, not 1"
grep -q "Cannot show the replay" "$WORK/stderr" || fail "a damaged replay was not reported: $(cat "$WORK/stderr")"
echo "replay: ok, $(grep -c '^[ocm] ' "$REPLAYS/$linked") moves replayed to the won board"
