#!/usr/bin/python3
"""Draws every Orlvane image, synthesises both sounds and copies the fonts.

Run with Debian's python (it has PIL):  /usr/bin/python3 tools/gen_assets.py [OUTDIR [ICONDIR]]
OUTDIR defaults to assets/ beside tools/, the embedded files. ICONDIR receives the
desktop icons (PNGs at the usual sizes, an SVG, and orlvane.ico, which the
Windows build puts into orlvane.exe as its icon resource) and the Windows installer's two
pictures (installer-header.bmp, installer-side.bmp), which the install
rules ship and the build does not embed; with no arguments it is packaging/icons/, with a
lone OUTDIR no icons are drawn. Output is byte-identical on every run, so the
committed trees can be checked against a fresh build.

All artwork is described in logical (1x) coordinates and rasterised at the
requested scale, so @2x images get real double-resolution detail instead of
fat pixels.
"""

import io
import math
import os
import shutil
import struct
import sys
import wave
from xml.etree import ElementTree

try:
    from PIL import Image
except ImportError:  # the pyenv python on PATH has no PIL; say which one to use
    sys.exit("gen_assets.py needs PIL: run it with /usr/bin/python3 (package python3-pil)")


# ---------------------------------------------------------------- rasteriser

class Canvas:
    """RGBA canvas addressed in logical units; scale picks the pixel density."""

    def __init__(self, w, h, scale):
        self.s = scale
        self.W, self.H = w * scale, h * scale
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(self.W * self.H)]

    def fill(self, inside, color, ss=1, bbox=None):
        """Paint `color` wherever `inside(u, v)` holds.

        ss=1 tests pixel centres only, which keeps small sprites pixel-clean;
        ss>1 supersamples for soft edges on the larger illustrations.
        """
        s = self.s
        x0, y0, x1, y1 = 0, 0, self.W, self.H
        if bbox:
            x0 = max(0, int(math.floor(bbox[0] * s)))
            y0 = max(0, int(math.floor(bbox[1] * s)))
            x1 = min(self.W, int(math.ceil(bbox[2] * s)))
            y1 = min(self.H, int(math.ceil(bbox[3] * s)))
        n = ss * ss
        offs = [(i + 0.5) / ss for i in range(ss)]
        for y in range(y0, y1):
            for x in range(x0, x1):
                hit = 0
                for oy in offs:
                    v = (y + oy) / s
                    for ox in offs:
                        if inside((x + ox) / s, v):
                            hit += 1
                if not hit:
                    continue
                c = color((x + 0.5) / s, (y + 0.5) / s) if callable(color) else color
                a = (c[3] / 255.0 if len(c) > 3 else 1.0) * hit / n
                self._over(y * self.W + x, c, a)

    def _over(self, i, c, a):
        d = self.px[i]
        da = d[3]
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for k in range(3):
            d[k] = (c[k] * a + d[k] * da * (1 - a)) / oa
        d[3] = oa

    def image(self):
        out = []
        for r, g, b, a in self.px:
            ai = int(round(a * 255))
            # zero the colour of clear pixels so nothing invisible varies between builds
            out.append((0, 0, 0, 0) if ai == 0 else (int(round(r)), int(round(g)), int(round(b)), ai))
        im = Image.new("RGBA", (self.W, self.H))
        im.putdata(out)
        return im


def everywhere(u, v):
    return True


def rect(x0, y0, x1, y1):
    return lambda u, v: x0 <= u < x1 and y0 <= v < y1


def circle(cx, cy, r):
    r2 = r * r
    return lambda u, v: (u - cx) ** 2 + (v - cy) ** 2 <= r2


def ellipse(cx, cy, rx, ry):
    return lambda u, v: ((u - cx) / rx) ** 2 + ((v - cy) / ry) ** 2 <= 1.0


def _seg_dist(u, v, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / ll))
    return math.hypot(u - ax - t * dx, v - ay - t * dy)


def stroke(points, r):
    """Round-pen polyline of half-width r."""
    segs = list(zip(points, points[1:])) or [(points[0], points[0])]
    return lambda u, v: any(_seg_dist(u, v, a[0], a[1], b[0], b[1]) <= r for a, b in segs)


def polygon(pts):
    def inside(u, v):
        hit = False
        for i in range(len(pts)):
            x1, y1 = pts[i]
            x2, y2 = pts[(i + 1) % len(pts)]
            if (y1 > v) != (y2 > v) and u < x1 + (v - y1) * (x2 - x1) / (y2 - y1):
                hit = not hit
        return hit
    return inside


def arc_points(cx, cy, rx, ry, a0, a1, n=32):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def union(*fs):
    return lambda u, v: any(f(u, v) for f in fs)


def lerp(c0, c1, t):
    t = max(0.0, min(1.0, t))
    return tuple(a + (b - a) * t for a, b in zip(c0, c1))


# ---------------------------------------------------------------- palette

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
FACE = (192, 192, 192)
SHADOW = (128, 128, 128)
RED = (255, 0, 0)
FACE_BLUE = (150, 182, 232)
FACE_GREEN = (150, 218, 150)
FACE_YELLOW = (255, 255, 0)

DIGIT_COLOURS = {
    1: (0, 0, 255), 2: (0, 128, 0), 3: (255, 0, 0), 4: (0, 0, 128),
    5: (128, 0, 0), 6: (0, 128, 128), 7: (0, 0, 0), 8: (128, 128, 128),
}


# ---------------------------------------------------------------- square board

def draw_closed_square(s, face):
    c = Canvas(16, 16, s)
    c.fill(everywhere, face)
    # the 15.9 diagonal splits the corner pixel the classic way at both densities
    light = lambda u, v: (u < 2 or v < 2) and u + v < 15.9 and u < 14 + (2 - v) and v < 14 + (2 - u)
    dark = lambda u, v: (u >= 14 or v >= 14) and not light(u, v)
    c.fill(light, WHITE)
    c.fill(dark, SHADOW)
    return c.image()


