#!/usr/bin/env bash
# The Windows build, read and run under wine on a private X server, as a Windows player meets it:
# the .exe imports only system DLLs (none that Windows 7 lacks) and carries its icon, manifest and
# version information; the ZIP holds the program, the player's README, the licences and the
# tutorial with CR LF line ends; the .exe draws the same first frame as the Linux build, a left
# click opens cells, the settings window's OK writes orlvane.ini in the Windows home folder with CR
# LF line ends, the game that click started is recorded in orlvane-records.ini beside it when the
# window closes, "help" prints the option summary, --help points to the tutorial, and at LogPixels
# 192 a fresh start opens the window at twice its size at 96 dpi. Then, under a
# window manager: a settings file that Notepad saved as UTF-16 is read, and ";" starts a comment;
# home folders named with letters beyond ASCII (José, a CJK name, an emoji) are read and written; a
# failed save names the system's reason in words, and a folder that takes no new file is saved in
# place; the installer installs silently with its Add/Remove Programs entry; the Start-menu
# shortcut starts the game on a machine without a sound device, which says so and plays on; a
# second install upgrades the first, keeping the player's files; neither the installer nor the
# uninstaller touches an install whose game runs; and the uninstaller takes away everything it
# wrote but the player's settings and records. Wine itself writes nothing outside its prefix.
# Usage: wine.sh WINDOWS_BUILD_DIR LINUX_GAME SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/wm.sh"
start_x_server
WIN_BUILD="$(cd "$1" && pwd)"
LINUX_GAME="$2"
ASSETS="$3/assets"
EXE="$WIN_BUILD/orlvane.exe"
[ -f "$EXE" ] || fail "no $EXE: run tools/windows.sh first"
[ -x "$LINUX_GAME" ] || fail "no Linux game at $LINUX_GAME"
PASSED=0
passed() { PASSED=$((PASSED + 1)); echo "ok (${SECONDS} s): $*"; }

# A wine prefix of the test's own, silent, without the Mono and Gecko installers and without wine's
# menu builder, which would copy every shortcut into the desktop's menus and icons of whoever runs
# the test, pointing at a prefix that is gone the next minute. The Unix home is the test's own as
# well, so that anything wine writes there would show (it is checked at the end). Wine's own
# processes are ended before the X server goes.
# The server is kept running from the start: what the test writes into the session's registry
# (the home folder) then lasts until the end. Names beyond ASCII pass through wine as UTF-8.
export WINEPREFIX="$WORK/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" LC_ALL=C.UTF-8
export HOME="$WORK/unix-home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME"
IMMUTABLE=""
wine_cleanup() {
  [ -z "$IMMUTABLE" ] || chattr -i "$IMMUTABLE" 2>/dev/null || true
  timeout 30 wineserver -k 2>/dev/null || true
}
on_exit wine_cleanup  # before the X server goes
mkdir -p "$WINEPREFIX"
wineserver -p || fail "wineserver does not start"
timeout 300 wineboot -i >"$WORK/wineboot.log" 2>&1 || { cat "$WORK/wineboot.log" >&2; fail "wineboot could not make a prefix"; }
# No sound device, whatever the machine has: wine offers the game none (the game's runs ask for
# SDL's silent driver, but for the run from the Start menu, which meets the missing device).
timeout 60 wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f >/dev/null 2>&1 ||
  fail "cannot turn off wine's audio drivers"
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
# Windows 7 has no shcore.dll: SetProcessDpiAwareness is looked up at run time instead.
! grep -qix 'shcore.dll' <<<"$imports" || fail "orlvane.exe imports shcore.dll, which Windows 7 lacks"
passed "orlvane.exe imports only Windows system DLLs, none that Windows 7 lacks"

# ---- the application manifest: run as the player, per-monitor DPI aware, Common Controls 6
/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/pe_resource.py" "$EXE" 24 1 >"$WORK/manifest.xml" ||
  fail "orlvane.exe has no application manifest (resource 1 of type 24)"
/usr/bin/python3 - "$WORK/manifest.xml" <<'PY' || fail "the manifest lacks an entry: $(cat "$WORK/manifest.xml")"
import sys
from xml.etree import ElementTree
root = ElementTree.parse(sys.argv[1]).getroot()
def text(tag):
    return [e.text.strip() for e in root.iter() if e.tag.endswith("}" + tag) and e.text]
