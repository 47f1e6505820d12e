#!/usr/bin/env bash
# Resident memory of the real game across settings-window openings, on a private X server under a
# window manager: after the first opening, after the 100th and after the last. The end-to-end
# stress run does the openings and checks the 5 MB bound itself; give it a build without
# AddressSanitizer (whose allocator keeps freed memory in quarantine), e.g. a Release build.
# Usage: bench/dialog_memory.sh path/to/orlvane source-dir [openings, default 200]
set -euo pipefail
game="$(realpath "$1")"
source_dir="$(realpath "$2")"
DIALOG_CYCLES="${3:-200}" bash "$source_dir/tests/e2e/dialog_stress.sh" "$game" "$source_dir" |
  grep -E "openings in|memory bound|PASS|FAIL"