def draw_open_square(s, face):
    c = Canvas(16, 16, s)
    c.fill(everywhere, face)
    # grid only on top/left: the neighbour (or bottom/right_square) closes the rest
    c.fill(lambda u, v: u < 1 or v < 1, SHADOW)
    return c.image()


def draw_square_edge(s, bottom):
    c = Canvas(17, 17, s)
    c.fill((lambda u, v: v >= 16) if bottom else (lambda u, v: u >= 16), SHADOW)
    return c.image()


# ---------------------------------------------------------------- cell digits

# Skeletons for a 2-unit round pen on the 11x10 digit cell; corners are cut at
# 45 degrees so the 1x glyphs stay blocky-bold while 2x comes out rounded.
DIGIT_STROKES = {
    1: [[(6, 2), (6, 8)], [(4, 4), (6, 2)], [(4, 8), (8, 8)]],
    2: [[(3, 3), (4, 2), (7, 2), (8, 3), (8, 4), (3, 8), (8, 8)]],
    3: [[(3, 2), (7, 2), (8, 3), (8, 4), (7, 5), (5, 5)], [(7, 5), (8, 6), (8, 7), (7, 8), (3, 8)]],
    4: [[(3, 2), (3, 5), (8, 5)], [(7, 2), (7, 8)]],
    5: [[(8, 2), (3, 2), (3, 5), (7, 5), (8, 6), (8, 7), (7, 8), (3, 8)]],
    6: [[(8, 2), (4, 2), (3, 3), (3, 7), (4, 8), (7, 8), (8, 7), (8, 6), (7, 5), (3, 5)]],
    7: [[(3, 2), (8, 2), (8, 3), (5, 6), (5, 8)]],
    8: [[(4, 2), (7, 2), (8, 3), (8, 4), (7, 5), (4, 5), (3, 4), (3, 3), (4, 2)],
        [(4, 5), (7, 5), (8, 6), (8, 7), (7, 8), (4, 8), (3, 7), (3, 6), (4, 5)]],
}


def fill_digit(c, d, ox=0.0):
    strokes = [stroke([(x + ox, y) for x, y in p], 1.0) for p in DIGIT_STROKES[d]]
    c.fill(union(*strokes), DIGIT_COLOURS[d], bbox=(ox, 0, ox + 11, 10))


def draw_digit(s, d):
    c = Canvas(11, 10, s)
    fill_digit(c, d)
    return c.image()


def draw_digit_set(s, count):
    c = Canvas(11 * count, 10, s)
    for d in range(1, count + 1):
        fill_digit(c, d, ox=11 * (d - 1))
    return c.image()


# ---------------------------------------------------------------- mine, flag, question mark

def mine_parts(cx, cy, r):
    """The mine as plain shapes, shared by the rasteriser and the SVG icon."""
    w = 0.2 * r
    reach = 1.45 * r  # 7.25 at 1x: spikes stop a pixel short of the cell edge
    diag = 1.0 * r
    return {
        "body": (cx, cy, r),
        "spikes": [(cx - w, cy - reach, cx + w, cy + reach), (cx - reach, cy - w, cx + reach, cy + w)],
        "diagonals": [((cx - diag, cy - diag), (cx + diag, cy + diag)),
                      ((cx - diag, cy + diag), (cx + diag, cy - diag))],
        "pen": 0.17 * r,
        # glint upper-left so the body reads as a sphere, not a blot
        "glint": (cx - 0.4 * r, cy - 0.4 * r, 0.2 * r),
        "box": (cx - reach - 1, cy - reach - 1, cx + reach + 1, cy + reach + 1),
    }


def fill_mine(c, cx, cy, r, ss=1):
    m = mine_parts(cx, cy, r)
    shape = union(circle(*m["body"]), *[rect(*spike) for spike in m["spikes"]],
                  *[stroke([a, b], m["pen"]) for a, b in m["diagonals"]])
    c.fill(shape, BLACK, ss=ss, bbox=m["box"])
    c.fill(circle(*m["glint"]), WHITE, ss=ss, bbox=m["box"])


def draw_bomb(s, crossed=False):
    c = Canvas(20, 18, s)
    fill_mine(c, 10, 9, 5)
    if crossed:
        c.fill(union(stroke([(4, 3), (16, 15)], 0.75),
                     stroke([(4, 15), (16, 3)], 0.75)), RED)
    return c.image()


def draw_flag(s):
    c = Canvas(8, 10, s)
    c.fill(polygon([(4, 0), (4, 6), (0.4, 3)]), RED)
    c.fill(rect(4, 0, 5, 8), BLACK)
    c.fill(rect(3, 7, 7, 8), BLACK)
    c.fill(rect(2, 8, 8, 10), BLACK)
    return c.image()


def draw_qmark(s):
    c = Canvas(8, 10, s)
    hook = stroke([(2, 2.5), (3, 1.5)] + arc_points(4.5, 2.8, 1.6, 1.3, -125, 60, 16)
                  + [(4.5, 5.2), (4.5, 6)], 0.95)
    c.fill(hook, BLACK)
    c.fill(rect(3.5, 8, 5.5, 10), BLACK)
    return c.image()


# ---------------------------------------------------------------- smiley faces

def fill_face_base(c):
    c.fill(circle(8.5, 8.5, 8.2), BLACK)
    c.fill(circle(8.5, 8.5, 7.1), FACE_YELLOW)