def attr(tag, name):
    return [e.get(name) for e in root.iter() if e.tag.endswith("}" + tag)]
checks = {
    "dpiAwareness PerMonitorV2": any(t.split(",")[0].strip() == "PerMonitorV2" for t in text("dpiAwareness")),
    "dpiAware true/pm": "true/pm" in text("dpiAware"),
    "asInvoker": "asInvoker" in attr("requestedExecutionLevel", "level"),
    "Common Controls 6": any(n == "Microsoft.Windows.Common-Controls" for n in attr("assemblyIdentity", "name"))
                         and "6.0.0.0" in attr("assemblyIdentity", "version"),
    # Windows 7, 8, 8.1 and 10/11
    "supportedOS 7 to 11": {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                            "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}
                           <= set(attr("supportedOS", "Id")),
}
missing = [k for k, ok in checks.items() if not ok]
print("manifest entries missing:", missing)
sys.exit(1 if missing else 0)
PY
passed "orlvane.exe embeds its manifest: asInvoker, PerMonitorV2, Windows 7 to 11, Common Controls 6"

# ---- the icon resource (every picture of orlvane.ico) and the version information
/usr/bin/python3 - "$EXE" "$3/packaging/icons/orlvane.ico" <<'PY' || fail "orlvane.exe lacks its icon or version information"
import struct, sys
exe, ico = (open(p, "rb").read() for p in sys.argv[1:])
count = struct.unpack_from("<H", ico, 4)[0]
pictures = [struct.unpack_from("<II", ico, 6 + 16 * i + 8) for i in range(count)]
missing = [i for i, (size, at) in enumerate(pictures) if ico[at:at + size] not in exe]
version = all(k.encode("utf-16-le") in exe for k in ("ProductVersion", "Orlvane", "LegalCopyright",
                                                       "Copyright (c) 2026 The Orlvane developers"))
print("icon pictures missing:", missing, "version information:", version)
sys.exit(1 if missing or not version else 0)
PY
passed "orlvane.exe carries the game's icon and version information"

# ---- the ZIP: the program, the player's README, the licences and the tutorial, with CR LF ends
/usr/bin/python3 - "$(ls "$WIN_BUILD"/Orlvane-*-win64.zip | head -n 1)" <<'PY' || fail "the ZIP is not as it should be"
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
base = {n.split("/", 1)[1]: n for n in z.namelist() if "/" in n and not n.endswith("/")}
need = ["orlvane.exe", "README.txt", "LICENSE.txt", "licenses/NOTICE.txt", "tutorial.html", "images/fresh.png"]
missing = [n for n in need if n not in base]
texts = [n for n in base if n.endswith(".txt") or n.endswith(".html")]
bare_lf = [n for n in texts if n.endswith(".txt") and b"\n" in z.read(base[n]).replace(b"\r\n", b"")]
licences = [n for n in base if n.startswith("licenses/")]
readme = z.read(base["README.txt"]).decode() if "README.txt" in base else ""
licence = z.read(base["LICENSE.txt"]).decode() if "LICENSE.txt" in base else ""
# The player's README: where the settings are, the tutorial, uninstalling; nothing for developers.
player = all(w in readme for w in ("orlvane.ini", "%HOMEDRIVE%%HOMEPATH%", "tutorial.html", "Uninstall"))
developer = [w for w in ("apt-get", "man orlvane", "cmake", "Debian") if w in readme]
# Every picture the tutorial shows is there.
import re
pictures = re.findall(r'src="([^"]+)"', z.read(base["tutorial.html"]).decode()) if "tutorial.html" in base else []
no_picture = [p for p in pictures if p not in base]
print("ZIP:", sorted(base))
if missing or bare_lf or len(licences) < 8 or not player or developer or no_picture or "MIT License" not in licence:
    print("missing", missing, "LF-only", bare_lf, "licences", licences, "player README", player,
          "developer words", developer, "pictures missing", no_picture, "MIT licence", "MIT License" in licence)
    sys.exit(1)
PY
passed "the ZIP holds orlvane.exe, the player's README, LICENSE.txt, the licences and the tutorial, with CR LF line ends"

start_wine_game() {  # program [argument...]
  GAME_ARGS=()
  (cd "$RUN_DIR" && exec env -u SNAP -u SNAP_USER_DATA -u ASSET_PREFIX -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER \
    SDL_AUDIODRIVER=dummy SDL_MOUSE_FOCUS_CLICKTHROUGH=1 wine "$@") >"$WORK/stdout" 2>"$WORK/stderr" &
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
# The Windows build draws with Direct3D, an accelerated renderer (on OpenGL under wine); the Linux
# build does so on a machine with a GPU. Under Xvfb it would choose the software renderer, whose
# halved captions may differ by rounding: it is told to draw with OpenGL, as on such a machine.
start_game SDL_RENDER_DRIVER=opengl
find_window
wait_frame "$WINDOW_ID" "$WORK/linux.png"
echo "first frame of the Linux build after $(ms_since "$start") ms"
close_window "$WINDOW_ID"
wait_exit

# A folder where the settings file should be: the game says so in Windows' words and starts on the
# defaults.
mkdir -p "$CONFIG"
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
grep -qF "orlvane.ini: is a folder, not a file; using the defaults" "$WORK/stderr" ||
  fail "a folder named orlvane.ini was not reported in Windows' words: $(cat "$WORK/stderr")"
rmdir "$CONFIG"
passed "a folder named orlvane.ini is reported as 'is a folder, not a file'"

# ---- a left click opens cells
closed_cells() { screenshot "$win" "$WORK/shot.png"; board closed "$WORK/shot.png" "$ASSETS" 20 10 | cut -d' ' -f1; }
[ "$(closed_cells)" = 200 ] || fail "the fresh board does not show 200 closed cells"
area_open() {
  local closed
  closed="$(closed_cells)"
  echo "$closed closed cells"
  [ "$closed" -lt 199 ]
}
RECORDS="$WIN_HOME/orlvane-records.ini"
rm -f "$RECORDS"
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
click_at "$dlg" 1 298 558
wait_for "the settings window to close on OK" no_window "Game Settings"
wait_for "orlvane.ini in $WIN_HOME" config_written
[ "$(wc -l <"$CONFIG")" = 17 ] || fail "orlvane.ini has $(wc -l <"$CONFIG") lines, not 17"
[ "$(grep -c $'\r$' "$CONFIG")" = 17 ] || fail "not every line of orlvane.ini ends in CR LF: $(od -c "$CONFIG" | head -n 3)"
[ "$(head -n 1 "$CONFIG")" = $'hex = 0\r' ] && [ "$(sed -n 3p "$CONFIG")" = $'width = 20\r' ] ||
  fail "orlvane.ini does not hold the default settings: $(tr -d '\r' <"$CONFIG" | tr '\n' ' ')"
close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "closing the window exited with $EXIT_STATUS"
passed "OK in the settings window writes orlvane.ini in the Windows home folder with 16 CR LF lines"

# ---- the game the click started, cut short by closing the window, is recorded beside orlvane.ini
[ -s "$RECORDS" ] || fail "no orlvane-records.ini in $WIN_HOME after a started game was closed"
for line in "played = 1" "won = 0" "streak = 0"; do
  tr -d '\r' <"$RECORDS" | grep -qx "$line" || fail "orlvane-records.ini lacks '$line': $(tr -d '\r' <"$RECORDS" | tr '\n' ' ')"
done
tr -d '\r' <"$RECORDS" | grep -q '^\[square 20x10 mines=' || fail "orlvane-records.ini has no section for the 20 x 10 board"
[ "$(grep -c $'\r$' "$RECORDS")" = "$(wc -l <"$RECORDS")" ] || fail "not every line of orlvane-records.ini ends in CR LF"
passed "a started game closed unfinished is in orlvane-records.ini beside orlvane.ini, played and lost"

# ---- "help" prints the option summary and exits 0
printf 'help = 1\r\n' >"$CONFIG"
start_wine_game "$EXE"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "help exited with $EXIT_STATUS"
grep -q "produce help message" "$WORK/stdout" || fail "help printed no option summary: $(head -c 300 "$WORK/stdout")"
grep -q "Width (12-48)" "$WORK/stdout" || fail "the summary lacks the width entry"
rm -f "$CONFIG"
passed "help = 1 prints the option summary and exits 0"

# ---- --help points a Windows player to the tutorial, not to a manual page
start_wine_game "$EXE" --help
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "--help exited with $EXIT_STATUS"
grep -q "tutorial.html" "$WORK/stdout" && ! grep -q "man orlvane" "$WORK/stdout" ||
  fail "--help does not point to tutorial.html: $(cat "$WORK/stdout")"
passed "--help points to tutorial.html"

# ---- the monitor's scale: at LogPixels 192 (200 %) a fresh start shows the 20 x 10 board at twice
# the size it has at 96 dpi (the first frame above), the step 4; LogPixels is read as a program starts
set_log_pixels() {  # dpi
  timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
    fail "cannot set LogPixels to $1"
}
set_log_pixels 192
start_wine_game "$EXE"
wine_window
read -r w h < <(window_size "$WINDOW_ID")
read -r w96 h96 < <(identify -format '%w %h\n' "$WORK/windows.png")
[ "$w $h" = "$((2 * w96)) $((2 * h96))" ] || fail "at LogPixels 192 the window is ${w}x${h}, not twice ${w96}x${h96}"
# The background grey beside the board panel, logical (5, 50), at four window pixels a logical one.
grey_at_4x() { [ "$(pixel "$1" 20 200)" = 192,192,192 ]; }
wait_frame "$WINDOW_ID" "$WORK/dpi192.png" grey_at_4x
close_window "$WINDOW_ID"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "closing the window at LogPixels 192 exited with $EXIT_STATUS"
set_log_pixels 96
rm -f "$CONFIG"
passed "at LogPixels 192 the window opens at twice its size at 96 dpi"

# From here on a window manager runs, as on a player's desktop.
start_wm

# Opens the settings window of a 20-cell-wide board and presses OK.
settings_ok() {  # main-window-id
  focus_window "$1"
  click_at "$1" 1 "${GEAR[@]}"
  wait_for "window titled Game Settings" named_window "Game Settings"
  local dlg
  dlg="$(cat "$WORK/wait.out")"
  wait_frame "$dlg" "$WORK/dialog.png"
  focus_window "$dlg"
  click_at "$dlg" 1 "${OK[@]}"
  wait_for "the settings window to close on OK" no_window "Game Settings"
}
# "W H" of the window the game shows for a board of 20 columns and `rows` rows, at double scale.
window_for_rows() { echo "$(((16 * 20 + 40) * 2)) $(((16 * $1 + 83) * 2))"; }
sixteen_crlf_lines() {  # file
  [ "$(wc -l <"$1")" = 17 ] && [ "$(grep -c $'\r$' "$1")" = 17 ]
}

# ---- home folders named with letters beyond ASCII: the settings are read there and written back;
# the first two hold files that Notepad saved as "Unicode" and "Unicode big endian" (UTF-16 with a
# byte-order mark)
# Wine names the home folder after the Unix user; the session's registry says where it is.
set_home() {  # user folder name
  timeout 60 wine reg add 'HKCU\Volatile Environment' /v HOMEPATH /d "\\users\\$1" /f >/dev/null 2>&1 &&
    timeout 60 wine reg add 'HKCU\Volatile Environment' /v USERPROFILE /d "C:\\users\\$1" /f >/dev/null 2>&1 ||
    fail "cannot set the home folder to C:\\users\\$1"
}
# Every name is started and read; the last, whose emoji takes two UTF-16 units, is saved back too.
for name in 'José' '山田太郎' 'Ana😀'; do
  home="$WINEPREFIX/drive_c/users/$name"
  mkdir -p "$home"
  case "$name" in
    José) { printf '\xff\xfe'; printf '# Jos\u00e9\r\nheight = 11\r\n' | iconv -f UTF-8 -t UTF-16LE; } >"$home/orlvane.ini" ;;
    山田太郎) { printf '\xfe\xff'; printf 'height = 11\r\n' | iconv -f UTF-8 -t UTF-16BE; } >"$home/orlvane.ini" ;;
    # A line that begins with ";" is a comment, as in every INI file on Windows.
    *) printf '; written by hand\r\nheight = 11\r\n' >"$home/orlvane.ini" ;;
  esac
  set_home "$name"
  start_wine_game "$EXE"
  wine_window
  win="$WINDOW_ID"
  [ "$(window_size "$win")" = "$(window_for_rows 11)" ] ||
    fail "C:\\users\\$name\\orlvane.ini was not read: the window is $(window_size "$win"); $(cat "$WORK/stderr")"
  [ ! -s "$WORK/stderr" ] || fail "reading C:\\users\\$name\\orlvane.ini reported: $(cat "$WORK/stderr")"
  if [ "$name" = 'Ana😀' ]; then
    wait_frame "$win" "$WORK/home.png"
    settings_ok "$win"
    home_saved() { sixteen_crlf_lines "$home/orlvane.ini"; }
    wait_for "orlvane.ini written in C:\\users\\$name" home_saved
    grep -qx $'height = 11\r' "$home/orlvane.ini" || fail "the file written for $name is $(cat "$home/orlvane.ini")"
    [ -z "$(find "$home" -name '*.tmp')" ] || fail "a temporary file was left in C:\\users\\$name"
  fi
  close_window "$win"
  wait_exit
  [ "$EXIT_STATUS" = 0 ] || fail "the game of $name exited with $EXIT_STATUS"
