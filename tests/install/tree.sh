#!/usr/bin/env bash
# Installs the game into a temporary prefix, checks the installed tree file by file, and starts the
# installed binary the way the desktop entry does, under its own X server, until its window shows.
# Usage: tree.sh build-dir source-dir
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
start_x_server
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
id="games.orlvane.Orlvane"
prefix="$WORK/prefix"

cmake --install "$build" --prefix "$prefix" >"$WORK/install.log" 2>&1 || {
  cat "$WORK/install.log" >&2
  fail "cmake --install into $prefix failed"
}

# Exactly these files, nothing missing and nothing stray.
expected=(
  bin/orlvane
  share/applications/$id.desktop
  share/doc/orlvane/LICENSE
  share/doc/orlvane/LICENSE-LiberationSans.txt
  share/doc/orlvane/LICENSE-TeXGyreAdventor.txt
  share/doc/orlvane/tutorial.html
  share/icons/hicolor/128x128/apps/$id.png
  share/icons/hicolor/256x256/apps/$id.png
  share/icons/hicolor/48x48/apps/$id.png
  share/icons/hicolor/64x64/apps/$id.png
  share/icons/hicolor/scalable/apps/$id.svg
  share/man/man6/orlvane.6
  share/metainfo/$id.metainfo.xml
)
# The tutorial with every picture of docs/images.
for img in "$src"/docs/images/*.png; do
  expected+=("share/doc/orlvane/images/${img##*/}")
done
(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$WORK/installed"
printf '%s\n' "${expected[@]}" | LC_ALL=C sort >"$WORK/expected"
diff -u "$WORK/expected" "$WORK/installed" >&2 || fail "the installed files differ from the list above (- missing, + stray)"

[ -x "$prefix/bin/orlvane" ] || fail "bin/orlvane is not executable"
for size in 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  got="$(identify -format '%wx%h %m' "$icon")"
  [ "$got" = "${size}x${size} PNG" ] || fail "the ${size}x${size} icon is $got"
done
grep -q '<svg[^>]*viewBox=' "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"
for f in LICENSE assets/assets/LICENSE-LiberationSans.txt assets/assets/LICENSE-TeXGyreAdventor.txt; do
  cmp -s "$src/$f" "$prefix/share/doc/orlvane/${f##*/}" || fail "the installed ${f##*/} differs from the source"
done
cmp -s "$src/packaging/orlvane.6" "$prefix/share/man/man6/orlvane.6" || fail "the installed manual page differs from packaging/orlvane.6"
# The configured metainfo carries the release, not the placeholders.
if grep -q '@[A-Z_]*@' "$prefix/share/metainfo/$id.metainfo.xml"; then
  fail "the installed metainfo holds unfilled placeholders"
fi

# Start the command of the desktop entry from PATH, as a desktop would.
exec_line="$(sed -n 's/^Exec=//p' "$prefix/share/applications/$id.desktop")"
[ "$exec_line" = orlvane ] || fail "the desktop entry runs '$exec_line', expected orlvane"
export PATH="$prefix/bin:$PATH"
GAME="$exec_line"
start_game
find_window
[ "$(readlink "/proc/$GAME_PID/exe")" = "$prefix/bin/orlvane" ] || fail "the game that runs is $(readlink "/proc/$GAME_PID/exe"), not the installed one"
# Desktops tie the window to its menu entry (and so to its icon) by the window's class.
wm_class="$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$id.desktop")"
got_class="$(xprop -id "$WINDOW_ID" WM_CLASS | sed -n 's/.*, "\(.*\)"$/\1/p')"
[ -n "$wm_class" ] && [ "$got_class" = "$wm_class" ] ||
  fail "the window's class is '$got_class', the desktop entry's StartupWMClass '$wm_class'"
wait_frame "$WINDOW_ID" "$WORK/first.png"
# The installed game draws from its embedded images: the background grey and a board, not a flat fill.
[ "$(pixel "$WORK/first.png" 10 100)" = 192,192,192 ] || fail "the first frame lacks the background grey"
[ "$(identify -format '%k' "$WORK/first.png")" -gt 4 ] || fail "the first frame holds almost no colours"
close_window "$WINDOW_ID"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "closing the installed game's window exited with $EXIT_STATUS"

# Without a usable sound device (SDL's disk driver aimed into a missing folder stands for one) the
# installed game starts all the same. Started without a terminal, as from the menu entry, it says
# so on standard error, in the manual page's words, and in a box over its window (SDL's box is a
# window that xdotool's search does not list); closing the box leaves the game running.
notice="$(grep -x 'No sound device .*' "$prefix/share/man/man6/orlvane.6" || true)"
[ -n "$notice" ] || fail "the manual page does not give the line said without a sound device"
start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/no such folder/audio.raw"
find_window
win="$WINDOW_ID"
notice_box() { orlvane_box "$win"; }
wait_for "message box titled Orlvane over the game" notice_box
box="$(cat "$WORK/wait.out")"
[ "$(grep -cxF "$notice" "$WORK/stderr")" = 1 ] || fail "the game did not say once on standard error: $notice"
close_window "$((box))"
box_gone() { ! notice_box >/dev/null; }
wait_for "the message box to close" box_gone
wait_frame "$win" "$WORK/silent.png"
[ "$(pixel "$WORK/silent.png" 10 100)" = 192,192,192 ] || fail "the silent game's frame lacks the background grey"
close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the game without a sound device exited with $EXIT_STATUS"
echo "tree: ${#expected[@]} files installed; the installed game showed its window and closed with 0," \
  "and without a sound device it played, having said so once"