def draw_face(s, mood):
    c = Canvas(17, 17, s)
    fill_face_base(c)
    if mood in ("smile", "shout"):
        er = 1.0 if mood == "smile" else 1.25
        c.fill(union(circle(6, 6.3, er), circle(11, 6.3, er)), BLACK)
    if mood == "smile":
        c.fill(stroke(arc_points(8.5, 8.3, 4.2, 3.8, 25, 155), 0.55), BLACK)
    elif mood == "sad":
        # crossed-out eyes: the game is lost
        for ex in (6, 11):
            c.fill(union(stroke([(ex - 1.5, 4.8), (ex + 1.5, 7.8)], 0.5),
                         stroke([(ex - 1.5, 7.8), (ex + 1.5, 4.8)], 0.5)), BLACK)
        c.fill(stroke(arc_points(8.5, 15.2, 3.8, 3.2, 215, 325), 0.55), BLACK)
    elif mood == "shout":
        c.fill(ellipse(8.5, 12.0, 2.0, 2.6), BLACK)
    elif mood == "boss":
        lens_l = polygon([(3.2, 5), (8, 5), (7.6, 7.2), (6.4, 8.2), (4.4, 8.2), (3.4, 7.2)])
        lens_r = polygon([(9, 5), (13.8, 5), (13.6, 7.2), (12.6, 8.2), (10.6, 8.2), (9.4, 7.2)])
        band = union(rect(1.0, 5, 16.0, 6), lens_l, lens_r)
        c.fill(band, BLACK)
        c.fill(union(stroke([(4.3, 6.7), (5.3, 5.7)], 0.4), stroke([(10.3, 6.7), (11.3, 5.7)], 0.4)),
               (150, 150, 150))
        c.fill(stroke(arc_points(8.5, 8.8, 4.0, 3.5, 25, 155), 0.55), BLACK)
    return c.image()


# ---------------------------------------------------------------- seven-segment counters

COUNTER_SCHEMES = {
    # name: (background, lit, unlit)
    "beedig": ((0, 0, 0), (255, 0, 0), (96, 0, 0)),
    "beedig_blu2": ((0, 4, 20), (70, 170, 255), (16, 36, 72)),
    "beedig_custom": ((0, 12, 0), (80, 255, 80), (18, 60, 18)),
    "beedig_pink": ((16, 0, 10), (255, 110, 200), (72, 22, 54)),
}

SEGMENTS_LIT = {
    0: "abcdef", 1: "bc", 2: "abdeg", 3: "abcdg", 4: "bcfg",
    5: "acdfg", 6: "acdefg", 7: "abc", 8: "abcdefg", 9: "abcdfg", 10: "g",
}


def segment_shapes(ox):
    """Seven hexagonal segments in a 13x23 glyph, split by 45-degree gaps."""
    xl, xr = ox + 2.5, ox + 10.5
    yt, ym, yb = 2.5, 11.5, 20.5
    h, g = 1.5, 0.4

    def horiz(y):
        return lambda u, v: abs(v - y) < h and u - xl > abs(v - y) + g and xr - u > abs(v - y) + g

    def vert(x, y0, y1):
        return lambda u, v: abs(u - x) < h and v - y0 > abs(u - x) + g and y1 - v > abs(u - x) + g

    return {
        "a": horiz(yt), "g": horiz(ym), "d": horiz(yb),
        "f": vert(xl, yt, ym), "b": vert(xr, yt, ym),
        "e": vert(xl, ym, yb), "c": vert(xr, ym, yb),
    }


def draw_counter_strip(s, scheme):
    bg, lit, dim = COUNTER_SCHEMES[scheme]
    c = Canvas(143, 23, s)
    c.fill(everywhere, bg)
    for k in range(11):
        shapes = segment_shapes(13 * k)
        on = [shapes[n] for n in "abcdefg" if n in SEGMENTS_LIT[k]]
        off = [shapes[n] for n in "abcdefg" if n not in SEGMENTS_LIT[k]]
        box = (13 * k, 0, 13 * k + 13, 23)
        if off:
            c.fill(union(*off), dim, bbox=box)
        c.fill(union(*on), lit, bbox=box)
    return c.image()


# ---------------------------------------------------------------- round buttons

ROUND_COLOURS = {
    # (highlight, mid, rim)
    "round_gray13": ((250, 250, 250), (185, 185, 185), (90, 90, 90)),
    "round_gray13blue": ((228, 236, 255), (136, 156, 204), (52, 64, 112)),
    "round_red": ((255, 205, 195), (225, 36, 30), (110, 0, 0)),
}


def draw_round(s, name):
    hi, mid, rim = ROUND_COLOURS[name]
    c = Canvas(13, 13, s)
    cx = cy = 6.5
    r = 6.3

    def shade(u, v):
        # light falls from the upper left, so brightness follows distance to that spot
        t = math.hypot(u - 4.6, v - 4.4) / 8.5
        return lerp(hi, mid, t * 1.6) if t < 0.625 else lerp(mid, rim, (t - 0.625) / 0.55)

    c.fill(circle(cx, cy, r), rim, ss=4)
    c.fill(circle(cx, cy, r - 0.7), shade, ss=4)
    c.fill(ellipse(4.6, 4.2, 1.5, 1.1), (255, 255, 255, 200), ss=4)
    return c.image()


# ---------------------------------------------------------------- hexagonal board

# Flat-topped hexagon in a 20x18 box: columns 16 apart, odd columns 9 lower.
HEX_W, HEX_H, HEX_SLANT = 20.0, 18.0, 4.0


def hex_left(v):
    return HEX_SLANT * abs(v - HEX_H / 2) / (HEX_H / 2)


def hex_right(v):
    return HEX_W - hex_left(v)


def hex_inside(u, v, ox=0.0, oy=0.0):
    u, v = u - ox, v - oy
    return 0 < v < HEX_H and hex_left(v) < u < hex_right(v)


