#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/deps.sh" play
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DORLVANE_TESTS=OFF -DORLVANE_BENCH=OFF >/dev/null
cmake --build "$root/build" --target orlvane -j"$(nproc)"
exec "$root/build/orlvane"
