#!/usr/bin/env bash
# Installs the Debian packages a command needs; nothing that is already present is reinstalled.
#   deps.sh play   what building and playing the game need (tools/play.sh)
#   deps.sh test   that and what the test command needs on top (the default; tools/test.sh)
set -euo pipefail

set_name="${1:-test}"
case "$set_name" in
  play | test) ;;
  *)
    echo "usage: $0 [play|test]" >&2
    exit 2
    ;;
esac

# The compiler, CMake and the libraries the game builds against (their -dev packages bring the
# runtime libraries along). g++ and make rather than build-essential, which adds dpkg-dev and its
# Perl modules that only packaging needs.
play_packages=(
  g++ make cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libboost-program-options-dev
)

# On top of the play set, for the test command: formatting, the unit tests and benchmarks, the
# end-to-end tests under Xvfb, the asset generator and its source fonts, and the install checks
# (the desktop-entry, AppStream and manual-page validators; cpack's DEB generator, which needs
# dpkg-shlibdeps and file; lintian, which judges the package).
packages=(
  git clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  lintian
  xvfb xauth xdotool x11-utils x11-apps imagemagick
  python3 python3-pil fonts-liberation fonts-texgyre
  desktop-file-utils appstream man-db groff-base dpkg-dev file
  openbox  # a window manager for the end-to-end tests of focus and closing
)

wanted=("${play_packages[@]}")
if [ "$set_name" = test ]; then
  wanted+=("${packages[@]}")
fi

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

run_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "These packages are missing: ${missing[*]}" >&2
    echo "Installing them needs root, and this system has no sudo. As root, run:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  run_root=(sudo)
fi
echo "Installing: ${missing[*]}"
# Passed through env: sudo resets the environment, so an exported variable would not reach apt.
"${run_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${run_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