def hex_edge(u, v, ox=0.0, oy=0.0):
    """Nearest edge of the hexagon and the distance to it.

    Slants are measured horizontally so a 1-unit line gives exactly one
    pixel per row at 1x: the grid stays crisp along the steep edges.
    """
    u, v = u - ox, v - oy
    upper = v < HEX_H / 2
    cands = [
        (v, "top"),
        (HEX_H - v, "bottom"),
        (u - hex_left(v), "upper_left" if upper else "lower_left"),
        (hex_right(v) - u, "upper_right" if upper else "lower_right"),
    ]
    return min(cands)[::-1]


HEX_BEVEL = {
    "top": WHITE, "upper_left": WHITE, "lower_left": (228, 228, 228),
    "upper_right": (150, 150, 150), "lower_right": SHADOW, "bottom": SHADOW,
}


def draw_closed_hex(s, face):
    c = Canvas(20, 18, s)
    c.fill(hex_inside, face)

    def bevel_colour(u, v):
        return HEX_BEVEL[hex_edge(u, v)[0]]

    c.fill(lambda u, v: hex_inside(u, v) and hex_edge(u, v)[1] < 2, bevel_colour)
    return c.image()


def hex_grid_line(ox, oy, edges):
    """Pixels of the thin grid line an open cell at (ox, oy) draws on the given edges."""
    def on_line(u, v):
        if not hex_inside(u, v, ox, oy):
            return False
        name, d = hex_edge(u, v, ox, oy)
        if d >= 1:
            return False
        if "top" in edges and v - oy < 1:
            return True
        vv = v - oy
        return (("upper_left" in edges and vv < HEX_H / 2 and u - ox - hex_left(vv) < 1)
                or ("lower_left" in edges and vv >= HEX_H / 2 and u - ox - hex_left(vv) < 1))
    return on_line


OPEN_EDGES = ("top", "upper_left", "lower_left")


def draw_open_hex(s, face, w=22, h=19, ox=1.0):
    c = Canvas(w, h, s)
    c.fill(lambda u, v: hex_inside(u, v, ox), face)
    # only the upper-left half of the outline: the neighbours draw the rest
    c.fill(hex_grid_line(ox, 0, OPEN_EDGES), SHADOW)
    return c.image()


def draw_hex_edge(s, which):
    """Close the grid where a neighbour is missing by drawing that neighbour's line."""
    c = Canvas(22, 19, s)
    if which == "bottom":
        line = hex_grid_line(1, 18, ("top",))
    elif which == "right_bottom":
        line = hex_grid_line(17, 9, ("upper_left",))
    else:
        line = hex_grid_line(17, -9, ("lower_left",))
    c.fill(line, SHADOW)
    return c.image()


# ---------------------------------------------------------------- icons

def fill_tile(c, x0, y0, x1, y1, top, bottom, radius, ss=4):
    """Rounded tile with a vertical gradient and a soft inner rim."""
    def rounded(inset):
        a0, b0, a1, b1 = x0 + inset, y0 + inset, x1 - inset, y1 - inset
        rr = max(0.0, radius - inset)

        def inside(u, v):
            if not (a0 <= u <= a1 and b0 <= v <= b1):
                return False
            dx = max(a0 + rr - u, 0, u - (a1 - rr))
            dy = max(b0 + rr - v, 0, v - (b1 - rr))
            return dx * dx + dy * dy <= rr * rr
        return inside

    rim = lerp(bottom, BLACK, 0.45)
    c.fill(rounded(0), rim, ss=ss)
    grad = lambda u, v: lerp(top, bottom, (v - y0) / (y1 - y0))
    c.fill(rounded((x1 - x0) * 0.045), grad, ss=ss)
    # a gloss band on the upper half gives the tile some depth
    gloss = lambda u, v: rounded((x1 - x0) * 0.045)(u, v) and v < y0 + (y1 - y0) * 0.42
    c.fill(gloss, (255, 255, 255, 46), ss=ss)


LEVEL_TILES = {
    "beginner": ((120, 214, 96), (34, 128, 40)),
    "intermed": ((112, 170, 255), (28, 72, 180)),
    "expert": ((236, 96, 86), (128, 16, 22)),
    "custom": ((196, 150, 255), (96, 48, 168)),
}


def draw_level_icon(s, level):
    c = Canvas(32, 32, s)
    top, bottom = LEVEL_TILES[level]
    fill_tile(c, 1, 1, 31, 31, top, bottom, 6)
    if level == "beginner":
        fill_mine(c, 16, 16.5, 5.6, ss=4)
    elif level == "intermed":
        fill_mine(c, 11.5, 12, 4.2, ss=4)
        fill_mine(c, 20.5, 20.5, 4.2, ss=4)
    elif level == "expert":
        fill_mine(c, 16, 10, 3.6, ss=4)
        fill_mine(c, 9.5, 21, 3.6, ss=4)
        fill_mine(c, 22.5, 21, 3.6, ss=4)
    else:
        # a settings slider above one mine: "make your own board"
        c.fill(rect(6, 8, 26, 10), (255, 255, 255, 210), ss=4)
        c.fill(circle(19, 9, 3), WHITE, ss=4)
        c.fill(circle(19, 9, 1.6), bottom, ss=4)
        fill_mine(c, 16, 21, 4.3, ss=4)
    return c.image()


def draw_icon50(s):
    c = Canvas(50, 50, s)
    # a raised board tile, the same bevel the closed cells use
    c.fill(rect(1, 1, 49, 49), (64, 64, 64), ss=4)
    c.fill(rect(2, 2, 48, 48), FACE)
    c.fill(lambda u, v: 2 <= u < 48 and 2 <= v < 48 and (u < 6 or v < 6) and u + v < 50, WHITE, ss=4)
    c.fill(lambda u, v: 2 <= u < 48 and 2 <= v < 48 and (u >= 44 or v >= 44) and u + v >= 50, SHADOW, ss=4)
    fill_mine(c, 25, 25, 10, ss=4)
    return c.image()