done
set_home "$WIN_USER"
passed "home folders named José, 山田太郎 and Ana😀 hold the settings the game reads (UTF-16 LE and BE files and a ';' comment among them), and Ana😀's the ones it saves"

# ---- a save that fails names the reason in the system's words; a folder that takes no new file
# is saved in place, the old file never emptied
another_window() {  # the window titled Orlvane that is not $1
  local id
  for id in $(xdotool search --onlyvisible --name '^Orlvane$' 2>/dev/null); do
    [ "$id" != "$1" ] && echo "$id" && return 0
  done
  return 1
}
printf 'height = 10\r\n' >"$CONFIG"
chmod a-w "$CONFIG"  # wine shows the file as read-only
start_wine_game "$EXE"
wine_window
win="$WINDOW_ID"
wait_frame "$win" "$WORK/main.png"
settings_ok "$win"
wait_for "the message box of the failed save" another_window "$win"
box="$(cat "$WORK/wait.out")"
wait_frame "$box" "$WORK/save_failed.png"
cp "$WORK/save_failed.png" "${KEEP_SHOTS:-$WORK}/" 2>/dev/null || true
reason="$(grep -A1 '^Failed to open file ' "$WORK/stderr" | sed -n 2p | tr -d '\r')"
# Words, then the number: "Access is denied (error 5)", never "system error 5".
[[ "$reason" =~ ^[A-Z][^0-9]*[a-z]\ \(error\ 5\)$ ]] || fail "the failed save's reason is '$reason'"
focus_window "$box"
# A real key press, as the player's. With a key sent to the window alone (xdotool key --window),
# the next message box, in another program, closed itself at once in one run of three: wine seems
# to keep the sent Return as held.
xdotool key Return
box_gone() { ! another_window "$win" >/dev/null; }
wait_for "the message box to close" box_gone
passed "a failed save says why in the system's words: $reason"

