#!/usr/bin/env bash
# The Windows build, read and run under wine on a private X server: the .exe imports only system
# DLLs and carries its icon and version information, the ZIP holds what it should with CR LF line
# ends, the .exe starts and draws the same first
# frame as the Linux build, a left click opens cells, the settings window's OK writes orlvane.ini
# in the Windows home folder with CR LF line ends, "help" prints the option summary, and the
# installer installs silently, its game starts, and its uninstaller removes it.
# Usage: wine.sh WINDOWS_BUILD_DIR LINUX_GAME SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
start_x_server
WIN_BUILD="$(cd "$1" && pwd)"
LINUX_GAME="$2"
ASSETS="$3/assets"
EXE="$WIN_BUILD/orlvane.exe"
[ -f "$EXE" ] || fail "no $EXE: run tools/windows.sh first"
[ -x "$LINUX_GAME" ] || fail "no Linux game at $LINUX_GAME"
PASSED=0
passed() { PASSED=$((PASSED + 1)); echo "ok: $*"; }

# A wine prefix of the test's own, silent, without the Mono and Gecko installers; wine's own
# processes are ended before the X server goes.
export WINEPREFIX="$WORK/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine_cleanup() { timeout 30 wineserver -k 2>/dev/null || true; }
on_exit wine_cleanup  # before the X server goes
timeout 300 wineboot -i >"$WORK/wineboot.log" 2>&1 || { cat "$WORK/wineboot.log" >&2; fail "wineboot could not make a prefix"; }
WIN_USER="$(timeout 60 wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')"
[ -n "$WIN_USER" ] || fail "wine names no user"
WIN_HOME="$WINEPREFIX/drive_c/users/$WIN_USER"
CONFIG="$WIN_HOME/orlvane.ini"
# Started from a folder on drive Z: (the Unix root) while HOMEDRIVE is C:, so the settings file
# must be found through HOMEDRIVE, not the current drive. Wine sets HOMEDRIVE and HOMEPATH itself.
RUN_DIR="$WORK/rundir"
mkdir -p "$RUN_DIR"

# ---- one program that needs only the DLLs Windows ships (every import is in wine's system32)
imports="$(x86_64-w64-mingw32-objdump -p "$EXE" | sed -n 's/^\s*DLL Name: //p')"
for dll in $imports; do
  [ -n "$(find "$WINEPREFIX/drive_c/windows/system32" -maxdepth 1 -iname "$dll" | head -n 1)" ] ||
    fail "orlvane.exe imports $dll, which is not a Windows system DLL"
done
grep -qix 'shcore.dll' <<<"$imports" ||
  fail "orlvane.exe does not import shcore.dll (SetProcessDpiAwareness)"
passed "orlvane.exe imports only Windows system DLLs"

# ---- the icon resource (every picture of orlvane.ico) and the version information
/usr/bin/python3 - "$EXE" "$3/packaging/icons/orlvane.ico" <<'PY' || fail "orlvane.exe lacks its icon or version information"
import struct, sys
exe, ico = (open(p, "rb").read() for p in sys.argv[1:])
count = struct.unpack_from("<H", ico, 4)[0]
pictures = [struct.unpack_from("<II", ico, 6 + 16 * i + 8) for i in range(count)]
missing = [i for i, (size, at) in enumerate(pictures) if ico[at:at + size] not in exe]
version = "ProductVersion".encode("utf-16-le") in exe and "Orlvane".encode("utf-16-le") in exe
print("icon pictures missing:", missing, "version information:", version)
sys.exit(1 if missing or not version else 0)
PY
passed "orlvane.exe carries the game's icon and version information"