# The desktop icons repeat the game's icon (a raised board tile holding a mine) at the sizes a
# desktop asks for. Each size is drawn on its own pixel grid: outline and bevel are whole pixels
# and grow with the size, so 48 px stays crisp and 256 px is not a blown-up 50 px picture.
DESKTOP_ICON_SIZES = (48, 64, 128, 256)
ICON_OUTLINE = (64, 64, 64)


def desktop_icon_geometry(size):
    """Margin, outline and bevel widths in pixels, and the mine's radius, for one icon size."""
    margin = int(round(size / 24.0))
    outline = max(1, int(round(size / 48.0)))
    bevel = int(round(size / 12.0))
    radius = (size - 2 * margin) * 10.0 / 48.0
    return margin, outline, bevel, radius


def bevel_polygons(size, margin, outline, bevel):
    """The light (top and left) and dark (bottom and right) bevel bands, mitred at the corners."""
    a, c = margin + outline, size - margin - outline
    lo, hi = a + bevel, c - bevel
    light = [(a, a), (c, a), (hi, lo), (lo, lo), (lo, hi), (a, c)]
    dark = [(c, a), (c, c), (a, c), (lo, hi), (hi, hi), (hi, lo)]
    return light, dark


def draw_desktop_icon(size):
    margin, outline, bevel, radius = desktop_icon_geometry(size)
    c = Canvas(size, size, 1)
    a, z = margin, size - margin
    c.fill(rect(a, a, z, z), ICON_OUTLINE)
    c.fill(rect(a + outline, a + outline, z - outline, z - outline), FACE)
    light, dark = bevel_polygons(size, margin, outline, bevel)
    c.fill(polygon(light), WHITE)
    c.fill(polygon(dark), SHADOW)
    fill_mine(c, size / 2.0, size / 2.0, radius, ss=4)
    return c.image()


def svg_number(x):
    text = "%.2f" % x
    return text.rstrip("0").rstrip(".") if "." in text else text


def svg_colour(rgb):
    return "#%02x%02x%02x" % rgb


def desktop_icon_svg():
    """The same design as vector shapes, laid out on the 256-pixel icon's grid."""
    size = 256
    margin, outline, bevel, radius = desktop_icon_geometry(size)
    n = svg_number
    pts = lambda poly: " ".join("%s,%s" % (n(x), n(y)) for x, y in poly)
    light, dark = bevel_polygons(size, margin, outline, bevel)
    m = mine_parts(size / 2.0, size / 2.0, radius)
    a, inner = margin, margin + outline
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
        % (size, size, size, size),
        '  <title>Orlvane</title>',
        '  <rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>'
        % (n(a), n(a), n(size - 2 * a), n(size - 2 * a), svg_colour(ICON_OUTLINE)),
        '  <rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>'
        % (n(inner), n(inner), n(size - 2 * inner), n(size - 2 * inner), svg_colour(FACE)),
        '  <polygon points="%s" fill="%s"/>' % (pts(light), svg_colour(WHITE)),
        '  <polygon points="%s" fill="%s"/>' % (pts(dark), svg_colour(SHADOW)),
        '  <g fill="%s">' % svg_colour(BLACK),
        '    <circle cx="%s" cy="%s" r="%s"/>' % tuple(n(v) for v in m["body"]),
    ]
    for x0, y0, x1, y1 in m["spikes"]:
        lines.append('    <rect x="%s" y="%s" width="%s" height="%s"/>' % (n(x0), n(y0), n(x1 - x0), n(y1 - y0)))
    lines.append('  </g>')
    lines.append('  <g stroke="%s" stroke-width="%s" stroke-linecap="round">'
                 % (svg_colour(BLACK), n(2 * m["pen"])))
    for (x0, y0), (x1, y1) in m["diagonals"]:
        lines.append('    <line x1="%s" y1="%s" x2="%s" y2="%s"/>' % (n(x0), n(y0), n(x1), n(y1)))
    lines.append('  </g>')
    lines.append('  <circle cx="%s" cy="%s" r="%s" fill="%s"/>'
                 % (tuple(n(v) for v in m["glint"]) + (svg_colour(WHITE),)))
    lines.append('</svg>')
    return "\n".join(lines) + "\n"


def draw_icon50bee(s):
    c = Canvas(50, 50, s)
    # honeycomb cell behind a bee whose stripes echo the counter strips' name
    pts = [(25 + 23 * math.cos(math.radians(a)), 25 + 23 * math.sin(math.radians(a)))
           for a in range(0, 360, 60)]
    c.fill(polygon(pts), (150, 96, 8), ss=4)
    inner = [(25 + 20.5 * math.cos(math.radians(a)), 25 + 20.5 * math.sin(math.radians(a)))
             for a in range(0, 360, 60)]
    c.fill(polygon(inner), lambda u, v: lerp((255, 214, 90), (232, 150, 20), (v - 5) / 40), ss=4)
    ink = (30, 24, 16)
    wing_l, wing_r = ellipse(23, 17, 5.5, 7.5), ellipse(32, 16, 5.5, 7.5)
    c.fill(union(wing_l, wing_r), (110, 120, 140), ss=4)
    c.fill(union(ellipse(23, 17, 4.6, 6.6), ellipse(32, 16, 4.6, 6.6)), (238, 246, 255), ss=4)
    c.fill(polygon([(38.5, 27.5), (44, 30), (38.5, 32.5)]), ink, ss=4)
    body = ellipse(28, 30, 12, 8.5)
    c.fill(body, ink, ss=4)
    inner = ellipse(28, 30, 11, 7.5)
    c.fill(inner, (255, 204, 0), ss=4)
    c.fill(lambda u, v: inner(u, v) and (23.5 <= u < 27.5 or 31.5 <= u < 35.5), ink, ss=4)
    c.fill(stroke([(13, 23), (11, 17), (8, 15)], 0.6), ink, ss=4)
    c.fill(stroke([(16.5, 23), (17, 16.5), (15, 13)], 0.6), ink, ss=4)
    c.fill(union(circle(8, 15, 1.4), circle(15, 13, 1.4)), ink, ss=4)
    c.fill(circle(14.5, 28.5, 6.2), ink, ss=4)
    c.fill(circle(12.5, 26.8, 1.8), WHITE, ss=4)
    c.fill(circle(12.1, 26.6, 0.8), ink, ss=4)
    return c.image()


