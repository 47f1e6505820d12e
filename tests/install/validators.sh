#!/usr/bin/env bash
# The desktop entry, the AppStream metainfo and the manual page pass their validators without a
# single warning, and they agree with each other, with the web site's files and with the program.
# Usage: validators.sh build-dir source-dir
set -euo pipefail
# A locale the machine lacks would make man warn about the locale instead of the page.
export LC_ALL=C.UTF-8

build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
id="games.orlvane.Orlvane"
desktop="$src/packaging/$id.desktop"
metainfo="$build/packaging/$id.metainfo.xml"
manpage="$src/packaging/orlvane.6"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Every validator prints nothing at all for a clean file; a warning is as much a failure as an error.
quiet() {  # description command...
  local what="$1"
  shift
  if ! "$@" >"$work/out" 2>&1 || [ -s "$work/out" ]; then
    cat "$work/out" >&2
    fail "$what"
  fi
}

quiet "desktop-file-validate on $desktop" desktop-file-validate "$desktop"
quiet "man --warnings on $manpage" sh -c 'man --warnings -l "$1" >/dev/null' sh "$manpage"
quiet "groff -ww on $manpage" groff -man -ww -z "$manpage"

# --strict fails on infos too. The one info let through: the validator's list of top-level domains
# lacks "games", so it cannot tell that games.orlvane reverses the site's name orlvane.games.
if ! appstreamcli validate --no-net --strict --override=cid-maybe-not-rdns=pedantic "$metainfo" >"$work/out" 2>&1; then
  cat "$work/out" >&2
  fail "appstreamcli validate on $metainfo"
else
  cat "$work/out"
fi

# One id ties the three together.
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's icon is not $id"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"

# The screenshots are docs/images pictures as the site serves them, with their true sizes.
mapfile -t shots < <(grep -o '<image type="source"[^<]*</image>' "$metainfo")
[ "${#shots[@]}" -gt 0 ] || fail "the metainfo names no screenshot"
for shot in "${shots[@]}"; do
  url="$(sed 's/.*>\(.*\)<\/image>/\1/' <<<"$shot")"
  file="$src/docs/${url#https://*/}"
  if [ "${url#https://}" = "$url" ] || [ ! -f "$file" ]; then
    fail "screenshot $url is not a file under docs/"
    continue
  fi
  want="$(sed 's/.*width="\([0-9]*\)" height="\([0-9]*\)".*/\1x\2/' <<<"$shot")"
  got="$(identify -format '%wx%h' "$file")"
  [ "$want" = "$got" ] || fail "screenshot $url is $got, the metainfo says $want"
done

# The manual page documents every option of the program's own summary, with its default and range.
mkdir -p "$work/home"
printf 'help = 1\n' >"$work/home/orlvane.ini"
if ! env -u SNAP -u SNAP_USER_DATA -u ASSET_PREFIX HOME="$work/home" "$build/orlvane" >"$work/summary" 2>&1; then
  cat "$work/summary" >&2
  fail "the option summary could not be printed"
fi
options=0
while read -r name default text; do
  options=$((options + 1))
  entry="$(grep -A1 "^\.BR $name \"" "$manpage" | head -n 1 || true)"
  if [ -z "$entry" ]; then
    fail "the manual page has no entry for the key $name"
    continue
  fi
  man_default="$(sed -n 's/.*default \([^)]*\)).*/\1/p' <<<"$entry" | sed 's/\\-/-/g')"
  [ "$man_default" = "$default" ] || fail "the manual page gives $name the default '$man_default', the program $default"
  if [[ "$text" =~ \(([0-9]+)-([0-9]+)\) ]]; then
    grep -qF "(${BASH_REMATCH[1]} to ${BASH_REMATCH[2]}," <<<"$entry" ||
      fail "the manual page lacks the range ${BASH_REMATCH[1]} to ${BASH_REMATCH[2]} of $name"
  fi
done < <(sed -n 's/^ *--\([a-z_]*\) arg (=\([^)]*\)) *\(.*\)$/\1 \2 \3/p' "$work/summary")
[ "$options" -ge 15 ] || fail "read $options options from the program's summary, expected 15"
grep -q '^\.BR help ' "$manpage" || fail "the manual page does not explain the help key"

# The manual page and the README give the same line that the game says without a sound device.
notice="$(grep -x 'No sound device .*' "$manpage" || true)"
if [ -z "$notice" ]; then
  fail "the manual page gives no line said without a sound device"
elif ! grep -qxF "    $notice" "$src/README.md"; then
  fail "the README does not give the manual page's line: $notice"
fi

# The player's Windows README names every key of the manual page's Keys section in its own, and the
# hint's keys as the manual page gives them.
/usr/bin/python3 - "$manpage" "$src/packaging/windows/README.txt" <<'PY' || fail "the Windows README's keys differ from the manual page's"
import re, sys
man, readme = (open(p, encoding="utf-8").read() for p in sys.argv[1:])
lines = man.split(".SS Keys", 1)[1].split("\n.SH", 1)[0].split("\n")
keys = []
for before, line in zip(lines, lines[1:]):
    if before == ".TP" and line.startswith(".B"):
        keys += [q or w for q, w in re.findall(r'"([^"]*)"|(\S+)', line.split(" ", 1)[1]) if (q or w).strip(", ")]
section = re.search(r"\nKeyboard\n-+\n(.*?)\n[^\n]+\n-+\n", readme, re.S)
table = section.group(1) if section else ""
missing = [k for k in keys if not re.search(r"(?<![\w+])" + re.escape(k) + r"(?![\w+])", table, re.I)]
print("manual page keys:", keys)
if not keys or missing or "Shift+H" not in keys or re.search(r"\bkey H\b", readme):
    print("missing from the README's Keyboard section:", missing, "or the hint named as the key H")
    sys.exit(1)
PY

[ "$failures" -eq 0 ] || exit 1
echo "validators: desktop entry, metainfo and manual page clean; $options keys documented"