chmod u+w "$CONFIG"
# Longer than the new text, and with no line the reader rejects (which would call for a copy).
printf '# kept by hand\r\n#%0300d\r\nheight = 10\r\n' 0 >"$CONFIG"
inode="$(stat -c %i "$CONFIG")"
if chattr +i "$WIN_HOME" 2>/dev/null; then
  IMMUTABLE="$WIN_HOME"
  settings_ok "$win"
  wait_for "orlvane.ini rewritten in place" sixteen_crlf_lines "$CONFIG"
  chattr -i "$WIN_HOME"
  IMMUTABLE=""
  [ "$(stat -c %i "$CONFIG")" = "$inode" ] || fail "orlvane.ini was replaced, not rewritten in place"
  grep -qx $'height = 10\r' "$CONFIG" || fail "the file rewritten in place holds $(cat "$CONFIG")"
  passed "in a folder that takes no new file, orlvane.ini is rewritten in place"
else
  echo "skipped: the in-place save (chattr +i is not possible on $(df -T "$WIN_HOME" | awk 'NR==2 {print $2}'))"
fi
close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the game exited with $EXIT_STATUS"
rm -f "$CONFIG"

# ---- the installer: silent install, its Add/Remove Programs entry, the Start-menu shortcut starts
# the game, and the uninstaller takes away everything it wrote
installer="$(ls "$WIN_BUILD"/Orlvane-*-win64.exe 2>/dev/null | head -n 1)"
[ -n "$installer" ] || fail "no installer in $WIN_BUILD"
INSTALLED="$WINEPREFIX/drive_c/Program Files/Orlvane"
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orlvane'
printf 'height = 12\r\n' >"$CONFIG"
# The installer's own version information and its DPI-aware manifest.
/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/pe_resource.py" "$installer" 24 1 >"$WORK/installer-manifest.xml" &&
  grep -q '<dpiAware[^>]*>true</dpiAware>' "$WORK/installer-manifest.xml" ||
  fail "the installer is not DPI aware: $(cat "$WORK/installer-manifest.xml")"
