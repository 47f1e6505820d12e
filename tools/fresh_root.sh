#!/usr/bin/env bash
# Runs both README commands on a Debian 12 machine that has never seen the project: a new root made
# with debootstrap, a clean clone of the repository's HEAD, no compiler cache, no Windows library
# cache and no Mesa shader cache. A check to repeat before a release; it needs root and takes a
# while (the test command alone builds everything, the Windows libraries included).
#   tools/fresh_root.sh [folder]   (default: a new temporary folder, removed at the end unless KEEP_ROOT=1)
# Prints the time of each step of the test command (its "== test.sh:" lines) and of the whole.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=lib/apt_sources.sh
source "$repo/tools/lib/apt_sources.sh"
[ "$(id -u)" = 0 ] || { echo "fresh_root.sh: run as root (debootstrap and chroot need it)" >&2; exit 1; }
command -v debootstrap >/dev/null || env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
# The mirrors this machine's apt already uses (DEBIAN_MIRROR names another for the main suites),
# whichever release the machine itself runs.
machine_mirror="$(debian_mirror_lines | awk '$2 !~ /-security$/ {print $1; exit}')"
security_mirror="$(debian_mirror_lines | awk '$2 ~ /-security$/ {print $1; exit}')"
mirror="${DEBIAN_MIRROR:-$machine_mirror}"
[ -n "$mirror" ] || { echo "fresh_root.sh: no Debian mirror in /etc/apt; set DEBIAN_MIRROR" >&2; exit 1; }
made_here=""
if [ -n "${1:-}" ]; then target="$1"; else target="$(mktemp -d /var/tmp/orlvane-root.XXXXXX)"; made_here=1; fi

mounts=()
cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[$i]}" 2>/dev/null || true; done
  if [ -n "$made_here" ] && [ -z "${KEEP_ROOT:-}" ]; then rm -rf --one-file-system "$target" "$target.debootstrap.log"; fi
}
trap cleanup EXIT

if [ ! -x "$target/bin/bash" ]; then
  echo "== fresh_root.sh: debootstrap bookworm into $target"
  debootstrap --variant=minbase bookworm "$target" "$mirror" >"$target.debootstrap.log" 2>&1 ||
    { tail -n 20 "$target.debootstrap.log" >&2; exit 1; }
fi
# The suites a Debian 12 installation has, from the same mirrors.
cat >"$target/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
EOF
[ -z "$security_mirror" ] || echo "deb $security_mirror bookworm-security main" >>"$target/etc/apt/sources.list"
cp /etc/resolv.conf "$target/etc/resolv.conf" 2>/dev/null || true
# What Xvfb and wine need of the kernel's and the device's file systems.
for m in proc sys dev dev/pts dev/shm; do
  mkdir -p "$target/$m"
  mount --bind "/$m" "$target/$m"
  mounts+=("$target/$m")
done

# A clean clone: the committed tree only, no build folder, no cache of any kind.
rm -rf "$target/root/orlvane" "$target/root/.cache" "$target/root/.ccache"
git clone -q "$repo" "$target/root/orlvane"
# git itself is not in a minimal root; the clone was made outside it. Every other package the
# commands need they install themselves.
chroot "$target" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  LANG=C.UTF-8 bash -c '
    set -uo pipefail
    cd /root/orlvane
    start=$SECONDS
    echo "== fresh_root.sh: bash tools/play.sh (no display here: it must say so and exit 1)"
    bash tools/play.sh >/tmp/play.log 2>&1
    status=$?
    tail -n 3 /tmp/play.log
    echo "== fresh_root.sh: play.sh exited $status after $((SECONDS - start)) s"
    grep -q "No display found" /tmp/play.log && [ "$status" = 1 ] || { echo "fresh_root.sh: play.sh did not end as it should" >&2; exit 1; }
    start=$SECONDS
    echo "== fresh_root.sh: bash tools/test.sh"
    bash tools/test.sh >/tmp/test.log 2>&1
    status=$?
    grep -E "^== test.sh:|tests passed|passed, .* failed" /tmp/test.log
    echo "== fresh_root.sh: test.sh exited $status after $((SECONDS - start)) s"
    [ "$status" = 0 ] || { tail -n 60 /tmp/test.log >&2; exit 1; }
  '
