#!/usr/bin/python3
"""Reads the square game's screen from a screenshot at double scale, by comparing it with the
decoded asset images: which cells still look closed, and what a header counter shows."""
import os
import sys

from PIL import Image


def window_geometry():
    """The NAME=value lines of window_geometry.sh beside this file, as numbers."""
    values = {}
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "window_geometry.sh")) as f:
        for line in f:
            name, sep, value = line.strip().partition("=")
            if sep and not name.startswith("#"):
                values[name] = int(value)
    return values


GEOMETRY = window_geometry()
SCALE = 2
ORIGIN = (GEOMETRY["BOARD_X"], GEOMETRY["BOARD_Y"])  # logical position of cell (1, 1)
CELL = GEOMETRY["CELL"]


def closed_cells(shot_path, assets, cols, rows, blue=True):
    """Cells drawn exactly as a closed-cell image (plain or safe-marked): covered, unmarked."""
    shot = Image.open(shot_path).convert("RGB")
    names = ["closed_square_blue@2x.png" if blue else "closed_square@2x.png", "closed_square_green@2x.png"]
    looks = [list(Image.open(f"{assets}/images/large_images/{n}").convert("RGB").getdata()) for n in names]
    size = CELL * SCALE
    cells = []
    for y in range(1, rows + 1):
        for x in range(1, cols + 1):
            px = (ORIGIN[0] + CELL * (x - 1)) * SCALE
            py = (ORIGIN[1] + CELL * (y - 1)) * SCALE
            if list(shot.crop((px, py, px + size, py + size)).getdata()) in looks:
                cells.append((x, y))
    return cells


def read_counter(shot_path, assets, left, strip):
    """Value shown by the three-place counter whose left edge is at logical x `left`."""
    shot = Image.open(shot_path).convert("RGB")
    glyphs = Image.open(f"{assets}/images/counters/{strip}@2x.png").convert("RGB")
    text = ""
    for place in range(3):
        x0 = (left + 13 * place) * SCALE
        region = shot.crop((x0, 17 * SCALE, x0 + 26, 17 * SCALE + 46))
        match = None
        for g in range(11):
            if list(region.getdata()) == list(glyphs.crop((26 * g, 0, 26 * g + 26, 46)).getdata()):
                match = "-" if g == 10 else str(g)
                break
        if match is None:
            return None
        text += match
    return int(text)


def mine_cells(shot_path, assets, cols, rows):
    """Cells showing a mine (after a loss): the bomb image's opaque pixels inside the cell."""
    shot = Image.open(shot_path).convert("RGB")
    bomb = Image.open(f"{assets}/images/large_images/bomb@2x.png").convert("RGBA")
    mines = []
    for y in range(1, rows + 1):
        for x in range(1, cols + 1):
            # The bomb stands at (-2, -1) from the cell's corner; neighbours drawn later cover what
            # overhangs, so only the part inside the cell, 2 pixels in, is compared.
            cx = (ORIGIN[0] + CELL * (x - 1)) * SCALE
            cy = (ORIGIN[1] + CELL * (y - 1)) * SCALE
            bx, by = cx - 2 * SCALE, cy - 1 * SCALE
            total = same = 0
            for py in range(cy + 2, cy + CELL * SCALE - 2):
                for px in range(cx + 2, cx + CELL * SCALE - 2):
                    r, g, b, a = bomb.getpixel((px - bx, py - by))
                    if a == 255:
                        total += 1
                        same += shot.getpixel((px, py)) == (r, g, b)
            if total and same == total:
                mines.append((x, y))
    return mines


def caption_lines(shot_path, cols, rows):
    """Columns and rows whose margin shows a caption: "0"/"1" per line, columns then rows."""
    shot = Image.open(shot_path).convert("RGB")

    def inked(box):
        # Ink is far from the strip's flat panel colour, sampled at the strip's first pixel.
        region = shot.crop(box)
        base = shot.getpixel((box[0] - 1 if box[0] > 0 else 0, box[1]))
        return any(sum(abs(p[i] - base[i]) for i in range(3)) > 96 for p in region.getdata())

    columns = ""
    for x in range(1, cols + 1):
        centre = (ORIGIN[0] + CELL * (x - 1) + 8) * SCALE
        columns += "1" if inked((centre - 3 * SCALE, 57 * SCALE, centre + 3 * SCALE, 69 * SCALE)) else "0"
    lines = ""
    for y in range(1, rows + 1):
        centre = (ORIGIN[1] + CELL * (y - 1) + 9) * SCALE
        lines += "1" if inked((13 * SCALE, centre - 3 * SCALE, 26 * SCALE, centre + 3 * SCALE)) else "0"
    return columns, lines


def main():
    cmd = sys.argv[1]
    if cmd == "closed":  # closed SHOT ASSETS COLS ROWS -> "count x y" (first closed cell)
        cells = closed_cells(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
        first = cells[0] if cells else (0, 0)
        print(len(cells), first[0], first[1])
    elif cmd == "closedall":  # closedall SHOT ASSETS COLS ROWS -> "x,y x,y ..." (every closed cell)
        print(" ".join(f"{x},{y}" for x, y in closed_cells(sys.argv[2], sys.argv[3], int(sys.argv[4]),
                                                          int(sys.argv[5]))))
    elif cmd == "counter":  # counter SHOT ASSETS LEFT STRIP -> value or "none"
        value = read_counter(sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5])
        print("none" if value is None else value)
    elif cmd == "mines":  # mines SHOT ASSETS COLS ROWS -> "x,y x,y ..." (empty line for none)
        print(" ".join(f"{x},{y}" for x, y in mine_cells(sys.argv[2], sys.argv[3], int(sys.argv[4]),
                                                         int(sys.argv[5]))))
    elif cmd == "captions":  # captions SHOT COLS ROWS -> "0110... 0100..." (columns, rows)
        print(*caption_lines(sys.argv[2], int(sys.argv[3]), int(sys.argv[4])))
    else:
        sys.exit(f"unknown command {cmd}")


if __name__ == "__main__":
    main()