/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/pe_resource.py" "$installer" 16 1 | tr -d '\0' >"$WORK/installer-version.txt" ||
  fail "the installer has no version information"
version="$(basename "$installer" | sed 's/^Orlvane-\(.*\)-win64\.exe$/\1/')"
for entry in 'ProductNameOrlvane' "ProductVersion$version" "LegalCopyright$(grep -m1 '^Copyright ' "$3/LICENSE")"; do
  grep -aqF "$entry" "$WORK/installer-version.txt" || fail "the installer's version information lacks $entry"
done
timeout 300 wine "$installer" /S >"$WORK/install.log" 2>&1 || fail "the installer failed: $(tail -n 5 "$WORK/install.log")"
installed() { [ -f "$INSTALLED/orlvane.exe" ] && [ -f "$INSTALLED/Uninstall.exe" ]; }
wait_for "orlvane.exe and Uninstall.exe in C:\\Program Files\\Orlvane" installed
for f in README.txt LICENSE.txt licenses/NOTICE.txt tutorial.html images/fresh.png; do
  [ -f "$INSTALLED/$f" ] || fail "the installer did not install $f"
done
# Only what Windows uses: the executable, the texts, the tutorial and the uninstaller.
unexpected="$(cd "$INSTALLED" && find . -type f ! -name orlvane.exe ! -name Uninstall.exe ! -name README.txt \
  ! -name LICENSE.txt ! -name tutorial.html ! -path './licenses/*' ! -path './images/*')"
