#!/usr/bin/env bash
# Installs the Debian packages the game, its asset generator, its tests and its Debian package need
# (the install checks run the desktop-entry, AppStream and manual-page validators; cpack's DEB
# generator needs dpkg-shlibdeps and file); nothing that is already present is reinstalled.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git clang-format
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libboost-program-options-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils x11-apps imagemagick
  python3 python3-pil fonts-liberation fonts-texgyre
  desktop-file-utils appstream man-db groff-base dpkg-dev file
  openbox  # a window manager for the end-to-end tests of focus and closing
)

missing=()
for p in "${packages[@]}"; do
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