# ---- the ZIP: the program, README.txt and the licences, with Windows line ends
/usr/bin/python3 - "$(ls "$WIN_BUILD"/Orlvane-*-win64.zip | head -n 1)" <<'PY' || fail "the ZIP is not as it should be"
import sys, zipfile
names = zipfile.ZipFile(sys.argv[1]).namelist()
z = zipfile.ZipFile(sys.argv[1])
base = {n.split("/", 1)[1]: n for n in names if "/" in n and not n.endswith("/")}
need = ["orlvane.exe", "README.txt", "licenses/NOTICE.txt"]
missing = [n for n in need if n not in base]
texts = [n for n in base if n.endswith(".txt")]
bare_lf = [n for n in texts if b"\n" in z.read(base[n]).replace(b"\r\n", b"")]
licences = [n for n in base if n.startswith("licenses/")]
print("ZIP:", sorted(base))
if missing or bare_lf or len(licences) < 8:
    print("missing", missing, "LF-only", bare_lf, "licences", licences)
    sys.exit(1)
PY
passed "the ZIP holds orlvane.exe, README.txt and the licences, with CR LF line ends"

start_wine_game() {  # program [VAR=value...]
  local program="$1"
  shift
  GAME_ARGS=()
  (cd "$RUN_DIR" && exec env -u SNAP -u SNAP_USER_DATA -u ASSET_PREFIX -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER \
    SDL_AUDIODRIVER=dummy SDL_MOUSE_FOCUS_CLICKTHROUGH=1 "$@" wine "$program") >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
}
wine_window() {
  wait_for "window titled Orlvane" visible_window
  WINDOW_ID="$(cat "$WORK/wait.out")"
}

# ---- the first frame, beside the Linux build's on the same server
# Start-up times are printed for comparison, not checked: they are counted to the second of two
# identical screenshots, so they include one screenshot's time on a loaded machine.
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }
GAME="$LINUX_GAME"
start=$(date +%s%N)
start_game
find_window
wait_frame "$WINDOW_ID" "$WORK/linux.png"
echo "first frame of the Linux build after $(ms_since "$start") ms"
close_window "$WINDOW_ID"
wait_exit

start=$(date +%s%N)
start_wine_game "$EXE"
wine_window
win="$WINDOW_ID"
wait_frame "$win" "$WORK/windows.png"
echo "first frame under wine after $(ms_since "$start") ms"
[ "$(identify -format '%wx%h' "$WORK/windows.png")" = "$(identify -format '%wx%h' "$WORK/linux.png")" ] ||
  fail "the window is $(identify -format '%wx%h' "$WORK/windows.png"), the Linux build's $(identify -format '%wx%h' "$WORK/linux.png")"
# The mines lie at random, so the layout's parts are compared by what they must be (see the script).
/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/same_frame.py" "$WORK/linux.png" "$WORK/windows.png" "$ASSETS" ||
  { cp "$WORK"/{linux,windows}.png "${KEEP_SHOTS:-/tmp}/" 2>/dev/null || true
    fail "the first frame differs from the Linux build's"; }
passed "the first frame equals the Linux build's pixel for pixel, but for the mine layout's parts"

# ---- a left click opens cells
closed_cells() { screenshot "$win" "$WORK/shot.png"; board closed "$WORK/shot.png" "$ASSETS" 20 10 | cut -d' ' -f1; }
[ "$(closed_cells)" = 200 ] || fail "the fresh board does not show 200 closed cells"
area_open() {
  local closed
  closed="$(closed_cells)"
  echo "$closed closed cells"
  [ "$closed" -lt 199 ]
}
focus_window "$win"
click_at "$win" 1 $(cell_point 10 5)
wait_for "cells opened by a left click" area_open
passed "a left click opens cells"