def draw_ua_flag(s):
    c = Canvas(60, 40, s)
    c.fill(rect(0, 0, 60, 20), (0, 87, 183))
    c.fill(rect(0, 20, 60, 40), (255, 215, 0))
    return c.image()


# ---------------------------------------------------------------- sounds

def write_wav(path, rate, width, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(width)
        w.setframerate(rate)
        if width == 2:
            data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(x * 32767))))) for x in samples)
        else:
            data = bytes(max(0, min(255, 128 + int(round(x * 127)))) for x in samples)
        w.writeframes(data)


def normalise(samples, peak):
    top = max(abs(x) for x in samples) or 1.0
    return [x * peak / top for x in samples]


def fade_edges(samples, rate, fade_in=0.004, fade_out=0.05):
    # ramps at both ends keep the speaker from clicking
    n = len(samples)
    a, b = int(rate * fade_in), int(rate * fade_out)
    out = list(samples)
    for i in range(a):
        out[i] *= i / a
    for i in range(b):
        out[n - 1 - i] *= i / b
    return out


def synth_boom():
    """Low falling thump with a short rumble of noise: the losing sound."""
    rate, dur = 11025, 1.4
    n = int(rate * dur)
    seed = 0x2545F491  # fixed seed: the rumble must be identical on every build
    noise_lp = 0.0
    phase = 0.0
    out = []
    for i in range(n):
        t = i / rate
        f = 55 + 125 * math.exp(-t / 0.2)
        phase += 2 * math.pi * f / rate
        # strong overtones so the thump survives small laptop speakers
        tone = (math.sin(phase) + 0.5 * math.sin(2 * phase) + 0.25 * math.sin(3 * phase)) * math.exp(-t / 0.42)
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = seed / 0x3FFFFFFF - 1.0
        noise_lp += 0.08 * (noise - noise_lp)
        out.append(tone + 2.2 * noise_lp * math.exp(-t / 0.09))
    return rate, 2, fade_edges(normalise(out, 0.85), rate)


def synth_chime():
    """Bright rising C-E-G arpeggio with bell-like overtones: the winning sound."""
    rate, dur = 22050, 0.8
    n = int(rate * dur)
    notes = [(0.00, 1046.50, 0.16), (0.12, 1318.51, 0.18), (0.24, 1567.98, 0.30)]
    out = [0.0] * n
    for start, f, decay in notes:
        i0 = int(start * rate)
        for i in range(i0, n):
            t = (i - i0) / rate
            env = min(1.0, t / 0.004) * math.exp(-t / decay)
            w = 2 * math.pi * f * t
            out[i] += env * (math.sin(w) + 0.3 * math.sin(2 * w) + 0.12 * math.sin(3.01 * w))
    return rate, 1, fade_edges(normalise(out, 0.9), rate)


# ---------------------------------------------------------------- catalogue

LIBERATION = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"
ADVENTOR = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreadventor-bold.otf"

LICENCES = {
    "assets/LICENSE-LiberationSans.txt": "/usr/share/doc/fonts-liberation/copyright",
    "assets/LICENSE-TeXGyreAdventor.txt": "/usr/share/doc/fonts-texgyre/copyright",
}


def catalogue():
    """Every shipped file: path -> ('png', (w, h), draw(scale), scale) | ('wav', synth) | ('copy', src)."""
    cat = {
        "assets/arial.ttf": ("copy", LIBERATION),
        "assets/nasalization-free.otf": ("copy", ADVENTOR),
        "sounds/mid_confirm.wav": ("wav", synth_boom),
        "sounds/gps_success.wav": ("wav", synth_chime),
    }

    def png(path, size, draw, twin2x=None):
        cat[path] = ("png", size, draw, 1)
        if twin2x:
            cat[twin2x] = ("png", (size[0] * 2, size[1] * 2), draw, 2)

    for name in COUNTER_SCHEMES:
        png("images/counters/%s.png" % name, (143, 23), lambda s, n=name: draw_counter_strip(s, n),
            "images/counters/%s@2x.png" % name)
    for d in range(1, 9):
        png("images/digits/digit%d.png" % d, (11, 10), lambda s, d=d: draw_digit(s, d),
            "images/digits/digit%d@2x.png" % d)
    png("images/digits/digset.png", (66, 10), lambda s: draw_digit_set(s, 6))
    png("images/digits/digset8.png", (88, 10), lambda s: draw_digit_set(s, 8))
    png("images/squares/digset8.png", (88, 10), lambda s: draw_digit_set(s, 8))
    for mood in ("boss", "sad", "shout", "smile"):
        png("images/faces/face_%s16.png" % mood, (17, 17), lambda s, m=mood: draw_face(s, m),
            "images/faces/face_%s16@2x.png" % mood)

    for level in ("beginner", "intermed", "expert", "custom"):
        big = None if level == "expert" else "images/large_images/%s@20x.png" % level
        png("images/small_images/%s.png" % level, (32, 32), lambda s, lv=level: draw_level_icon(s, lv), big)

    def pair(name, size, draw):
        png("images/small_images/%s.png" % name, size, draw, "images/large_images/%s@2x.png" % name)

    pair("bomb", (20, 18), lambda s: draw_bomb(s))
    pair("error", (20, 18), lambda s: draw_bomb(s, crossed=True))
    pair("flag", (8, 10), draw_flag)
    pair("qmark", (8, 10), draw_qmark)
    pair("cell5", (20, 18), lambda s: draw_closed_hex(s, FACE))
    pair("cell6", (20, 18), lambda s: draw_closed_hex(s, FACE_BLUE))
    pair("cell5_blast", (22, 19), lambda s: draw_open_hex(s, RED))
    pair("cell5_empty", (22, 19), lambda s: draw_open_hex(s, FACE))
    png("images/small_images/cell_empty.png", (20, 18), lambda s: draw_open_hex(s, FACE, 20, 18, 0.0))
    pair("closed_square", (16, 16), lambda s: draw_closed_square(s, FACE))
    pair("closed_square_blue", (16, 16), lambda s: draw_closed_square(s, FACE_BLUE))
    pair("closed_square_green", (16, 16), lambda s: draw_closed_square(s, FACE_GREEN))
    pair("hex_bottom", (22, 19), lambda s: draw_hex_edge(s, "bottom"))
    pair("hex_right_bottom", (22, 19), lambda s: draw_hex_edge(s, "right_bottom"))
    pair("hex_right_top", (22, 19), lambda s: draw_hex_edge(s, "right_top"))
    for name in ROUND_COLOURS:
        pair(name, (13, 13), lambda s, n=name: draw_round(s, n))

    png("images/large_images/icon50.png", (50, 50), draw_icon50)
    png("images/large_images/icon50bee.png", (50, 50), draw_icon50bee)
    png("images/large_images/uaFlag60.png", (60, 40), draw_ua_flag)

    png("images/squares/blast_square.png", (16, 16), lambda s: draw_open_square(s, RED))
    png("images/squares/opened_square.png", (16, 16), lambda s: draw_open_square(s, FACE))
    png("images/squares/bottom_square.png", (17, 17), lambda s: draw_square_edge(s, True))
    png("images/squares/right_square.png", (17, 17), lambda s: draw_square_edge(s, False))
    return cat