[ -z "$unexpected" ] || fail "the installer put other files in place: $unexpected"
timeout 60 wine reg query "$UNINSTALL_KEY" >"$WORK/uninstall_key.txt" 2>&1 || fail "no Add/Remove Programs entry"
reg_value() {  # name type: the value's data
  tr -d '\r' <"$WORK/uninstall_key.txt" | awk -v n="$1" -v t="$2" '$1 == n && $2 == t { $1 = $2 = ""; sub(/^ +/, ""); print }'
}
[ "$(reg_value NoModify REG_DWORD)" = 0x1 ] && [ "$(reg_value NoRepair REG_DWORD)" = 0x1 ] ||
  fail "NoModify and NoRepair are not DWORD 1: $(cat "$WORK/uninstall_key.txt")"
size="$(reg_value EstimatedSize REG_DWORD)"
kb="$(du -sk --apparent-size "$INSTALLED" | cut -f1)"
[ -n "$size" ] && [ $((size)) -gt $((kb / 2)) ] && [ $((size)) -lt $((kb * 2)) ] ||
  fail "EstimatedSize is '$size', the folder holds $kb KB"
[ "$(reg_value InstallLocation REG_SZ)" = 'C:\Program Files\Orlvane' ] ||
  fail "InstallLocation is '$(reg_value InstallLocation REG_SZ)'"
passed "the DPI-aware installer, with its version information, installs silently, with EstimatedSize ($((size)) KB), InstallLocation, NoModify and NoRepair"

shortcut="$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Orlvane/Orlvane.lnk' | head -n 1)"
[ -n "$shortcut" ] || fail "no Start-menu shortcut Orlvane"
# Started as the Start menu starts it: through the shortcut, which must lead to the installed game.
# "start" returns once it has handed the shortcut to the shell, so the game is followed by its
# window and its process. Wine offers no sound device, and SDL's silent driver is not asked for: the
# game starts all the same, and, with no console to say it on, says so in a box over its window.
installed_game() { pgrep -f 'Program Files.Orlvane.orlvane\.exe' >/dev/null; }
# The game's window is the one of the board's size: its message box has the same title.
game_window() {  # "W H"
  local id
  for id in $(xdotool search --onlyvisible --name '^Orlvane$' 2>/dev/null); do
    [ "$(window_size "$id")" = "$1" ] && echo "$id" && return 0
  done
  return 1
}
(cd "$RUN_DIR" && env -u SNAP -u SNAP_USER_DATA -u ASSET_PREFIX -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER \
  -u SDL_AUDIODRIVER timeout 60 wine start /unix "$shortcut") >"$WORK/stdout" 2>"$WORK/stderr" ||
  fail "wine start could not start the shortcut: $(cat "$WORK/stdout" "$WORK/stderr")"