# ---- the settings window's OK writes orlvane.ini at HOMEDRIVE+HOMEPATH with CR LF line ends
named_window() {
  local id
  id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)"
  [ -n "$id" ] && echo "$id"
}
no_window() { ! named_window "$1" >/dev/null; }
config_written() { [ -s "$CONFIG" ]; }
rm -f "$CONFIG"
focus_window "$win"
click_at "$win" 1 578 66
wait_for "window titled Game Settings" named_window "Game Settings"
dlg="$(cat "$WORK/wait.out")"
wait_frame "$dlg" "$WORK/dialog.png"
focus_window "$dlg"
click_at "$dlg" 1 298 529
wait_for "the settings window to close on OK" no_window "Game Settings"
wait_for "orlvane.ini in $WIN_HOME" config_written
[ "$(wc -l <"$CONFIG")" = 14 ] || fail "orlvane.ini has $(wc -l <"$CONFIG") lines, not 14"
[ "$(grep -c $'\r$' "$CONFIG")" = 14 ] || fail "not every line of orlvane.ini ends in CR LF: $(od -c "$CONFIG" | head -n 3)"
[ "$(head -n 1 "$CONFIG")" = $'hex = 0\r' ] && [ "$(sed -n 3p "$CONFIG")" = $'width = 20\r' ] ||
  fail "orlvane.ini does not hold the default settings: $(tr -d '\r' <"$CONFIG" | tr '\n' ' ')"
close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "closing the window exited with $EXIT_STATUS"
passed "OK in the settings window writes orlvane.ini in the Windows home folder with 14 CR LF lines"

# ---- "help" prints the option summary and exits 0
printf 'help = 1\r\n' >"$CONFIG"
start_wine_game "$EXE"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "help exited with $EXIT_STATUS"
grep -q "produce help message" "$WORK/stdout" || fail "help printed no option summary: $(head -c 300 "$WORK/stdout")"
grep -q "Width (12-48)" "$WORK/stdout" || fail "the summary lacks the width entry"
rm -f "$CONFIG"
passed "help = 1 prints the option summary and exits 0"

# ---- the installer: silent install, the installed game starts, the uninstaller removes it
installer="$(ls "$WIN_BUILD"/Orlvane-*-win64.exe 2>/dev/null | head -n 1)"
[ -n "$installer" ] || fail "no installer in $WIN_BUILD"
INSTALLED="$WINEPREFIX/drive_c/Program Files/Orlvane"
timeout 300 wine "$installer" /S >"$WORK/install.log" 2>&1 || fail "the installer failed: $(tail -n 5 "$WORK/install.log")"
timeout 120 wineserver -w || true
[ -f "$INSTALLED/orlvane.exe" ] || fail "no orlvane.exe in C:\\Program Files\\Orlvane: $(ls "$WINEPREFIX/drive_c/Program Files")"
[ -f "$INSTALLED/Uninstall.exe" ] || fail "no uninstaller was installed"
[ -f "$INSTALLED/README.txt" ] && [ -d "$INSTALLED/licenses" ] || fail "README.txt or the licences are missing"
shortcut="$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Orlvane/Orlvane.lnk' | head -n 1)"
[ -n "$shortcut" ] || fail "no Start-menu shortcut Orlvane"
# Only what Windows uses: the executable, the texts and the uninstaller.
unexpected="$(cd "$INSTALLED" && find . -type f ! -name orlvane.exe ! -name Uninstall.exe ! -name README.txt ! -path './licenses/*')"
[ -z "$unexpected" ] || fail "the installer put other files in place: $unexpected"
start_wine_game 'C:\Program Files\Orlvane\orlvane.exe'
wine_window
wait_frame "$WINDOW_ID" "$WORK/installed.png"
close_window "$WINDOW_ID"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the installed game exited with $EXIT_STATUS"
timeout 300 wine 'C:\Program Files\Orlvane\Uninstall.exe' /S >"$WORK/uninstall.log" 2>&1 || true
# The uninstaller runs from a copy of itself, which goes on after the first process has ended.
timeout 120 wineserver -w || true
uninstalled() { [ ! -e "$INSTALLED/orlvane.exe" ] && [ -z "$(find "$WINEPREFIX/drive_c" -name Orlvane.lnk)" ]; }
wait_for "the uninstaller to remove the game and its shortcut" uninstalled
passed "the installer installs silently, the installed game starts, the uninstaller removes it"

echo "windows: $PASSED passed, 0 failed"