EXPECTED_COUNT = 88

WAV_PARAMS = {"sounds/mid_confirm.wav": (1, 11025, 2), "sounds/gps_success.wav": (1, 22050, 1)}


def desktop_icons():
    """The desktop's icons, kept outside the embedded tree: file name -> catalogue entry."""
    cat = {"%dx%d.png" % (n, n): ("png", (n, n), lambda s, n=n: draw_desktop_icon(n), 1)
           for n in DESKTOP_ICON_SIZES}
    cat["scalable.svg"] = ("svg", desktop_icon_svg)
    cat["orlvane.ico"] = ("ico", WINDOWS_ICON_SIZES)
    cat["installer-header.bmp"] = ("bmp", INSTALLER_HEADER_SIZE, draw_installer_header)
    cat["installer-side.bmp"] = ("bmp", INSTALLER_SIDE_SIZE, draw_installer_side)
    return cat


# The Windows installer's pictures, at the sizes its modern interface shows them: the header
# beside each page's title, and the side of the welcome and finish pages.
INSTALLER_HEADER_SIZE = (150, 57)
INSTALLER_SIDE_SIZE = (164, 314)


def opened_from(columns, rows, mines, start):
    """The cells a click on `start` opens, as the game's flood fill does: (column, row) -> count."""
    def count(col, row):
        return sum((col + dc, row + dr) in mines for dc in (-1, 0, 1) for dr in (-1, 0, 1))
    opened, todo = {}, [start]
    while todo:
        col, row = todo.pop()
        if (col, row) in opened or not (0 <= col < columns and 0 <= row < rows):
            continue
        opened[(col, row)] = count(col, row)
        if opened[(col, row)] == 0:
            todo += [(col + dc, row + dr) for dc in (-1, 0, 1) for dr in (-1, 0, 1)]
    return opened


def board_strip(columns, rows, opened):
    """A piece of board at double scale: closed cells, and the (column, row) -> count cells opened."""
    im = Image.new("RGB", (32 * columns, 32 * rows), FACE)
    closed = draw_closed_square(2, FACE_BLUE).convert("RGB")
    empty = draw_open_square(2, FACE).convert("RGB")
    for row in range(rows):
        for col in range(columns):
            if (col, row) in opened:
                tile = empty.copy()
                count = opened[(col, row)]
                if count:
                    digit = draw_digit(2, count)
                    tile.paste(digit, (5, 6), digit)
                im.paste(tile, (32 * col, 32 * row))
            else:
                im.paste(closed, (32 * col, 32 * row))
    return im


