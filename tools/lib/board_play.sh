# Playing a square board at double scale from screenshots: sourced after x_session.sh by scripts
# that set win (the game's window), SHOT (its last screenshot), ASSETS, COLS and ROWS.

shot() { screenshot "$win" "$SHOT"; }
closed_now() { board closedall "$SHOT" "$ASSETS" "$COLS" "$ROWS"; }
mines_now() { board mines "$SHOT" "$ASSETS" "$COLS" "$ROWS"; }
counter() { board counter "$SHOT" "$ASSETS" "$1" beedig; }  # x of the counter's left edge

# Polled conditions; each says what it saw when it does not hold yet.
closed_count_is() {  # n
  shot
  local n
  n="$(closed_now | wc -w)"
  echo "$n closed cells"
  [ "$n" = "$1" ]
}
# A click on a covered cell uncovers it (and maybe more), or shows the mines of a loss.
moved_on() {  # closed-before
  shot
  local n
  n="$(closed_now | wc -w)"
  echo "$n closed cells"
  [ "$n" -lt "$1" ] || [ -n "$(mines_now)" ]
}

# With the deals' seed fixed (fix_seed), every game of a run lays out the same mines: after a first
# click, covered cells are opened in reading order until one holds a mine, and MINES is set to the
# mines the lost board shows.
lose_to_see_the_mines() {
  local first before
  for _ in $(seq 1 $((COLS * ROWS))); do
    [ -z "$(mines_now)" ] || break
    read -r first _ < <(closed_now)
    before="$(closed_now | wc -w)"
    click_at "$win" 1 $(cell_point "${first%,*}" "${first#*,}")
    wait_for "the effect of a click on $first" moved_on "$before"
  done
  MINES="$(mines_now)"
}
