#!/usr/bin/env bash
# Rebuilds the artwork from tools/gen_assets.py into a scratch dir and compares
# it with the committed assets/ and packaging/icons/ trees, so a hand-edited asset, a forgotten
# regeneration or a generator that stopped being deterministic all fail here.
#
# usage: tests/assets_reproducible.sh SOURCE_DIR
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 SOURCE_DIR" >&2
    exit 2
fi
src="$(cd "$1" && pwd)"
# Debian's python: the gen script needs PIL from python3-pil
python="${ASSETS_PYTHON:-/usr/bin/python3}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

if [[ ! -d "$src/assets" ]]; then
    echo "assets_reproducible: FAIL: no committed tree at $src/assets" >&2
    exit 1
fi

if ! "$python" "$src/tools/gen_assets.py" "$scratch/assets" "$scratch/icons" >"$scratch/gen.log" 2>&1; then
    cat "$scratch/gen.log" >&2
    echo "assets_reproducible: FAIL: the generator failed" >&2
    exit 1
fi

if ! diff -r "$src/assets" "$scratch/assets" >"$scratch/diff.log" 2>&1; then
    head -n 40 "$scratch/diff.log" >&2
    echo "assets_reproducible: FAIL: committed assets/ differ from a fresh build;" \
         "rerun '$python tools/gen_assets.py' and commit the result" >&2
    exit 1
fi

if ! diff -r "$src/packaging/icons" "$scratch/icons" >"$scratch/diff.log" 2>&1; then
    head -n 40 "$scratch/diff.log" >&2
    echo "assets_reproducible: FAIL: committed packaging/icons/ differ from a fresh build;" \
         "rerun '$python tools/gen_assets.py' and commit the result" >&2
    exit 1
fi

count="$(find "$scratch/assets" "$scratch/icons" -type f | wc -l)"
echo "assets_reproducible: $count files identical to a fresh build"
