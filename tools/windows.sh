#!/usr/bin/env bash
# Cross-builds the Windows game on Debian: installs the mingw-w64, wine and NSIS packages, builds
# SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, FreeType and Boost.Program_options as static libraries
# from Debian's source packages (kept in a cache keyed by their versions), then builds
# build-win64/orlvane.exe, its ZIP and its 64-bit installer.
#
# usage: tools/windows.sh [--libs-only]
# Environment: ORLVANE_WIN64_BUILD (default <repo>/build-win64), ORLVANE_WIN64_CACHE (default
# ${XDG_CACHE_HOME:-$HOME/.cache}/orlvane-win64), JOBS (default 2).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=lib/apt_sources.sh
source "$root/tools/lib/apt_sources.sh"
# Absolute from the start, so that every later step names the same folders wherever it runs.
build="$(realpath -ms "${ORLVANE_WIN64_BUILD:-$root/build-win64}")"
cache="$(realpath -ms "${ORLVANE_WIN64_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orlvane-win64}")"
jobs="${JOBS:-2}"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
libs_only=""
[ "${1:-}" = "--libs-only" ] && libs_only=1

# What failed is named by package and step, so a broken mirror or recipe is found at once.
pkg="-"
step="start"
trap 'rc=$?; [ $rc -eq 0 ] || echo "windows.sh: FAILED: package $pkg, step: $step (status $rc)" >&2' EXIT
say() { echo "== windows.sh: $*"; }

# ------------------------------------------------------------------ tools
step="installing the cross tools"
tools=(
  cmake pkg-config dpkg-dev xz-utils
  mingw-w64 gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix
  wine wine64 nsis
  # Boost.Program_options is compiled against the build machine's headers of the same version.
  libboost-program-options-dev
)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  run_root=()
  [ "$(id -u)" -eq 0 ] || run_root=(sudo)
  "${run_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${run_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi

# ------------------------------------------------------------------ source packages
# A private sources list and state folder: the machine's own apt configuration is never touched.
# The mirror is the one the machine already uses for binary packages.
aptdir="$cache/apt"
mkdir -p "$aptdir/state/lists/partial" "$aptdir/cache/archives/partial" "$aptdir/etc/preferences.d"
step="writing the private sources list"
: >"$aptdir/etc/sources.list"
while read -r uri suite comps; do
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite ${comps:-main}" >>"$aptdir/etc/sources.list"
done < <(debian_mirror_lines)
[ -s "$aptdir/etc/sources.list" ] || { echo "windows.sh: no Debian mirror found in /etc/apt" >&2; exit 1; }
apt_private=(-o "Dir::Etc::sourcelist=$aptdir/etc/sources.list" -o "Dir::Etc::sourceparts=/nonexistent"
  -o "Dir::Etc::preferencesparts=$aptdir/etc/preferences.d" -o "Dir::State=$aptdir/state"
  -o "Dir::State::status=/var/lib/dpkg/status" -o "Dir::Cache=$aptdir/cache" -o "Debug::NoLocking=1")
# As root, apt hands downloads to its _apt user, who cannot write into a private folder under $HOME.
[ "$(id -u)" -ne 0 ] || apt_private+=(-o "APT::Sandbox::User=root")
step="reading the source package lists (apt-get update with the private list)"
apt-get "${apt_private[@]}" -qq update

sources=(libsdl2 freetype libsdl2-image libsdl2-mixer libsdl2-ttf boost1.74)
declare -A version
for s in "${sources[@]}"; do
  pkg="$s"
  step="finding the source version"
  best=""
  for v in $(apt-cache "${apt_private[@]}" showsrc --only-source "$s" 2>/dev/null | awk '/^Version:/{print $2}'); do
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best="$v"; fi
  done
  [ -n "$best" ] || { echo "windows.sh: source package $s not found in the private list" >&2; exit 1; }
  version[$s]="$best"
done
pkg="-"

# The key covers the source versions, the cross compiler, the host Boost headers and this recipe:
# changing any of them builds a new entry, never patches an old one.
cc_version="$(x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null || echo none)"
boost_headers="$(dpkg-query -W -f='${Version}' libboost1.74-dev 2>/dev/null || echo none)"
recipe_hash="$(sed -n '/^# ---- recipe begin/,/^# ---- recipe end/p' "${BASH_SOURCE[0]}" | cat - "$toolchain" | sha256sum | cut -c1-12)"
key_text="$(for s in "${sources[@]}"; do echo "$s=${version[$s]}"; done; echo "gcc=$cc_version"; echo "boost-headers=$boost_headers"; echo "recipe=$recipe_hash")"
key="$(echo "$key_text" | sha256sum | cut -c1-16)"
prefix="$cache/$key"

