#!/usr/bin/python3
"""Reads the square game's screen from a screenshot at double scale, by comparing it with the
decoded asset images: which cells still look closed, and what a header counter shows."""
import sys

from PIL import Image

SCALE = 2
ORIGIN = (27, 70)  # logical position of cell (1, 1)
CELL = 16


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


def main():
    cmd = sys.argv[1]
    if cmd == "closed":  # closed SHOT ASSETS COLS ROWS -> "count x y" (first closed cell)
        cells = closed_cells(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
        first = cells[0] if cells else (0, 0)
        print(len(cells), first[0], first[1])
    elif cmd == "counter":  # counter SHOT ASSETS LEFT STRIP -> value or "none"
        value = read_counter(sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5])
        print("none" if value is None else value)
    else:
        sys.exit(f"unknown command {cmd}")


if __name__ == "__main__":
    main()
