#!/usr/bin/env bash
# Builds the Debian package the way a player would (a Release build, then cpack -G DEB), has lintian
# judge it, and checks the Debian layout: the game in /usr/games, the compressed manual page and
# changelog, the copyright file, the tutorial, the hardened and fully stripped binary, the
# dependencies. A sanitized build must refuse to be packaged.
# Usage: deb.sh build-dir source-dir
set -euo pipefail
export LC_ALL=C.UTF-8

build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
# Kept between runs, so that a rerun only rebuilds what changed. ORLVANE_RELEASE_BUILD names a
# Release build made with the options below (tools/test.sh's), which is then packaged as it is
# instead of compiling the game once more.
pkg_build="${ORLVANE_RELEASE_BUILD:-$build/deb-package}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
die() {
  echo "FAIL: $*" >&2
  exit 1
}

# A judge that is missing is a failure, never a skipped check: tools/deps.sh test installs it.
command -v lintian >/dev/null || die "lintian is not installed (bash tools/deps.sh test installs it)"

# The build under test refuses when it is sanitized, and says why.
if grep -qx 'ORLVANE_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  if (cd "$build" && cpack -G DEB -B "$work/refused") >"$work/refused.log" 2>&1; then
    fail "cpack packaged a build configured with ORLVANE_SANITIZE"
  elif ! grep -q 'ORLVANE_SANITIZE on; package a build configured without it' "$work/refused.log"; then
    cat "$work/refused.log" >&2
    fail "cpack refused the sanitized build without saying why"
  fi
fi

cmake -S "$src" -B "$pkg_build" -DCMAKE_BUILD_TYPE=Release -DORLVANE_STRICT=ON -DORLVANE_SANITIZE=OFF \
  -DORLVANE_TESTS=OFF -DORLVANE_BENCH=OFF >"$work/configure.log" 2>&1 || {
  cat "$work/configure.log" >&2
  die "configuring the package build failed"
}
cmake --build "$pkg_build" -j"$(nproc)" >"$work/build.log" 2>&1 || {
  tail -n 40 "$work/build.log" >&2
  die "building the package build failed"
}
rm -f "$pkg_build"/orlvane_*.deb
(cd "$pkg_build" && cpack -G DEB) >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  die "cpack -G DEB failed"
}
debs=("$pkg_build"/orlvane_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || die "cpack wrote no single orlvane_*.deb: ${debs[*]}"
deb="${debs[0]}"

# Every tag lintian still shows is a failure: errors and warnings must be fixed, and the infos and
# pedantic tags that stay are overridden in the package, each with its reason beside it.
lintian --display-info --display-experimental --pedantic --fail-on none "$deb" >"$work/lintian" 2>"$work/lintian.err" ||
  die "lintian could not run: $(cat "$work/lintian.err")"
if grep -q '^[EW]: ' "$work/lintian"; then
  fail "lintian reports errors or warnings"
fi
if grep -q '^[IPX]: ' "$work/lintian"; then
  fail "lintian reports tags that are neither fixed nor overridden"
fi
[ -s "$work/lintian" ] && cat "$work/lintian" >&2

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
dpkg-deb -x "$deb" "$work/root"
want=(
  /usr/games/orlvane
  /usr/share/man/man6/orlvane.6.gz
  /usr/share/doc/orlvane/copyright
  /usr/share/doc/orlvane/changelog.Debian.gz
  /usr/share/doc/orlvane/tutorial.html
  /usr/share/applications/games.orlvane.Orlvane.desktop
  /usr/share/metainfo/games.orlvane.Orlvane.metainfo.xml
)
for f in "${want[@]}"; do
  grep -qx "$f" "$work/files" || fail "the package lacks $f"
done
# Every picture the tutorial shows comes along with it.
for img in $(grep -o 'src="images/[^"]*"' "$src/docs/tutorial.html" | sed 's/src="\(.*\)"/\1/'); do
  grep -qx "/usr/share/doc/orlvane/$img" "$work/files" || fail "the package lacks the tutorial's $img"
done
grep -q '^/usr/bin/' "$work/files" && fail "the package installs into /usr/bin: $(grep '^/usr/bin/' "$work/files")"

# The manual page is the source page, compressed without name or time stamp (gzip -n leaves the
# header's time at zero).
zcat "$work/root/usr/share/man/man6/orlvane.6.gz" | cmp -s - "$src/packaging/orlvane.6" ||
  fail "the packaged manual page is not packaging/orlvane.6"
for gz in usr/share/man/man6/orlvane.6.gz usr/share/doc/orlvane/changelog.Debian.gz; do
  [ "$(od -An -tu4 -j4 -N4 "$work/root/$gz" | tr -d ' ')" = 0 ] || fail "$gz carries a time stamp"
done

# The newest changelog entry names the package's version.
version="$(dpkg-deb -f "$deb" Version)"
head -n 1 <(zcat "$work/root/usr/share/doc/orlvane/changelog.Debian.gz") | grep -qF "orlvane ($version) " ||
  fail "the changelog's newest entry is not version $version"

recommends="$(dpkg-deb -f "$deb" Recommends)"
[[ ", $recommends," == *", libdecor-0-plugin-1-cairo,"* ]] || fail "the package recommends '$recommends', not the libdecor plugin"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libboost-program-options; do
  [[ "$depends" == *"$lib"* ]] || fail "the package does not depend on $lib: $depends"
done
[[ "$depends" == *-dev* ]] && fail "the package depends on a -dev package: $depends"

# Hardened like Debian's own binaries, and stripped down to the sections that run.
# (Read into variables first: grep -q stops reading early, which would fail readelf's pipe.)
bin="$work/root/usr/games/orlvane"
segments="$(readelf -lW "$bin")"
dynamic="$(readelf -dW "$bin")"
symbols="$(readelf -W --dyn-syms "$bin")"
sections="$(readelf -SW "$bin")"
grep -q GNU_RELRO <<<"$segments" || fail "the binary has no read-only relocations"
grep -q BIND_NOW <<<"$dynamic" || fail "the binary is not bound at load time (-z now)"
grep -q PIE <<<"$dynamic" || fail "the binary is not position-independent"
grep -q ' __stack_chk_fail@' <<<"$symbols" || fail "the binary has no stack protector"
grep -q ' __[a-z]*printf_chk@' <<<"$symbols" || fail "the binary calls no fortified function"
for s in .comment .note .symtab .debug_info; do
  grep -qF " $s " <<<"$sections" && fail "the packaged binary keeps the $s section"
done

[ "$failures" -eq 0 ] || exit 1
echo "deb: $(basename "$deb") is clean for lintian --pedantic; $(wc -l <"$work/files") entries, the game in /usr/games"