# ---- recipe begin
build_libs() {
  local out="$1" work="$2"
  local common=(-G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$out" -DCMAKE_PREFIX_PATH="$out" -DORLVANE_WIN64_PREFIX="$out"
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
  cd "$work"
  fetch() {
    pkg="$1"
    step="fetching the source package ${1}=${version[$1]}"
    mkdir -p "$work/dl/$1"
    (cd "$work/dl/$1" && apt-get "${apt_private[@]}" -qq source --download-only "$1=${version[$1]}" >/dev/null)
  }
  unpack() {
    step="unpacking the source package"
    (cd "$work/dl/$1" && dpkg-source --no-check -x ./*.dsc "$work/src-$1" >/dev/null)
  }
  # Licence texts ship beside the game: the upstream file where there is one, else Debian's summary.
  keep_licence() { # NAME FILE...
    local name="$1" f
    shift
    mkdir -p "$out/licenses"
    for f in "$@"; do
      if [ -f "$work/src-$name/$f" ]; then
        cp "$work/src-$name/$f" "$out/licenses/$name-$(basename "$f")"
        return 0
      fi
    done
    cp "$work/src-$name/debian/copyright" "$out/licenses/$name-copyright.txt"
  }
  cmake_lib() {
    local name="$1"
    shift
    step="configuring"
    cmake -S "$work/src-$name" -B "$work/build-$name" "${common[@]}" "$@" >"$work/$name.configure.log" 2>&1 ||
      { tail -n 30 "$work/$name.configure.log" >&2; return 1; }
    step="building"
    nice cmake --build "$work/build-$name" -j"$jobs" >"$work/$name.build.log" 2>&1 ||
      { tail -n 30 "$work/$name.build.log" >&2; return 1; }
    step="installing"
    cmake --install "$work/build-$name" >"$work/$name.install.log" 2>&1 ||
      { tail -n 30 "$work/$name.install.log" >&2; return 1; }
  }

  fetch libsdl2
  unpack libsdl2
  keep_licence libsdl2 LICENSE.txt
  say "building SDL2 ${version[libsdl2]}"
  cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

  fetch freetype
  unpack freetype
  keep_licence freetype docs/FTL.TXT LICENSE.TXT
  say "building FreeType ${version[freetype]}"
  cmake_lib freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

  fetch libsdl2-image
  unpack libsdl2-image
  keep_licence libsdl2-image LICENSE.txt
  say "building SDL2_image ${version[libsdl2-image]}"
  # PNG through the bundled stb decoder: the game embeds PNG files only.
  cmake_lib libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
    -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
    -DSDL2IMAGE_XV=OFF

  fetch libsdl2-mixer
  unpack libsdl2-mixer
  keep_licence libsdl2-mixer LICENSE.txt
  say "building SDL2_mixer ${version[libsdl2-mixer]}"
  # The built-in WAV decoder only: both sounds are WAV files.
  cmake_lib libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF

  fetch libsdl2-ttf
  unpack libsdl2-ttf
  keep_licence libsdl2-ttf LICENSE.txt
  say "building SDL2_ttf ${version[libsdl2-ttf]}"
  cmake_lib libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF

  fetch boost1.74
  pkg=boost1.74
  say "building Boost.Program_options ${version[boost1.74]}"
  # Only the library's own sources are needed from the (large) tarball; the headers are the build
  # machine's, of the same version.
  step="unpacking program_options from the source tarball"
  local tarball
  tarball="$(ls "$work"/dl/boost1.74/*.orig.tar.* | head -n 1)"
  mkdir -p "$work/src-boost"
  tar -xf "$tarball" -C "$work/src-boost" --strip-components=1 --wildcards '*/libs/program_options/src/*' \
    '*/LICENSE_1_0.txt'
  mkdir -p "$out/licenses"
  cp "$work/src-boost/LICENSE_1_0.txt" "$out/licenses/boost-LICENSE_1_0.txt"
  mkdir -p "$out/include" "$out/lib" "$work/build-boost"
  ln -sfn /usr/include/boost "$out/include/boost"
  step="building"
  local objs=() f o
  for f in "$work"/src-boost/libs/program_options/src/*.cpp; do
    o="$work/build-boost/$(basename "$f" .cpp).o"
    nice x86_64-w64-mingw32-g++-posix -std=c++17 -O2 -DNDEBUG -DBOOST_ALL_NO_LIB -I"$out/include" -c "$f" -o "$o" &
    objs+=("$o")
    # At most $jobs compilers at once.
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  done
  wait
  [ ${#objs[@]} -ge 10 ] || { echo "windows.sh: expected the program_options sources, found ${#objs[@]}" >&2; return 1; }
  step="archiving"
  rm -f "$out/lib/libboost_program_options.a"
  x86_64-w64-mingw32-ar rcs "$out/lib/libboost_program_options.a" "${objs[@]}"

  # pkg-config files that list every library a static link needs on their Libs line (SDL2_image,
  # SDL2_mixer and SDL2_ttf install none for static builds; SDL2's keeps them in Libs.private).
  pkg="-"
  step="writing the pkg-config files"
  local sdl_libs
  sdl_libs="$(PKG_CONFIG_LIBDIR="$out/lib/pkgconfig" pkg-config --static --libs sdl2)"
  mkdir -p "$out/lib/pkgconfig"
  write_pc() { # NAME VERSION REQUIRES LIBS CFLAGS
    cat >"$out/lib/pkgconfig/$1.pc" <<EOF
prefix=$out
Name: $1
Description: $1, static, for x86_64-w64-mingw32
Version: $2
Requires: $3
Libs: $4
Cflags: $5
EOF
  }
  write_pc sdl2 "${version[libsdl2]%%+*}" "" "$sdl_libs" "-I$out/include -I$out/include/SDL2"
  write_pc SDL2_image "${version[libsdl2-image]%%+*}" "sdl2" "-L$out/lib -lSDL2_image" "-I$out/include/SDL2"
  write_pc SDL2_mixer "${version[libsdl2-mixer]%%+*}" "sdl2" "-L$out/lib -lSDL2_mixer" "-I$out/include/SDL2"
  write_pc SDL2_ttf "${version[libsdl2-ttf]%%+*}" "sdl2 freetype2" "-L$out/lib -lSDL2_ttf" "-I$out/include/SDL2"
  # freetype2.pc from FreeType's own install; a static link needs nothing private with every
  # optional library off.
  sed -i 's/^Requires.private:.*//; s/^Libs.private:.*//' "$out/lib/pkgconfig/freetype2.pc"
  # Some versions name their static archives with a -static suffix.
  for lib in SDL2_image SDL2_mixer SDL2_ttf; do
    if [ ! -f "$out/lib/lib$lib.a" ] && [ -f "$out/lib/lib$lib-static.a" ]; then
      cp "$out/lib/lib$lib-static.a" "$out/lib/lib$lib.a"
    fi
    [ -f "$out/lib/lib$lib.a" ] || { echo "windows.sh: lib$lib.a was not installed" >&2; return 1; }
  done
  echo "$key_text" >"$out/KEY"
}
# ---- recipe end

if [ -f "$prefix/KEY" ]; then
  say "static libraries from the cache: $prefix"
else
  say "building the static libraries into $prefix"
  mkdir -p "$cache"
  # Built in a scratch folder beside the entry and renamed when complete: a failed or stopped build
  # leaves no folder that a later run would take as a finished entry.
  tmp="$(mktemp -d "$cache/.building-$key.XXXXXX")"
  work="$(mktemp -d "${TMPDIR:-/tmp}/orlvane-win64-src.XXXXXX")"
  cleanup_tmp() { rm -rf "$tmp" "$work" "$prefix.staging"; }
  trap 'exit 143' TERM INT HUP
  trap 'rc=$?; cleanup_tmp; [ $rc -eq 0 ] || echo "windows.sh: FAILED: package $pkg, step: $step (status $rc)" >&2' EXIT
  # The libraries' own pkg-config files and CMake packages carry the install prefix, so they are
  # built for the final place and installed into the scratch folder through a staging link.
  rm -rf "$prefix.staging"
  ln -s "$tmp" "$prefix.staging"
  # In a subshell: the recipe works inside the scratch source folder, which is deleted below, and
  # no later step may run from a folder that is gone. The subshell names its own failed step.
  step="building the static libraries (the step named above)"
  (
    trap 'rc=$?; [ $rc -eq 0 ] || echo "windows.sh: FAILED: package $pkg, step: $step (status $rc)" >&2' EXIT
    build_libs "$prefix.staging" "$work"
  )
  rm -f "$prefix.staging"
  # Paths inside the files name the staging link: point them at the final folder.
  grep -rlI --null "$prefix.staging" "$tmp" | xargs -0r sed -i "s|$prefix.staging|$prefix|g"
  step="publishing the cache entry"
  mv -T "$tmp" "$prefix"
  rm -rf "$work"
  say "static libraries ready"
fi
# Older entries of other keys are left alone: another checkout may still use them.
pkg="-"
[ -n "$libs_only" ] && exit 0

# ------------------------------------------------------------------ the game
step="configuring the game"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DORLVANE_WIN64_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DORLVANE_STRICT=ON -DORLVANE_TESTS=OFF -DORLVANE_BENCH=OFF "${launcher[@]}"
step="building the game"
nice cmake --build "$build" -j"$jobs"
step="packaging the game"
(cd "$build" && cpack -G ZIP && cpack -G NSIS)
say "built $build/orlvane.exe and the packages:"
ls -l "$build"/orlvane.exe "$build"/Orlvane-*.zip "$build"/Orlvane-*.exe