def draw_installer_header():
    """The game's icon on the right of a strip of board, as the header of every page."""
    w, h = INSTALLER_HEADER_SIZE
    im = Image.new("RGB", (w, h), WHITE)
    strip = board_strip(3, 2, opened_from(3, 2, {(2, 1), (1, 2)}, (0, 0)))
    im.paste(strip.crop((0, 0, 96, 57)), (0, 0))
    icon = draw_desktop_icon(48)
    im.paste(icon, (w - 52, (h - 48) // 2), icon)
    return im


def draw_installer_side():
    """The welcome and finish pages' side: the icon above a board with a few cells opened."""
    w, h = INSTALLER_SIDE_SIZE
    im = Image.new("RGB", (w, h), FACE)
    icon = draw_desktop_icon(128)
    im.paste(icon, ((w - 128) // 2, 24), icon)
    strip = board_strip(5, 5, opened_from(5, 5, {(4, 1), (2, 3), (3, 3), (0, 4)}, (0, 0)))
    im.paste(strip.crop((0, 0, w - 4, 160)), (2, h - 162))
    return im


# The Windows icon resource: the same design drawn at the sizes Explorer, the taskbar and the
# title bar pick from (16 to 256 px).
WINDOWS_ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def windows_icon_bytes(sizes):
    """An ICO file whose entries are PNG images; PIL's ICO writer would scale one picture down."""
    pngs = []
    for n in sizes:
        buf = io.BytesIO()
        draw_desktop_icon(n).save(buf, format="PNG", optimize=False)
        pngs.append(buf.getvalue())
    header = struct.pack("<HHH", 0, 1, len(sizes))
    offset = len(header) + 16 * len(sizes)
    entries = b""
    for n, data in zip(sizes, pngs):
        # width and height 0 mean 256; 32 bits per pixel
        entries += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return header + entries + b"".join(pngs)


# ---------------------------------------------------------------- build and verify

def build(outdir, cat, licences):
    for rel, entry in sorted(cat.items()):
        path = os.path.join(outdir, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        kind = entry[0]
        if kind == "copy":
            shutil.copyfile(entry[1], path)
        elif kind == "wav":
            rate, width, samples = entry[1]()
            write_wav(path, rate, width, samples)
        elif kind == "svg":
            with open(path, "w", encoding="utf-8", newline="\n") as f:
                f.write(entry[1]())
        elif kind == "ico":
            with open(path, "wb") as f:
                f.write(windows_icon_bytes(entry[1]))
        elif kind == "bmp":
            # 24-bit BMP without a colour table, which NSIS shows as it is.
            entry[2]().save(path, format="BMP")
        else:
            _, size, draw, scale = entry
            im = draw(scale)
            # no pnginfo and no optimiser passes: identical bytes on every run
            im.save(path, format="PNG", optimize=False)
    for rel, src in sorted(licences.items()):
        path = os.path.join(outdir, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        shutil.copyfile(src, path)


def twin_of(rel):
    """The 1x image an @2x file must double, or None."""
    if "@2x" not in rel:
        return None
    base = rel.replace("@2x", "")
    return base.replace("images/large_images/", "images/small_images/")


def verify(outdir, cat, licences, expected):
    errors = []
    if len(cat) != expected:
        errors.append("catalogue lists %d files, expected %d" % (len(cat), expected))
    sizes = {}
    for rel, entry in sorted(cat.items()):
        path = os.path.join(outdir, rel)
        if not os.path.isfile(path):
            errors.append("missing: " + rel)
            continue
        kind = entry[0]
        if kind == "png":
            with Image.open(path) as im:
                if im.format != "PNG" or im.mode != "RGBA":
                    errors.append("%s: %s %s, expected RGBA PNG" % (rel, im.format, im.mode))
                if im.size != entry[1]:
                    errors.append("%s: size %s, expected %s" % (rel, im.size, entry[1]))
                sizes[rel] = im.size
                if im.getextrema()[3][1] == 0:
                    errors.append("%s: fully transparent" % rel)
        elif kind == "wav":
            with wave.open(path, "rb") as w:
                got = (w.getnchannels(), w.getframerate(), w.getsampwidth())
                if got != WAV_PARAMS[rel] or w.getcomptype() != "NONE":
                    errors.append("%s: (channels, rate, width) %s, expected %s" % (rel, got, WAV_PARAMS[rel]))
                if w.getnframes() < w.getframerate() // 2:
                    errors.append("%s: only %d frames" % (rel, w.getnframes()))
        elif kind == "svg":
            try:
                root = ElementTree.parse(path).getroot()
            except ElementTree.ParseError as e:
                errors.append("%s: not well-formed XML: %s" % (rel, e))
            else:
                if root.tag != "{http://www.w3.org/2000/svg}svg" or not root.get("viewBox"):
                    errors.append("%s: not an SVG document with a viewBox" % rel)
        elif kind == "bmp":
            with Image.open(path) as im:
                if im.format != "BMP" or im.mode != "RGB" or im.size != entry[1]:
                    errors.append("%s: %s %s %s, expected a %s RGB BMP" % (rel, im.format, im.mode, im.size, entry[1]))
        elif kind == "ico":
            with Image.open(path) as im:
                got = sorted(w for w, _ in im.info.get("sizes", ()))
                if im.format != "ICO" or got != sorted(entry[1]):
                    errors.append("%s: %s with sizes %s, expected ICO with %s" % (rel, im.format, got, list(entry[1])))
        else:
            with open(path, "rb") as a, open(entry[1], "rb") as b:
                if a.read() != b.read():
                    errors.append("%s: differs from %s" % (rel, entry[1]))
    for rel, size in sorted(sizes.items()):
        twin = twin_of(rel)
        if twin is None:
            continue
        if twin not in sizes:
            errors.append("%s: no 1x twin %s" % (rel, twin))
        elif size != (sizes[twin][0] * 2, sizes[twin][1] * 2):
            errors.append("%s: %s is not twice %s %s" % (rel, size, twin, sizes[twin]))
    # stray files would ship with the game, so the tree must hold exactly what we draw
    wanted = set(cat) | set(licences)
    for root, _, files in os.walk(outdir):
        for f in files:
            rel = os.path.relpath(os.path.join(root, f), outdir).replace(os.sep, "/")
            if rel not in wanted:
                errors.append("unexpected file: " + rel)
    return errors


def main(argv):
    if len(argv) > 3:
        sys.exit("usage: gen_assets.py [OUTDIR [ICONDIR]]")
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    outdir = argv[1] if len(argv) >= 2 else os.path.join(root, "assets")
    # With no arguments both trees are refreshed; a lone OUTDIR draws only the embedded files.
    icondir = argv[2] if len(argv) == 3 else None if len(argv) == 2 else os.path.join(root, "packaging", "icons")
    jobs = [(outdir, catalogue(), LICENCES, EXPECTED_COUNT)]
    if icondir is not None:
        jobs.append((icondir, desktop_icons(), {}, len(DESKTOP_ICON_SIZES) + 4))
    failed = False
    for where, cat, licences, expected in jobs:
        build(where, cat, licences)
        errors = verify(where, cat, licences, expected)
        for e in errors:
            print("gen_assets: " + e, file=sys.stderr)
        failed = failed or bool(errors)
        if not errors:
            print("gen_assets: wrote and verified %d files in %s" % (len(cat), where))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
