"""The demo chipset "Village" (480x256): water, animated tiles, auto-tiles, lower and upper chips.

Ground textures repeat every 16 pixels so that pieces cut into 8x8 quarters fit
together whatever shape the map asks for.
"""

import math

from pixart import Canvas, CLEAR, hash01, mix
from palette import *

CH = Canvas(480, 256)


# ---------------------------------------------------------------- textures

def grass(x, y, seed=1):
    x, y = x % 16, y % 16
    h = hash01(x, y, seed)
    if h < 0.07:
        return GRASS[4]
    if hash01(x, (y - 1) % 16, seed) < 0.07:
        return GRASS[1]
    if h > 0.93:
        return GRASS[3]
    return GRASS[2]


def grass_dark(x, y):
    x, y = x % 16, y % 16
    h = hash01(x, y, 7)
    blade = (x + (y // 4)) % 4 == 0 and (y % 4) != 3
    if blade:
        return GRASS[3] if h < 0.6 else GRASS[4]
    if (x + (y // 4)) % 4 == 1 and y % 4 == 3:
        return GRASS[0]
    return GRASS[1] if h < 0.8 else GRASS[2]


def dirt(x, y):
    x, y = x % 16, y % 16
    h = hash01(x, y, 3)
    if h < 0.06:
        return DIRT[2]
    if h > 0.95:
        return DIRT[4]
    if hash01(x, (y - 1) % 16, 3) > 0.95:
        return DIRT[2]
    return DIRT[3]


def sand(x, y):
    x, y = x % 16, y % 16
    h = hash01(x, y, 5)
    if h < 0.06:
        return SAND[1]
    if h > 0.92:
        return SAND[4]
    return SAND[3] if (x + 2 * y) % 7 else SAND[2]


def cobble(x, y):
    # Rounded stones in a staggered 8x8 grid with mortar between them.
    x, y = x % 16, y % 16
    row = y // 8
    lx = (x + (4 if row else 0)) % 8
    ly = y % 8
    if lx == 7 or ly == 7:
        return DIRT[1]
    if (lx == 0 and ly == 0) or (lx == 6 and ly == 0) or (lx == 0 and ly == 6):
        return DIRT[1]
    if lx == 6 or ly == 6:
        return STONE[2]
    if lx == 0 or ly == 0:
        return STONE[4]
    return STONE[3] if hash01(x, y, 9) > 0.15 else STONE[4]


def flowers(x, y):
    x, y = x % 16, y % 16
    base = grass(x, y)
    for fx, fy, col in ((3, 3, FLOWER_R), (11, 5, FLOWER_Y), (6, 11, FLOWER_R), (13, 13, FLOWER_Y), (1, 9, FLOWER_R)):
        if (x, y) == (fx, fy):
            return col[2]
        if abs(x - fx) + abs(y - fy) == 1:
            return col[1] if y <= fy else col[0]
    return base


def farmland(x, y):
    x, y = x % 16, y % 16
    r = y % 4
    if r == 0:
        return DIRT[1]
    if r == 1:
        return DIRT[2] if hash01(x, y, 13) > 0.2 else DIRT[1]
    if r == 2:
        return DIRT[3] if (x % 4) else GRASS[3]
    return DIRT[2]


def rocky(x, y):
    x, y = x % 16, y % 16
    n = math.sin(x * 0.8) + math.cos(y * 0.9 + x * 0.3)
    h = hash01(x, y, 17)
    if h < 0.05:
        return STONE[1]
    if n > 1.2:
        return STONE[3]
    return DIRT[2] if n > -0.4 else DIRT[3]


def marsh(x, y):
    x, y = x % 16, y % 16
    n = math.sin(x * 0.785 * 2 + 1) + math.sin(y * 0.785 * 2 + x * 0.39)
    if n > 0.9:
        return WATER[2] if hash01(x, y, 21) > 0.2 else WATER[3]
    if n > 0.6:
        return GRASS[0]
    return GRASS[1] if hash01(x, y, 22) > 0.3 else GRASS[2]


def snow(x, y):
    x, y = x % 16, y % 16
    h = hash01(x, y, 23)
    if h < 0.05:
        return SNOW[0]
    return SNOW[2] if h > 0.3 else SNOW[1]


def canopy(x, y, ramp=FOREST):
    """Crowded tree crowns: bright caps on the upper left, shade on the lower right."""
    x, y = x % 16, y % 16
    best = None
    for cx, cy in ((4, 4), (12, 4), (0, 12), (8, 12), (16, 12), (4, 20), (12, 20), (-4, 4), (20, 4), (4, -4), (12, -4), (0, -4), (8, -4), (16, -4)):
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        if d <= 5.6 and (best is None or cy > best[1] or (cy == best[1] and d < best[2])):
            best = (cx, cy, d)
    if best is None:
        return ramp[0]
    cx, cy, d = best
    dx, dy = x + 0.5 - cx, y + 0.5 - cy
    if d > 4.9:
        return ramp[0]
    light = -(dx + dy) / 5.0
    if light > 0.55:
        return GRASS[3]
    if light > 0.1:
        return ramp[3]
    if light > -0.45:
        return ramp[2]
    return ramp[1]


def hedge(x, y):
    return canopy(x + 3, y + 2, [GRASS[0], GRASS[1], GRASS[2], GRASS[3]])


def water(x, y, frame, ramp=None):
    x, y = x % 16, y % 16
    ph = frame * 2.094
    v = math.sin(6.283 * x / 16 + ph) + math.sin(6.283 * (y / 8.0 + x / 16.0) - ph)
    if v > 1.55:
        return WATER[5] if hash01(x, y, frame) > 0.5 else WATER[4]
    if v > 1.0:
        return WATER[3]
    if v < -1.5:
        return WATER[1]
    return WATER[2]


def deep_water(x, y, frame):
    c = water(x, y, frame)
    return {WATER[5]: WATER[3], WATER[4]: WATER[2], WATER[3]: WATER[1], WATER[2]: DEEP[1], WATER[1]: DEEP[0]}[c]


def mid_water(x, y, frame):
    c = water(x, y, frame)
    return {WATER[5]: WATER[4], WATER[4]: WATER[3], WATER[3]: WATER[2], WATER[2]: WATER[1], WATER[1]: DEEP[1]}[c]


# ---------------------------------------------------------------- auto-tile pieces

def wobble(t, seed, amp):
    return amp * (math.sin(6.283 * t / 16 + seed) * 0.7 + math.sin(6.283 * 2 * t / 16 + 2 * seed) * 0.3)


def piece_mask(n, s, w, e, inner, depth, amp, seed):
    """outside(x, y) for a 16x16 piece; coordinates may run one pixel past the piece."""
    def thr(t, k):
        return depth + wobble(t, seed + k, amp)

    def outside(x, y):
        if n and y < thr(x, 0):
            return True
        if s and y > 15 - thr(x, 1):
            return True
        if w and x < thr(y, 2):
            return True
        if e and x > 15 - thr(y, 3):
            return True
        # Outer corners are rounded.
        r = 3.0
        for on, cx0, cy0, sx, sy in ((n and w, 0, 0, 1, 1), (n and e, 15, 0, -1, 1), (s and w, 0, 15, 1, -1), (s and e, 15, 15, -1, -1)):
            if on:
                lx, ly = (x - cx0) * sx, (y - cy0) * sy
                ccx, ccy = depth + r, depth + r
                if lx < ccx and ly < ccy and math.hypot(lx - ccx, ly - ccy) > r + 0.4:
                    return True
        for on, cx0, cy0, sx, sy, kx, ky in ((inner[0], 0, 0, 1, 1, 2, 0), (inner[1], 15, 0, -1, 1, 3, 0), (inner[2], 0, 15, 1, -1, 2, 1), (inner[3], 15, 15, -1, -1, 3, 1)):
            if on:
                lx, ly = (x - cx0) * sx, (y - cy0) * sy
                tx, ty = thr(y, kx), thr(x, ky)
                if lx < tx and ly < ty and math.hypot(tx - lx - 0.5, ty - ly - 0.5) > 1.2:
                    return True
        return False
    return outside


def draw_piece(canvas, ox, oy, n, s, w, e, inner, inside_fn, outside_fn, style):
    out = piece_mask(n, s, w, e, inner, style.get("depth", 3), style.get("amp", 0.8), style.get("seed", 0.0))
    for y in range(16):
        for x in range(16):
            gx, gy = x, y
            if out(x, y):
                c = outside_fn(gx, gy)
                # Raised ground throws a shadow on what lies below and to the right of it.
                if style.get("shadow") and (not out(x, y - 1) or (not out(x, y - 2) and style.get("tall"))):
                    c = style["shadow"]
                elif style.get("lip") and any(not out(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    c = style["lip"]
            else:
                c = inside_fn(gx, gy)
                near = [out(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]
                if any(near) and style.get("edge"):
                    c = style["edge"]
                    if style.get("edge_top") and near[3]:
                        c = style["edge_top"]
                elif style.get("rim") and any(out(x + dx, y + dy) for dx in (-2, 0, 2) for dy in (-2, 0, 2)):
                    c = style["rim"]
                elif style.get("inner_shade") and out(x, y - 2):
                    c = style["inner_shade"]
            canvas.set(ox + x, oy + y, c)


def draw_block(canvas, bx, by, inside_fn, outside_fn, style):
    """One 48x64 auto-tile block (or one water frame column when used piecewise)."""
    draw_piece(canvas, bx, by, True, True, True, True, (0, 0, 0, 0), inside_fn, outside_fn, style)
    draw_piece(canvas, bx + 16, by, True, True, True, True, (0, 0, 0, 0), inside_fn, outside_fn, style)
    draw_piece(canvas, bx + 32, by, False, False, False, False, (1, 1, 1, 1), inside_fn, outside_fn, style)
    for j in range(3):
        for i in range(3):
            draw_piece(canvas, bx + 16 * i, by + 16 + 16 * j, j == 0, j == 2, i == 0, i == 2, (0, 0, 0, 0),
                       inside_fn, outside_fn, style)


def draw_water_column(canvas, x0, y0, inside, outside, style):
    """The four shore pieces of one water frame: isolated, left/right, top/bottom, inner corners."""
    draw_piece(canvas, x0, y0, True, True, True, True, (0, 0, 0, 0), inside, outside, style)
    draw_piece(canvas, x0, y0 + 16, False, False, True, True, (0, 0, 0, 0), inside, outside, style)
    draw_piece(canvas, x0, y0 + 32, True, True, False, False, (0, 0, 0, 0), inside, outside, style)
    draw_piece(canvas, x0, y0 + 48, False, False, False, False, (1, 1, 1, 1), inside, outside, style)


def water_area():
    for f in range(3):
        wf = lambda x, y, f=f: water(x, y, f)
        style = {"depth": 3, "amp": 0.7, "seed": 0.5, "edge": WATER[5], "rim": WATER[3], "lip": DIRT[1]}
        draw_water_column(CH, 16 * f, 0, wf, lambda x, y: grass(x, y), style)
        style1 = {"depth": 4, "amp": 0.9, "seed": 2.0, "edge": WATER[5], "rim": WATER[3], "lip": SAND[1]}
        draw_water_column(CH, 48 + 16 * f, 0, wf, sand, style1)
        for y in range(16):
            for x in range(16):
                CH.set(16 * f + x, 64 + y, water(x, y, f))
                CH.set(16 * f + x, 80 + y, mid_water(x, y, f))
                CH.set(16 * f + x, 96 + y, mid_water(x, y, f) if (x + y) % 2 else deep_water(x, y, f))
                CH.set(16 * f + x, 112 + y, deep_water(x, y, f))


# ---------------------------------------------------------------- animated tiles (48..95, 64..127)

def animated_tiles():
    # 0: the fountain's spout, water leaping and falling back.
    for fr in range(4):
        ox, oy = 48, 64 + 16 * fr
        for y in range(16):
            for x in range(16):
                CH.set(ox + x, oy + y, water(x, y + fr * 4, fr % 3))
        h = (5, 8, 10, 7)[fr]
        for y in range(8 - h // 2, 11):
            CH.set(ox + 7, oy + y, WATER[5])
            CH.set(ox + 8, oy + y, WATER[4])
        for dx, dy in ((-3, 0), (3, 0), (-4, 2), (4, 2), (-2, -1), (2, -1)):
            yy = 8 - h // 2 + 2 + dy + fr % 2
            CH.set(ox + 7 + dx, oy + yy, WATER[5])
        for x in range(3, 13):
            CH.set(ox + x, oy + 11 + (x + fr) % 2, WATER[4] if (x + fr) % 3 else WATER[5])
    # 1: flowers that sway in the wind.
    for fr in range(4):
        ox, oy = 64, 64 + 16 * fr
        for y in range(16):
            for x in range(16):
                CH.set(ox + x, oy + y, grass(x, y, 31))
        sway = (0, 1, 0, -1)[fr]
        for fx, fy, col in ((3, 6, FLOWER_R), (10, 3, FLOWER_Y), (12, 11, FLOWER_R), (5, 13, FLOWER_P + [FLOWER_W]), (8, 8, FLOWER_Y)):
            for k in range(1, 4):
                CH.set(ox + fx, oy + fy + k, GRASS[1] if k == 3 else GRASS[3])
            hx = fx + sway
            CH.set(ox + hx, oy + fy, col[-1] if len(col) > 2 else FLOWER_W)
            for dx, dy in ((1, 0), (-1, 0), (0, -1), (0, 1)):
                CH.set(ox + hx + dx, oy + fy + dy, col[1])
    # 2: a brazier's fire on stone.
    for fr in range(4):
        ox, oy = 80, 64 + 16 * fr
        for y in range(16):
            for x in range(16):
                CH.set(ox + x, oy + y, cobble(x, y))
        CH.ellipse(ox + 8, oy + 12, 5, 2.5, STONE[0])
        CH.rect(ox + 4, oy + 10, 8, 3, STONE[1])
        CH.hline(ox + 4, ox + 11, oy + 10, STONE[3])
        CH.hline(ox + 3, ox + 12, oy + 9, STONE[2])
        flame = [(8, 2 + fr % 2, 4), (6, 4 + (fr + 1) % 2, 3), (10, 4 + (fr + 3) % 3, 3)]
        for fx, top, wdt in flame:
            for y in range(top, 9):
                t = (y - top) / max(1, 9 - top)
                half = max(0, int(round(wdt * t * 0.6)))
                for x in range(fx - half, fx + half + 1):
                    d = abs(x - fx) / (half + 0.01)
                    c = FIRE[4] if t > 0.5 and d < 0.4 else FIRE[3] if t > 0.3 and d < 0.7 else FIRE[2] if d < 0.9 else FIRE[1]
                    CH.set(ox + x, oy + y, c)
        CH.set(ox + 8 + (fr % 3) - 1, oy + 1 + fr % 2, FIRE[2])


# ---------------------------------------------------------------- auto-tiles

AUTOTILE_ORIGINS = [(0, 128), (48, 128), (0, 192), (48, 192), (96, 0), (144, 0), (96, 64), (144, 64),
                    (96, 128), (144, 128), (96, 192), (144, 192)]

# name, inside, outside, style, terrain, passability
AUTOTILES = [
    ("path", dirt, grass, {"depth": 3, "amp": 0.9, "seed": 1.0, "edge": DIRT[2], "inner_shade": DIRT[2], "lip": GRASS[1]}),
    ("tall grass", grass_dark, grass, {"depth": 2, "amp": 1.2, "seed": 2.2, "edge": GRASS[0]}),
    ("sand", sand, grass, {"depth": 3, "amp": 1.0, "seed": 3.0, "edge": SAND[1], "lip": GRASS[1]}),
    ("forest", canopy, grass, {"depth": 2, "amp": 1.3, "seed": 4.0, "edge": FOREST[0], "shadow": GRASS[1], "tall": True}),
    ("flower meadow", flowers, grass, {"depth": 3, "amp": 1.3, "seed": 5.0}),
    ("cobblestone", cobble, grass, {"depth": 2, "amp": 0.0, "seed": 0.0, "edge": STONE[1], "edge_top": STONE[2], "lip": GRASS[1]}),
    ("farmland", farmland, grass, {"depth": 2, "amp": 0.0, "seed": 0.0, "edge": WOOD[1], "lip": GRASS[1]}),
    ("hedge", hedge, grass, {"depth": 2, "amp": 0.6, "seed": 6.0, "edge": GRASS[0], "shadow": GRASS[0], "tall": True}),
    ("rocky ground", rocky, grass, {"depth": 3, "amp": 1.1, "seed": 7.0, "edge": DIRT[1]}),
    ("marsh", marsh, grass, {"depth": 3, "amp": 1.2, "seed": 8.0, "edge": GRASS[0]}),
    ("dark wood floor", lambda x, y: [WOOD[2], WOOD[3], WOOD[2], WOOD[1]][(y % 16) // 4] if x % 8 else WOOD[1], grass,
     {"depth": 2, "amp": 0.0, "seed": 0.0, "edge": WOOD[0], "lip": GRASS[1]}),
    ("snow", snow, grass, {"depth": 3, "amp": 1.2, "seed": 9.0, "edge": SNOW[0], "lip": GRASS[1]}),
]


def auto_tiles():
    for (name, inside, outside, style), (bx, by) in zip(AUTOTILES, AUTOTILE_ORIGINS):
        draw_block(CH, bx, by, inside, outside, style)


# ---------------------------------------------------------------- plain chips

def lower_pos(k):
    g, j, r = k // 96, k % 6, (k % 96) // 6
    return 192 + 96 * g + 16 * j, 16 * r


def upper_pos(k):
    m = k + 48
    return 288 + 96 * (m // 96) + 16 * (k % 6), 16 * ((m % 96) // 6)


def tile_canvas(fn):
    t = Canvas(16, 16)
    for y in range(16):
        for x in range(16):
            t.set(x, y, fn(x, y))
    return t


LOWER = {}  # k -> (name, terrain, passability)
UPPER = {}


def put_lower(k, tile, name, terrain, passable):
    x, y = lower_pos(k)
    CH.blit(tile, x, y)
    LOWER[k] = (name, terrain, passable)


def put_upper(k, tile, name, passable):
    x, y = upper_pos(k)
    CH.blit(tile, x, y)
    UPPER[k] = (name, passable)


def house_wall(x, y, roof=None):
    # Timber-framed plaster.
    c = PLASTER[3] if hash01(x % 16, y % 16, 41) > 0.1 else PLASTER[2]
    if y % 16 in (0,):
        c = WOOD[2]
    if y % 16 == 1:
        c = WOOD[1]
    if y % 16 in (15,):
        c = STONE[2]
    if y % 16 == 14:
        c = STONE[3]
    return c


def wall_tile(kind):
    t = tile_canvas(house_wall)
    if kind in ("left", "right"):
        xs = (0, 1) if kind == "left" else (15, 14)
        for y in range(16):
            t.set(xs[0], y, WOOD[0])
            t.set(xs[1], y, WOOD[2])
    if kind == "mid":
        for y in range(2, 14):
            t.set(15, y, PLASTER[2])
    if kind == "window":
        t.rect(3, 3, 10, 9, WOOD[0])
        t.rect(4, 4, 8, 7, BLUE[1])
        t.rect(4, 4, 3, 3, BLUE[3])
        t.set(5, 5, BLUE[4])
        t.vline(8, 4, 10, WOOD[2])
        t.hline(4, 11, 7, WOOD[2])
        t.hline(2, 13, 12, WOOD[3])
        t.hline(2, 13, 13, WOOD[1])
    if kind == "door":
        t.rect(3, 2, 10, 14, WOOD[0])
        t.rect(4, 3, 8, 13, WOOD[2])
        for x in (6, 9):
            t.vline(x, 3, 15, WOOD[1])
        t.hline(4, 11, 3, WOOD[3])
        t.set(10, 10, FLOWER_Y[1])
        t.set(10, 11, FLOWER_Y[0])
    return t


def roof_tile(ramp, row, kind):
    t = Canvas(16, 16)
    for y in range(16):
        for x in range(16):
            gy = y + 16 * row
            band = gy // 4
            off = 4 if band % 2 else 0
            c = ramp[2]
            if gy % 4 == 3:
                c = ramp[1]
            elif (x + off) % 8 == 0:
                c = ramp[1]
            elif gy % 4 == 0:
                c = ramp[3]
            t.set(x, y, c)
    if row == 0:
        t.rect(0, 0, 16, 3, ramp[0])
        t.hline(0, 15, 1, ramp[4])
        t.hline(0, 15, 2, ramp[3])
    if row == 1:
        t.hline(0, 15, 13, ramp[1])
        t.hline(0, 15, 14, ramp[0])
        t.hline(0, 15, 15, INK)
    if kind == "left":
        for y in range(16):
            t.set(0, y, INK)
            t.set(1, y, ramp[3])
    if kind == "right":
        for y in range(16):
            t.set(15, y, INK)
            t.set(14, y, ramp[1])
    if kind == "chimney":
        t.rect(9, 0, 5, 11, STONE[1])
        t.rect(10, 0, 3, 10, STONE[3])
        t.hline(9, 13, 0, STONE[4])
        t.hline(9, 13, 11, ramp[0])
    return t


def stone_wall(row):
    def f(x, y):
        gy = y + 16 * row
        course = gy // 5
        lx = (x + (5 if course % 2 else 0)) % 10
        if gy % 5 == 4 or lx == 9:
            return STONE[1]
        if gy % 5 == 0:
            return STONE[4]
        return STONE[3] if hash01(x, gy, 51) > 0.2 else STONE[2]
    t = tile_canvas(f)
    if row == 0:
        t.rect(0, 0, 16, 4, STONE[4])
        t.hline(0, 15, 0, STONE[5])
        t.hline(0, 15, 4, STONE[1])
    else:
        t.hline(0, 15, 15, STONE[0])
    return t


def bridge(vertical):
    def f(x, y):
        a, b = (y, x) if vertical else (x, y)
        if b < 2 or b > 13:
            return WOOD[0] if b in (1, 14) else WOOD[3]
        if a % 4 == 3:
            return WOOD[0]
        return WOOD[3] if a % 4 == 0 else WOOD[2]
    return tile_canvas(f)


def fountain_rim():
    """A round stone basin drawn whole, then cut into its nine chips; the centre is animated."""
    big = Canvas(48, 48)
    for y in range(48):
        for x in range(48):
            big.set(x, y, cobble(x, y))
    big.ellipse(24, 25, 23, 22, STONE[1])
    big.ellipse(24, 24, 22, 21, STONE[3])
    big.ellipse(24, 23, 21, 19, STONE[4])
    big.ellipse(24, 25, 17, 16, STONE[2])
    for y in range(48):
        for x in range(48):
            if ((x + 0.5 - 24) / 16) ** 2 + ((y + 0.5 - 25) / 15) ** 2 <= 1.0:
                big.set(x, y, water(x, y, 0))
    return big


def lower_chips():
    put_lower(0, tile_canvas(grass), "grass", 1, 15)
    put_lower(1, tile_canvas(lambda x, y: grass(x, y, 2)), "grass", 1, 15)
    t = tile_canvas(grass)
    for x, y in ((4, 10), (11, 4)):
        t.rect(x, y, 2, 2, STONE[3])
        t.set(x, y, STONE[4])
        t.set(x + 1, y + 1, STONE[2])
    put_lower(2, t, "grass with pebbles", 1, 15)
    t = tile_canvas(grass)
    for x, y, col in ((3, 4, FLOWER_W), (12, 9, FLOWER_Y[1]), (7, 13, FLOWER_W)):
        t.set(x, y, col)
        t.set(x, y + 1, GRASS[1])
    put_lower(3, t, "grass with daisies", 1, 15)
    put_lower(4, tile_canvas(dirt), "bare earth", 1, 15)
    put_lower(5, tile_canvas(cobble), "paving", 7, 15)
    put_lower(6, bridge(False), "bridge", 7, 15)
    put_lower(7, bridge(True), "bridge", 7, 15)
    put_lower(8, tile_canvas(lambda x, y: [WOOD[3], WOOD[2], WOOD[2], WOOD[1]][y % 4] if (x + (y // 4) * 5) % 12 else WOOD[1]),
              "wooden floor", 8, 15)
    put_lower(9, tile_canvas(sand), "sand", 4, 15)
    # Houses: roof ridge, roof eave, wall, ground-floor wall.
    for base, ramp in ((12, RED), (18, BLUE)):
        put_lower(base + 0, roof_tile(ramp, 0, "left"), "roof", 1, 0)
        put_lower(base + 1, roof_tile(ramp, 0, "mid"), "roof", 1, 0)
        put_lower(base + 2, roof_tile(ramp, 0, "right"), "roof", 1, 0)
        put_lower(base + 3, roof_tile(ramp, 1, "left"), "roof", 1, 0)
        put_lower(base + 4, roof_tile(ramp, 1, "mid"), "roof", 1, 0)
        put_lower(base + 5, roof_tile(ramp, 1, "right"), "roof", 1, 0)
    put_lower(10, roof_tile(RED, 0, "chimney"), "chimney", 1, 0)
    put_lower(11, roof_tile(BLUE, 0, "chimney"), "chimney", 1, 0)
    put_lower(24, wall_tile("left"), "wall", 1, 0)
    put_lower(25, wall_tile("mid"), "wall", 1, 0)
    put_lower(26, wall_tile("right"), "wall", 1, 0)
    put_lower(27, wall_tile("window"), "window", 1, 0)
    put_lower(28, wall_tile("door"), "door", 1, 0)
    put_lower(30, stone_wall(0), "stone wall", 1, 0)
    put_lower(31, stone_wall(1), "stone wall", 1, 0)
    big = fountain_rim()
    k = 36
    for j in range(3):
        for i in range(3):
            put_lower(k + 6 * j + i, big.copy_region(16 * i, 16 * j, 16, 16), "fountain", 7, 0)
    # Cliff faces for the rise north of the field.
    for i, kind in enumerate(("left", "mid", "right")):
        t = Canvas(16, 16)
        for y in range(16):
            for x in range(16):
                n = math.sin(x * 1.3 + y * 0.2) + hash01(x, y, 61)
                c = DIRT[1] if n > 1.2 else DIRT[2] if n > 0.4 else DIRT[3]
                if y < 3:
                    c = grass(x, y) if y < 2 else GRASS[1]
                if y == 15:
                    c = DIRT[0]
                t.set(x, y, c)
        if kind == "left":
            t.vline(0, 2, 15, DIRT[0])
        if kind == "right":
            t.vline(15, 2, 15, DIRT[0])
        put_lower(39 + i, t, "cliff", 1, 0)


def sprite(draw):
    t = Canvas(16, 16)
    draw(t)
    t.outline(INK)
    return t


def tree_top(t):
    t.ellipse(8, 11, 7.5, 6.5, FOREST[2])
    t.ellipse(7, 10, 6, 5, FOREST[3])
    t.ellipse(6, 8, 4, 3.5, GRASS[3])
    t.ellipse(5, 7, 2, 1.7, GRASS[4])
    for x, y in ((10, 13), (12, 11), (4, 13), (9, 15)):
        t.set(x, y, FOREST[1])


def tree_bottom(t):
    t.ellipse(8, 1, 7.5, 6.5, FOREST[2])
    t.ellipse(9, 1, 5, 4, FOREST[1])
    t.ellipse(6, -1, 4, 3, FOREST[3])
    t.rect(6, 6, 4, 8, WOOD[1])
    t.vline(7, 6, 13, WOOD[3])
    t.vline(9, 7, 13, WOOD[0])
    t.hline(5, 10, 13, WOOD[1])
    t.set(4, 14, WOOD[1])
    t.set(11, 14, WOOD[1])


def pine_top(t):
    for i, y in enumerate(range(2, 16)):
        half = 1 + i * 0.45 + (0.8 if i % 4 == 3 else 0)
        for x in range(16):
            if abs(x + 0.5 - 8) <= half:
                d = (x + 0.5 - 8) / max(half, 1)
                t.set(x, y, FOREST[3] if d < -0.3 else FOREST[2] if d < 0.4 else FOREST[1])
    t.set(8, 1, FOREST[3])


def pine_bottom(t):
    for i, y in enumerate(range(0, 9)):
        half = 6.5 + (i % 3) * 0.5 - (1.5 if i > 5 else 0)
        for x in range(16):
            if abs(x + 0.5 - 8) <= half:
                d = (x + 0.5 - 8) / half
                t.set(x, y, FOREST[3] if d < -0.4 else FOREST[2] if d < 0.4 else FOREST[1])
    t.rect(7, 9, 2, 5, WOOD[1])
    t.set(7, 9, WOOD[2])


def bush(t):
    t.ellipse(8, 10, 7, 5, GRASS[1])
    t.ellipse(7, 9, 5.5, 4, GRASS[2])
    t.ellipse(6, 8, 3, 2.2, GRASS[3])
    t.set(5, 7, GRASS[4])
    t.set(10, 10, FLOWER_R[1])
    t.set(4, 11, FLOWER_R[1])


def thorns(t):
    """A thicket of thorns grown across a forgotten path."""
    t.ellipse(8, 10, 7.5, 5.5, FOREST[1])
    t.ellipse(7, 9, 6, 4.5, FOREST[2])
    t.ellipse(9, 7, 3.5, 2.5, FOREST[3])
    for x, y in ((3, 8), (6, 5), (11, 6), (13, 10), (4, 13), (9, 12), (12, 13)):
        t.set(x, y, WOOD[4])
        t.set(x + 1, y - 1, PLASTER[4])


def flower_patch(col):
    def d(t):
        for fx, fy in ((4, 5), (10, 4), (7, 9), (12, 11), (3, 12)):
            t.vline(fx, fy + 1, fy + 3, GRASS[1])
            for dx, dy in ((1, 0), (-1, 0), (0, -1), (0, 1)):
                t.set(fx + dx, fy + dy, col[1])
            t.set(fx, fy, col[2] if len(col) > 2 else FLOWER_Y[1])
    return d


def tuft(t):
    for bx in (4, 9):
        for k, h in ((0, 4), (1, 6), (2, 5), (3, 3)):
            t.vline(bx + k, 13 - h, 13, GRASS[3] if k % 2 else GRASS[4])


def rock(t):
    t.ellipse(8, 10, 6.5, 4.5, STONE[2])
    t.ellipse(7, 9, 5, 3.5, STONE[3])
    t.ellipse(6, 8, 2.5, 1.5, STONE[4])
    t.hline(5, 11, 13, STONE[1])


def stump(t):
    t.rect(4, 8, 8, 6, WOOD[1])
    t.ellipse(8, 8, 4, 2, WOOD[4])
    t.set(8, 8, WOOD[2])
    t.vline(5, 9, 13, WOOD[2])
    t.set(3, 13, WOOD[1])
    t.set(12, 13, WOOD[1])


def fence_h(t):
    for x in (1, 13):
        t.rect(x, 5, 2, 10, WOOD[2])
        t.vline(x, 5, 14, WOOD[3])
    t.rect(0, 7, 16, 2, WOOD[3])
    t.hline(0, 15, 8, WOOD[1])
    t.rect(0, 11, 16, 2, WOOD[3])
    t.hline(0, 15, 12, WOOD[1])


def fence_post(t):
    t.rect(6, 3, 4, 12, WOOD[2])
    t.vline(6, 3, 14, WOOD[3])
    t.vline(9, 3, 14, WOOD[1])
    t.hline(6, 9, 3, WOOD[4])


def signpost(t):
    t.rect(7, 8, 2, 7, WOOD[1])
    t.rect(2, 2, 12, 7, WOOD[3])
    t.hline(2, 13, 2, WOOD[4])
    t.hline(2, 13, 8, WOOD[1])
    for x in (4, 6, 7, 9, 11):
        t.set(x, 5, WOOD[0])
    t.hline(5, 10, 6, WOOD[1])


def barrel(t):
    t.rect(3, 3, 10, 12, WOOD[2])
    t.ellipse(8, 3.5, 5, 1.8, WOOD[3])
    t.ellipse(8, 3.5, 3.5, 1.0, WOOD[1])
    for y in (6, 11):
        t.hline(3, 12, y, STONE[1])
    t.vline(4, 4, 14, WOOD[3])
    t.vline(11, 4, 14, WOOD[1])


def crate(t):
    t.rect(2, 4, 12, 11, WOOD[3])
    t.rect(2, 4, 12, 2, WOOD[4])
    t.line(3, 6, 12, 13, WOOD[1])
    t.line(12, 6, 3, 13, WOOD[1])
    t.hline(2, 13, 14, WOOD[1])


def well(t):
    t.ellipse(8, 11, 7, 4.5, STONE[2])
    t.ellipse(8, 10, 6, 3.5, STONE[4])
    t.ellipse(8, 10, 4.5, 2.2, DEEP[0])
    t.ellipse(8, 10.5, 3, 1.2, WATER[1])
    t.vline(2, 1, 10, WOOD[1])
    t.vline(13, 1, 10, WOOD[1])
    t.hline(1, 14, 1, RED[2])
    t.hline(1, 14, 2, RED[1])
    t.vline(8, 3, 8, WOOD[0])


def lamp_top(t):
    t.rect(5, 6, 6, 7, STONE[1])
    t.rect(6, 7, 4, 5, FIRE[3])
    t.rect(7, 8, 2, 3, FIRE[4])
    t.hline(4, 11, 5, STONE[0])
    t.hline(5, 10, 4, STONE[1])
    t.set(7, 3, STONE[1])
    t.set(8, 3, STONE[1])
    t.rect(7, 13, 2, 3, STONE[1])


def lamp_bottom(t):
    t.rect(7, 0, 2, 13, STONE[1])
    t.vline(7, 0, 12, STONE[3])
    t.rect(5, 12, 6, 3, STONE[2])
    t.hline(5, 10, 12, STONE[4])


def pot(t):
    t.ellipse(8, 10, 5, 4.5, DIRT[2])
    t.ellipse(7, 9, 3, 3, DIRT[4])
    t.rect(6, 3, 4, 3, DIRT[2])
    t.hline(5, 10, 3, DIRT[4])
    t.set(6, 8, DIRT[5])


def mushrooms(t):
    for mx, my in ((5, 10), (10, 12)):
        t.rect(mx - 1, my, 2, 3, PLASTER[4])
        t.ellipse(mx, my, 3, 2, RED[2])
        t.set(mx - 1, my - 1, PLASTER[4])
        t.set(mx + 1, my, PLASTER[4])


def lily(t):
    t.ellipse(6, 9, 4, 2.5, GRASS[2])
    t.set(6, 8, WATER[2])
    t.set(7, 9, WATER[2])
    t.ellipse(11, 12, 3, 2, GRASS[3])
    t.set(12, 11, FLOWER_R[2])
    t.set(11, 11, FLOWER_W)


def reeds(t):
    for x, h in ((3, 10), (5, 12), (8, 9), (10, 13), (12, 8)):
        t.vline(x, 15 - h, 15, GRASS[3] if x % 2 else GRASS[2])
    for x, h in ((5, 12), (10, 13)):
        t.rect(x, 15 - h, 1, 3, WOOD[1])


def haystack(t):
    t.ellipse(8, 10, 7, 5.5, FLOWER_Y[0])
    t.ellipse(7, 9, 5.5, 4.5, FLOWER_Y[1])
    t.ellipse(6, 7, 2.5, 2, FLOWER_Y[2])
    for x in (4, 8, 11):
        t.vline(x, 10, 13, FLOWER_Y[0])


def bench(t):
    t.rect(1, 6, 14, 3, WOOD[3])
    t.hline(1, 14, 6, WOOD[4])
    t.rect(1, 9, 14, 2, WOOD[2])
    t.rect(2, 11, 2, 3, WOOD[1])
    t.rect(12, 11, 2, 3, WOOD[1])


def planter(t):
    t.rect(2, 9, 12, 6, WOOD[2])
    t.hline(2, 13, 9, WOOD[4])
    for fx in (4, 8, 11):
        t.ellipse(fx, 7, 2, 2, GRASS[3])
        t.set(fx, 6, FLOWER_R[1])


def statue(t):
    t.rect(4, 11, 8, 4, STONE[2])
    t.hline(4, 11, 11, STONE[4])
    t.rect(6, 4, 4, 7, STONE[3])
    t.ellipse(8, 3, 2, 2, STONE[4])
    t.vline(10, 2, 9, STONE[4])


def stall_awning(left):
    def d(t):
        for x in range(16):
            c = RED[2] if (x // 4) % 2 == 0 else PLASTER[4]
            t.vline(x, 2, 9, c)
            t.set(x, 10, c if x % 4 in (1, 2) else CLEAR)
        t.hline(0, 15, 2, RED[1])
    return d


def stall_table(t):
    t.rect(0, 4, 16, 5, WOOD[3])
    t.hline(0, 15, 4, WOOD[4])
    t.rect(0, 9, 16, 5, WOOD[1])
    for x, c in ((2, FLOWER_R[1]), (5, FLOWER_Y[1]), (9, GRASS[3]), (12, FLOWER_R[1])):
        t.ellipse(x + 1, 3, 1.8, 1.6, c)


def upper_chips():
    UPPER[0] = ("empty", 31)
    items = [
        (tree_top, "tree top", 31), (tree_bottom, "tree", 0), (pine_top, "pine top", 31), (pine_bottom, "pine", 0),
        (bush, "bush", 0), (flower_patch(FLOWER_R), "red flowers", 15), (flower_patch(FLOWER_Y), "yellow flowers", 15),
        (tuft, "grass tuft", 15), (rock, "rock", 0), (stump, "stump", 0), (fence_h, "fence", 0),
        (fence_post, "fence post", 0), (signpost, "signpost", 0), (barrel, "barrel", 0), (crate, "crate", 0),
        (well, "well", 0), (lamp_top, "lamp", 31), (lamp_bottom, "lamp post", 0), (pot, "pot", 0),
        (mushrooms, "mushrooms", 15), (lily, "water lily", 31), (reeds, "reeds", 31), (haystack, "haystack", 0),
        (bench, "bench", 0), (planter, "flower box", 0), (statue, "statue", 0),
        (stall_awning(True), "awning", 31), (stall_table, "stall", 0), (thorns, "thorns", 0),
    ]
    for i, (draw, name, passable) in enumerate(items, start=1):
        put_upper(i, sprite(draw), name, passable)


def build():
    water_area()
    animated_tiles()
    auto_tiles()
    lower_chips()
    upper_chips()
    return CH