wait_for "the game started by the shortcut" installed_game
wait_for "the window of the game started by the shortcut, 20 x 12 as orlvane.ini says" game_window "$(window_for_rows 12)"
win="$(cat "$WORK/wait.out")"
# What a failed wait shows: every window of the game, and what "start" printed.
no_sound_box() {
  another_window "$win" && return 0
  echo "windows named Orlvane: $(for id in $(xdotool search --name '^Orlvane$' 2>/dev/null); do
    echo -n "$id ($(window_size "$id")) "; done); start said: $(cat "$WORK/stdout" "$WORK/stderr" | tr '\n' ' ')"
  return 1
}
wait_for "the message box saying that there is no sound device" no_sound_box
box="$(cat "$WORK/wait.out")"
wait_frame "$box" "$WORK/no_sound.png"
cp "$WORK/no_sound.png" "${KEEP_SHOTS:-$WORK}/" 2>/dev/null || true
focus_window "$box"
xdotool key Return
wait_for "the message box to close" box_gone
wait_frame "$win" "$WORK/installed.png"
# It plays: a click opens cells.
closed_of_twelve_rows() {
  local n
  screenshot "$win" "$WORK/shot.png"
  n="$(board closed "$WORK/shot.png" "$ASSETS" 20 12 | cut -d' ' -f1)"
  echo "$n closed cells"
  [ "$n" -lt 240 ]
}
focus_window "$win"
click_at "$win" 1 $(cell_point 10 5)
wait_for "cells opened by a click in the game without sound" closed_of_twelve_rows
close_window "$win"
shortcut_game_gone() { ! installed_game; }
wait_for "the game started by the shortcut to exit" shortcut_game_gone
passed "the Start-menu shortcut starts the installed game without a sound device: a box says so, and the game plays on"

# ---- installed again, over itself: an upgrade. The old version's files are replaced, the player's
# settings, records and desktop shortcut stay, and Add/Remove Programs lists one Orlvane of the new
# version. (The install stands for an older one: another orlvane.exe, another version number.)
PUBLIC_DESKTOP="$WINEPREFIX/drive_c/users/Public/Desktop"
mkdir -p "$PUBLIC_DESKTOP"
cp "$shortcut" "$PUBLIC_DESKTOP/Orlvane.lnk"
cp "$INSTALLED/orlvane.exe" "$WORK/installed.exe"
printf 'an older orlvane.exe\r\n' >"$INSTALLED/orlvane.exe"
set_version() { timeout 60 wine reg add "$UNINSTALL_KEY" /v DisplayVersion /d "$1" /f >/dev/null 2>&1 || fail "cannot set DisplayVersion"; }
shown_version() { timeout 60 wine reg query "$UNINSTALL_KEY" /v DisplayVersion 2>/dev/null | tr -d '\r' | awk '$1 == "DisplayVersion" {print $3}'; }
set_version 0.0
[ -s "$RECORDS" ] || fail "no orlvane-records.ini to keep"
players_files="$(md5sum "$CONFIG" "$RECORDS")"
status=0
timeout 300 wine "$installer" /S >"$WORK/upgrade.log" 2>&1 || status=$?
[ "$status" = 0 ] || fail "installing over the install exited with $status: $(tail -n 5 "$WORK/upgrade.log")"
cmp -s "$INSTALLED/orlvane.exe" "$WORK/installed.exe" || fail "the upgrade did not replace orlvane.exe"
uninstall_entries() {
  local view
  for view in 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
    'HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall'; do
    timeout 60 wine reg query "$view" /s 2>/dev/null || true
  done | tr -d '\r' | grep -c 'DisplayName *REG_SZ *Orlvane$' || true
}
[ "$(uninstall_entries)" = 1 ] || fail "Add/Remove Programs lists $(uninstall_entries) entries named Orlvane after the upgrade"
[ "$(shown_version)" = "$version" ] || fail "the entry shows version '$(shown_version)' after the upgrade, not $version"
installed || fail "the upgrade left no orlvane.exe or Uninstall.exe"
[ -f "$shortcut" ] || fail "the upgrade left no Start-menu shortcut"
[ -f "$PUBLIC_DESKTOP/Orlvane.lnk" ] || fail "the upgrade took the player's desktop shortcut"
[ "$(md5sum "$CONFIG" "$RECORDS")" = "$players_files" ] || fail "the upgrade changed the player's orlvane.ini or orlvane-records.ini"
passed "installed again silently, the installer upgrades: status 0, orlvane.exe replaced, one entry of version $version, the player's files and desktop shortcut kept"

