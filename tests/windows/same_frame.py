#!/usr/bin/python3
"""Compares the first frames of two builds of the default board (20 x 10 squares at double scale).

The mines are laid at random, so the two frames differ where the layout shows: the row and column
counts and which cells are drawn with the safe (green) closed image. Everything else must be equal
pixel for pixel; each of the 200 cells must be exactly one of the two closed-cell images in both;
and the counts' text, drawn by each build's own FreeType, must match: at least 20 of the 30 count
labels of the second frame must equal, pixel for pixel, some label of the first frame (the values
differ with the layout, but the small numbers recur in any layout).

usage: same_frame.py FIRST.png SECOND.png ASSET_DIR
"""
import os
import sys

from PIL import Image, ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "lib"))
from board import window_geometry  # noqa: E402  (the scripts' one source of the window's geometry)

GEOMETRY = window_geometry()
SCALE = 2
COLS, ROWS, CELL = 20, 10, GEOMETRY["CELL"]
ORIGIN = (GEOMETRY["BOARD_X"], GEOMETRY["BOARD_Y"])  # logical position of cell (1, 1)
LABEL = 15  # logical width of the row counts, height of the column counts


def box(x0, y0, x1, y1):
    return tuple(v * SCALE for v in (x0, y0, x1, y1))


def labels():
    ox, oy = ORIGIN
    cols = [box(ox + CELL * i, oy - LABEL, ox + CELL * (i + 1), oy) for i in range(COLS)]
    rows = [box(ox - LABEL, oy + CELL * j, ox, oy + CELL * (j + 1)) for j in range(ROWS)]
    return cols + rows


def cells():
    ox, oy = ORIGIN
    return [box(ox + CELL * i, oy + CELL * j, ox + CELL * (i + 1), oy + CELL * (j + 1))
            for j in range(ROWS) for i in range(COLS)]


def masked(im):
    """The frame with the layout's parts painted over in one colour."""
    out = im.copy()
    for b in labels() + cells():
        out.paste((255, 0, 255), b)
    return out


def main(first_path, second_path, assets):
    first = Image.open(first_path).convert("RGB")
    second = Image.open(second_path).convert("RGB")
    if first.size != second.size:
        print("sizes differ: %s and %s" % (first.size, second.size))
        return 1
    diff = ImageChops.difference(masked(first), masked(second))
    differing = sum(1 for p in diff.getdata() if p != (0, 0, 0))
    failed = False
    if differing:
        print("%d pixels differ outside the counts and cells" % differing)
        failed = True
    looks = [Image.open("%s/images/large_images/%s" % (assets, name)).convert("RGB").tobytes()
             for name in ("closed_square_blue@2x.png", "closed_square_green@2x.png")]
    for name, im in (("first", first), ("second", second)):
        odd = [b for b in cells() if im.crop(b).tobytes() not in looks]
        if odd:
            print("%d cells of the %s frame are not a closed-cell image" % (len(odd), name))
            failed = True
    known = {first.crop(b).tobytes() for b in labels()}
    matching = sum(1 for b in labels() if second.crop(b).tobytes() in known)
    print("%d of %d count labels match a label of the first frame" % (matching, len(labels())))
    if matching < 20:
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
