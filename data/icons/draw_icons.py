"""Draws the program's icon as picture texts: python3 draw_icons.py

The icon is a small window of the demo's title: the village tower against a dusk sky with
the moon, in the gold frame of the game's windows. It is drawn twice, at 16 and at 32
pixels (a 16-pixel picture is not a shrunken 32-pixel one), and the build enlarges the two
texts to the other sizes with pixtool --scale. storyloom.svg is the 32-pixel picture as
squares, for desktops that prefer a scalable icon.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "games", "demo", "authoring"))

from pixart import Canvas, hexrgb as H, mix  # noqa: E402
from palette import INK  # noqa: E402

BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]
SKY = [H(c) for c in ("#241a4e", "#3a2464", "#5c2e74", "#8a3a70", "#c05a64", "#e8885a")]
HILLS = [H("#2e2048"), H("#4a3468")]
GOLD = [H("#6a4a18"), H("#c09038"), H("#f4d888")]
MOON = [H("#f4e6b0"), H("#fff8e0")]
DARK = H("#1c1630")
LIT = H("#f8c860")
WATER = [H("#2a2450"), H("#8a5a8a")]


def sky(t, x, y):
    t = min(max(t, 0.0), 1.0) * (len(SKY) - 1)
    i = int(t)
    if i >= len(SKY) - 1:
        return SKY[-1]
    return SKY[i + 1] if (t - i) * 16 > BAYER[y % 4][x % 4] + 0.5 else SKY[i]


def frame(c, n, rim):
    """The gold frame with rounded corners; returns the inner margin."""
    r = 2.5 if n >= 32 else 1.5
    for y in range(n):
        for x in range(n):
            dx, dy = min(x, n - 1 - x), min(y, n - 1 - y)
            d = min(dx, dy)
            if dx < r and dy < r:
                d = r - math.hypot(r - dx - 0.5, r - dy - 0.5)
                if d < 0:
                    c.set(x, y, INK)
                    continue
            if d < 1:
                c.set(x, y, INK)
            elif d < 1 + rim:
                top_left = x + y < n
                c.set(x, y, GOLD[2] if top_left else GOLD[1])
            elif d < 2 + rim:
                c.set(x, y, INK)
    return 2 + rim


SMALL = """
aaaaaaaaaaaa
aaaaaaaammaa
aaaaRaaaMmaa
bbbbDbbbbbbb
bbbDDDbbbbbb
cccDLDcccccc
cHHDDDccHHHc
HHHDDDHHHHHH
DDHDDDHDDDHH
DLDDDDDDDLDD
WWWWWWWWwWWW
WWWWWWWWWwWW
"""
SMALL_COLOURS = {"a": SKY[0], "b": SKY[2], "c": SKY[4], "M": MOON[0], "m": MOON[1], "R": H("#c83838"),
                 "D": DARK, "L": LIT, "H": HILLS[0], "W": WATER[0], "w": WATER[1]}


def small_icon():
    """The 16-pixel icon, drawn pixel by pixel inside a one-line frame."""
    c = Canvas(16, 16)
    m = frame(c, 16, 1) - 1  # the picture meets the gold line
    for y, row in enumerate(SMALL.split()):
        for x, s in enumerate(row):
            c.set(m + x, m + y, SMALL_COLOURS[s])
    return c


def icon(n):
    if n < 32:
        return small_icon()
    c = Canvas(n, n)
    m = frame(c, n, 1)
    inner = n - 2 * m
    horizon = m + inner * 0.72
    for y in range(m, n - m):
        for x in range(m, n - m):
            c.set(x, y, sky((y - m) / (horizon - m), x, y))
    # The moon, lit from the left.
    mx, my, mr = m + inner * 0.74, m + inner * 0.26, max(1.2, inner * 0.13)
    for y in range(m, n - m):
        for x in range(m, n - m):
            d = math.hypot(x + 0.5 - mx, y + 0.5 - my)
            if d <= mr:
                c.set(x, y, MOON[1] if x + 0.5 < mx else MOON[0])
    # Hills behind the village.
    for x in range(m, n - m):
        u = (x - m) / inner
        top = horizon - inner * (0.12 + 0.07 * math.sin(u * 5.5 + 0.6))
        for y in range(int(top), int(horizon) + 1):
            if m <= y < n - m:
                c.set(x, y, HILLS[1] if y < top + 1.5 else HILLS[0])
    # The lake below the horizon, with the moon's light on it.
    for y in range(int(horizon) + 1, n - m):
        for x in range(m, n - m):
            glint = abs(x + 0.5 - mx) < 1 + (y - horizon) * 0.2 and (y + x) % 2 == 0
            c.set(x, y, WATER[1] if glint else WATER[0])
    # The tower with its pointed roof and a lit window, and two houses.
    tw = 4
    tx = m + round(inner * 0.30)
    ttop = m + round(inner * 0.34)
    for y in range(ttop, int(horizon) + 1):
        for x in range(tx, tx + tw):
            c.set(x, y, DARK)
    # A roof that narrows to a point, and a red flag above it.
    for k, (left, right) in enumerate(((0, tw - 1), (0, tw - 1), (1, tw - 2), (1, tw - 2))):
        for x in range(tx + left, tx + right + 1):
            c.set(x, ttop - 1 - k, DARK)
    c.set(tx + 1, ttop - 5, DARK)
    c.set(tx + 1, ttop - 6, DARK)
    c.set(tx + 2, ttop - 6, H("#c83838"))
    c.set(tx + 2, ttop - 5, H("#c83838"))
    c.set(tx + 1, ttop + 3, LIT)
    c.set(tx + 2, ttop + 3, LIT)
    c.set(tx + 1, ttop + 4, LIT)
    c.set(tx + 2, ttop + 4, LIT)
    for hx, hw, hh in ((m + round(inner * 0.06), max(2, round(inner * 0.2)), max(2, round(inner * 0.14))),
                       (m + round(inner * 0.52), max(2, round(inner * 0.22)), max(2, round(inner * 0.12)))):
        base = int(horizon)
        for y in range(base - hh + 1, base + 1):
            for x in range(hx, hx + hw):
                c.set(x, y, DARK)
        for x in range(hx + 1, hx + hw - 1):
            c.set(x, base - hh, DARK)
        c.set(hx + hw // 2, base - hh // 2 + (0 if n >= 32 else 1), LIT)
    return c


def svg(c):
    rects = []
    for y, row in enumerate(c.px):
        x = 0
        while x < c.w:
            run = 1
            while x + run < c.w and row[x + run] == row[x]:
                run += 1
            rects.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>' % ((x, y, run) + tuple(row[x])))
            x += run
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
            'shape-rendering="crispEdges">\n<!-- Drawn by data/icons/draw_icons.py; edit the script, not this file. -->\n%s\n</svg>\n'
            % (c.w, c.h, c.w, c.h, "\n".join(rects)))


def main():
    for n in (16, 32):
        c = icon(n)
        with open(os.path.join(HERE, "storyloom-%d.txt" % n), "w") as f:
            f.write(c.to_pixtext("Storyloom icon, %d pixels" % n).replace("games/demo/authoring", "data/icons/draw_icons.py"))
        if n == 32:
            with open(os.path.join(HERE, "storyloom.svg"), "w") as f:
                f.write(svg(c))
        if len(sys.argv) > 1:
            from pixart import write_preview_png
            write_preview_png(c, os.path.join(sys.argv[1], "icon-%d.png" % n), scale=256 // n)


if __name__ == "__main__":
    main()