# ---- with the game running, neither the installer nor the uninstaller changes anything: Windows
# could not replace or delete the running orlvane.exe. Silent, they stop with a non-zero status (the
# uninstaller run in place, "_?=", so that its own status is the one seen; started the usual way it
# hands over to a copy of itself and ends at once).
start_wine_game 'C:\Program Files\Orlvane\orlvane.exe'
wait_for "the window of the installed game" game_window "$(window_for_rows 12)"
win="$(cat "$WORK/wait.out")"
set_version 0.0
status=0
timeout 300 wine "$installer" /S >"$WORK/install_running.log" 2>&1 || status=$?
[ "$status" != 0 ] || fail "the installer went on while the game ran"
[ "$(shown_version)" = 0.0 ] || fail "the installer that stopped still wrote the entry"
install_status="$status"
# "_?=" must reach the uninstaller unquoted, as the rest of its command line; wine would quote an
# argument with a space, so a batch file gives the line as it is.
printf '@"C:\\Program Files\\Orlvane\\Uninstall.exe" /S _?=C:\\Program Files\\Orlvane\r\n@exit /b %%ERRORLEVEL%%\r\n' \
  >"$WINEPREFIX/drive_c/uninstall_in_place.cmd"
status=0
timeout 300 wine cmd /c 'C:\uninstall_in_place.cmd' >"$WORK/uninstall_running.log" 2>&1 || status=$?
[ "$status" != 0 ] || fail "the uninstaller went on while the game ran"
uninstall_status="$status"
# The usual way, as Add/Remove Programs runs it: its copy stops as well.
timeout 300 wine 'C:\Program Files\Orlvane\Uninstall.exe' /S >>"$WORK/uninstall_running.log" 2>&1 || true
uninstaller_copy_gone() { ! pgrep -f '~nsu' >/dev/null; }
wait_for "the uninstaller's copy of itself to end" uninstaller_copy_gone
everything_installed() {
  installed && [ -f "$INSTALLED/README.txt" ] && [ -f "$shortcut" ] && [ -f "$PUBLIC_DESKTOP/Orlvane.lnk" ] &&
    timeout 60 wine reg query "$UNINSTALL_KEY" >/dev/null 2>&1
}
everything_installed || fail "with the game running, the installer or the uninstaller removed something"
cmp -s "$INSTALLED/orlvane.exe" "$WORK/installed.exe" || fail "with the game running, orlvane.exe changed"
close_window "$win"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the installed game exited with $EXIT_STATUS"
passed "with the game running, the installer (status $install_status) and the uninstaller (status $uninstall_status) change nothing"

timeout 300 wine 'C:\Program Files\Orlvane\Uninstall.exe' /S >"$WORK/uninstall.log" 2>&1 || true
# The uninstaller runs from a copy of itself, which goes on after the first process has ended.
uninstalled() {
  [ ! -e "$INSTALLED" ] && [ -z "$(find "$WINEPREFIX/drive_c" -name Orlvane.lnk)" ] &&
    ! timeout 60 wine reg query "$UNINSTALL_KEY" >/dev/null 2>&1
}
wait_for "the uninstaller to remove the game, its folder, its shortcuts and its entry" uninstalled
! timeout 60 wine reg query 'HKLM\Software\Orlvane developers' >/dev/null 2>&1 ||
  fail "the uninstaller left HKLM\\Software\\Orlvane developers"
[ "$(md5sum "$CONFIG" "$RECORDS")" = "$players_files" ] || fail "the uninstaller took or changed the player's orlvane.ini or orlvane-records.ini"
passed "once the game has closed, the uninstaller removes the game, its shortcuts and its registry keys, and keeps orlvane.ini and orlvane-records.ini"

# ---- wine wrote no menu entry, icon or file association into the (test's own) Unix home
outside="$(find "$HOME" -type f 2>/dev/null | grep -E '/\.local/share/(applications|icons|desktop-directories|mime)/|/\.config/menus/' || true)"
[ -z "$outside" ] || fail "wine's menu builder wrote into the Unix home: $outside"
passed "wine wrote no menu entry or icon outside its prefix"

echo "windows: $PASSED passed, 0 failed"
