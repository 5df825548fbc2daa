"""The system graphic (160x80), the title and game-over pictures and the start-up logos (320x240)."""

import math

from pixart import Canvas, CLEAR, hexrgb as H, hash01, mix
from palette import *
import font5x7

BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dither(ramp, t, x, y):
    """A colour from a ramp for position t in 0..1, ordered-dithered between neighbours."""
    t = min(max(t, 0.0), 1.0) * (len(ramp) - 1)
    i = int(t)
    if i >= len(ramp) - 1:
        return ramp[-1]
    return ramp[i + 1] if (t - i) * 16 > BAYER[y % 4][x % 4] + 0.5 else ramp[i]


# ---------------------------------------------------------------- system graphic

def system_graphic():
    c = Canvas(160, 80)
    bg = [H(c_) for c_ in ("#0e1436", "#141d4a", "#1a285e", "#223474", "#2c428a")]
    # A plain top-to-bottom gradient: it is stretched or tiled, so no dithering.
    shades = [mix(bg[4], bg[0], t / 7.0) for t in range(8)]
    for y in range(32):
        for x in range(32):
            c.set(x, y, shades[y // 4])
    # Frame: a gold line inside a dark rim, with rounded corners.
    gold = [H("#6a4a18"), H("#c09038"), H("#f4d888"), H("#fff8e0")]
    for y in range(32):
        for x in range(32):
            dx, dy = min(x, 31 - x), min(y, 31 - y)
            d = min(dx, dy)
            if dx < 4 and dy < 4:
                r = math.hypot(4 - dx - 0.5, 4 - dy - 0.5)
                d = 4 - r
                if d < 0:
                    continue
            col = None
            if d < 1:
                col = INK
            elif d < 2:
                col = gold[2] if (x < 16 or y < 16) and not (x > 24 and y > 24) else gold[1]
            elif d < 3:
                col = gold[1] if (y < 16) else gold[0]
            elif d < 4:
                col = INK
            if col is not None:
                c.set(32 + x, y, col)
    for y in range(8, 24):
        for x in range(40, 56):
            c.set(x, y, CLEAR)
    # Scroll arrows.
    for i in range(4):
        c.hline(48 - i - 1, 48 + i, 10 + i, gold[2] if i < 3 else gold[1])
        c.hline(48 - i - 1, 48 + i, 21 - i, gold[2] if i < 3 else gold[1])
    c.outline(INK, (40, 8, 16, 16))
    # Cursor: two frames, the second a little dimmer.
    for f, ramp in ((0, [H("#ffffff"), H("#b8e0ff"), H("#6098d8")]), (1, [H("#d8ecff"), H("#88b8ec"), H("#4070b0")])):
        ox = 64 + 32 * f
        for y in range(32):
            for x in range(32):
                dx, dy = min(x, 31 - x), min(y, 31 - y)
                d = min(dx, dy)
                if dx < 3 and dy < 3 and math.hypot(3 - dx - 0.5, 3 - dy - 0.5) > 3:
                    continue
                if d == 0:
                    c.set(ox + x, y, ramp[2])
                elif d == 1:
                    c.set(ox + x, y, ramp[0])
                elif d == 2:
                    c.set(ox + x, y, ramp[1])

    # Small shop icons in the 32x32 at (128, 0): better, worse, same, equipped.
    icons = [
        (H("#60d060"), ["00100", "01110", "11111", "00100", "00100"]),
        (H("#e05050"), ["00100", "00100", "11111", "01110", "00100"]),
        (H("#e0e0e0"), ["00000", "11111", "00000", "11111", "00000"]),
        (H("#f0c040"), ["11111", "10000", "11110", "10000", "11111"]),
    ]
    for i, (col, rows) in enumerate(icons):
        ox, oy = 128 + 8 * i, 0
        for y, row in enumerate(rows):
            for x, b in enumerate(row):
                if b == "1":
                    c.set(ox + 1 + x, oy + 1 + y, col)
        c.outline(INK, (ox, oy, 8, 8))
    # Menu background colour and the text shadow.
    c.set(0, 32, H("#080a1c"))
    c.set(16, 32, H("#000008"))
    # Timer digits and colon, 8x16 each.
    for k, ch in enumerate("0123456789:"):
        ox = 32 + 8 * k
        g = font5x7.GLYPHS[ch]
        for gy, row in enumerate(g):
            for gx, b in enumerate(row):
                if b == "1":
                    for sy in range(2):
                        c.set(ox + 1 + gx, 1 + 32 + gy * 2 + sy, gold[3] if gy < 3 else gold[2])
        c.outline(INK, (ox, 32, 8, 16))
    # Airship shadow, in two layers.
    c.ellipse(136, 40, 7, 4, H("#000008"))
    c.ellipse(152, 40, 4, 2.5, H("#000008"))
    # Text colours: twenty 16x16 cells, each a top-to-bottom gradient.
    fonts = [
        ("#ffffff", "#c8d0e8"), ("#a8c8ff", "#5078d0"), ("#ffd080", "#e07830"), ("#9090a0", "#60606c"),
        ("#fff080", "#d0a020"), ("#ff9088", "#d03838"), ("#e0a8ff", "#9050d0"), ("#ffb8d8", "#e06098"),
        ("#b0f0a0", "#40a040"), ("#a0f0f0", "#30a0a8"), ("#ffe0c0", "#c09070"), ("#c0ffc0", "#70c070"),
        ("#ffc0c0", "#c07070"), ("#c0c0ff", "#7070c0"), ("#ffffc0", "#c0c070"), ("#e8e8e8", "#a0a0a0"),
        ("#ffa060", "#c04010"), ("#80c0ff", "#2060c0"), ("#f0f0ff", "#8080ff"), ("#fff0f0", "#ff8080"),
    ]
    for k, (top, bottom) in enumerate(fonts):
        ox, oy = 16 * (k % 10), 48 + 16 * (k // 10)
        a, b = H(top), H(bottom)
        for y in range(16):
            t = min(max((y - 4) / 11.0, 0.0), 1.0)
            col = a if t < 0.34 else mix(a, b, 0.5) if t < 0.67 else b
            for x in range(16):
                c.set(ox + x, oy + y, col)
    return c


# ---------------------------------------------------------------- big letters

def big_text(c, cx, y, text, scale, face, shade, rim, spacing=1):
    """Centred capital letters with a light top, a shaded bottom, an outline and a drop shadow."""
    w = font5x7.text_width(text, scale, spacing)
    x0 = cx - w // 2
    layer = Canvas(c.w, c.h)
    font5x7.draw_text(layer, x0, y, text,
                      lambda gx, gy: face if gy < 3.5 * scale else shade, scale, spacing)
    # Highlight the top row of every stroke.
    for j in range(c.h):
        for i in range(c.w):
            if layer.px[j][i] is not CLEAR and layer.get(i, j - 1) is CLEAR:
                layer.px[j][i] = mix(face, (255, 255, 255), 0.6)
    stamp(c, layer, 2, rim)


def stamp(c, layer, depth, rim):
    """Draws the letters of `layer` onto `c` with an ink shadow `depth` pixels down and
    right, and a `rim` outline."""
    shadow = Canvas(c.w, c.h)
    shadow.blit(layer, depth, depth)
    for j in range(c.h):
        for i in range(c.w):
            if shadow.px[j][i] is not CLEAR:
                shadow.px[j][i] = INK
    c.blit(shadow, 0, 0)
    layer.outline(rim)
    c.blit(layer, 0, 0)


def small_text(c, cx, y, text, col, shadow=INK):
    w = font5x7.text_width(text)
    font5x7.draw_text(c, cx - w // 2 + 1, y + 1, text, lambda gx, gy: shadow)
    font5x7.draw_text(c, cx - w // 2, y, text, lambda gx, gy: col)


# ---------------------------------------------------------------- title

def title():
    c = Canvas(320, 240)
    sky = [H(s) for s in ("#0c0c2c", "#18184a", "#2a2060", "#482870", "#743078", "#a8406c", "#d86a58", "#f4a05a", "#fcd27a")]
    for y in range(240):
        for x in range(320):
            c.set(x, y, dither(sky, (y / 150.0) ** 1.3, x, y))
    for i in range(70):
        x, y = int(hash01(i, 1, 3) * 320), int(hash01(i, 2, 3) * 90)
        c.set(x, y, H("#fff8e0") if i % 5 else H("#ffffff"))
        if i % 9 == 0:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                c.set(x + dx, y + dy, H("#a0a0d0"))
    # The moon.
    c.ellipse(272, 116, 11, 11, H("#fff0c0"))
    c.ellipse(269, 113, 8, 8, H("#fffae8"))
    c.ellipse(276, 121, 3, 2, H("#f0dca0"))
    # Far mountains, near hills, then a dark valley with a village and a lake.
    far = [H("#3a2a5c"), H("#4c3668")]
    near = [H("#1e1a3c"), H("#2a2448")]
    for x in range(320):
        h1 = 130 + 18 * math.sin(x / 37.0) + 10 * math.sin(x / 13.0 + 1) + 6 * math.sin(x / 5.7)
        for y in range(int(h1), 240):
            c.set(x, y, far[1] if y - h1 < 2 else far[0])
        h2 = 160 + 10 * math.sin(x / 53.0 + 2) + 5 * math.sin(x / 17.0)
        for y in range(int(h2), 240):
            c.set(x, y, near[1] if y - h2 < 2 else near[0])
    lake = [H("#2c2c60"), H("#4a3a78"), H("#c08070"), H("#f4b070")]
    for y in range(190, 240):
        for x in range(0, 320):
            if ((x - 160) / 190.0) ** 2 + ((y - 240) / 52.0) ** 2 < 1:
                t = hash01(x // 6, y, 9)
                col = lake[0]
                if (y % 3 == 0 and t > 0.7):
                    col = lake[1]
                if abs(x - 272) < 12 - (y - 190) // 6 and y % 2 == 0 and t > 0.3:
                    col = lake[3] if t > 0.7 else lake[2]
                c.set(x, y, col)
    # Village silhouettes on the hill with lit windows.
    house = H("#141230")
    for hx, hw, hh in ((40, 18, 14), (62, 14, 11), (84, 20, 16), (216, 16, 12), (236, 22, 15), (262, 14, 10)):
        base = 172
        c.rect(hx, base - hh, hw, hh + 20, house)
        for k in range(hw // 2 + 2):
            c.hline(hx - 2 + k, hx + hw + 1 - k, base - hh - k, house)
        c.rect(hx + 3, base - hh + 4, 2, 3, H("#f4c860"))
        if hw > 15:
            c.rect(hx + hw - 6, base - hh + 4, 2, 3, H("#f4c860"))
    # A tower with a banner in the middle distance.
    c.rect(150, 120, 20, 60, house)
    for k in range(12):
        c.hline(148 + k, 171 - k, 120 - k, house)
    c.rect(158, 130, 4, 6, H("#f4c860"))
    c.vline(160, 100, 108, house)
    c.rect(161, 100, 8, 5, H("#c83c3c"))
    # Trees framing the picture.
    for tx, th in ((8, 60), (24, 44), (300, 58), (286, 40)):
        for k in range(th):
            half = k * 0.32 + 1
            c.hline(int(tx - half), int(tx + half), 240 - th + k, H("#0c0a20"))
    # Threads woven across the sky: the loom in the name.
    threads = [(H("#e8c060"), H("#fff0b0")), (H("#60a8e0"), H("#c0e4ff")), (H("#e06070"), H("#ffb0b8"))]
    for x in range(40, 280):
        fade = min(x - 40, 280 - x)
        # Each stretch of the weave puts a different thread on top.
        order = [(x // 14 + k) % 3 for k in range(3)]
        for i in order:
            if fade < 12 and (x + i) % (14 - fade) > 1:
                continue
            col, light = threads[i]
            y = 78 + 4 * math.sin(x / 11.0 + i * 2.094)
            c.set(x, int(y), light)
            c.set(x, int(y) + 1, col)
            c.set(x, int(y) + 2, INK)
    big_text(c, 160, 30, "Storyloom", 5, H("#fff0c0"), H("#f0a040"), H("#5a2010"))
    small_text(c, 160, 88, "A DEMO STORY", H("#fff0d0"))
    return c


# ---------------------------------------------------------------- game over

def game_over():
    c = Canvas(320, 240)
    bg = [H(s) for s in ("#000000", "#0c0408", "#1c0810", "#2e0c14", "#42121a")]
    for y in range(240):
        for x in range(320):
            r = math.hypot((x - 160) / 1.4, y - 120) / 170.0
            c.set(x, y, dither(bg, 1.0 - r, x, y))
    # A grave on a small mound, a sword stuck beside it.
    ground = [H("#140c10"), H("#24161a")]
    for x in range(320):
        top = 190 - 26 * math.exp(-((x - 160) / 60.0) ** 2)
        for y in range(int(top), 240):
            c.set(x, y, ground[1] if y - top < 2 else ground[0])
    stone = [H("#3a3440"), H("#5a5464"), H("#7a7486")]
    c.rect(146, 132, 28, 34, stone[1])
    c.ellipse(160, 133, 14, 10, stone[1])
    c.ellipse(157, 131, 9, 6, stone[2])
    c.vline(146, 132, 165, stone[2])
    c.vline(173, 132, 165, stone[0])
    c.rect(157, 138, 6, 16, stone[0])
    c.rect(153, 142, 14, 4, stone[0])
    sword = [H("#6a6a78"), H("#b0b0c0")]
    c.line(196, 130, 206, 172, sword[1])
    c.line(197, 130, 207, 172, sword[0])
    c.line(190, 138, 204, 134, H("#8a6030"))
    c.rect(194, 126, 3, 4, H("#8a6030"))
    big_text(c, 160, 40, "Game Over", 4, H("#f0d0d0"), H("#c04040"), H("#300810"))
    return c


# ---------------------------------------------------------------- start-up logos

def weave_emblem(c, cx, cy, size):
    cols = [H("#e8c060"), H("#60a8e0"), H("#e06070"), H("#70c070")]
    n = 6
    cell = size // n
    x0, y0 = cx - size // 2, cy - size // 2
    for j in range(n):
        for i in range(n):
            over_h = (i + j) % 2 == 0
            hc, vc = cols[j % 4], cols[(i + 2) % 4]
            for y in range(cell):
                for x in range(cell):
                    onh = 1 <= y < cell - 1
                    onv = 1 <= x < cell - 1
                    col = None
                    if over_h and onh:
                        col = hc if y > 1 else mix(hc, (255, 255, 255), 0.4)
                    elif onv:
                        col = vc if x > 1 else mix(vc, (255, 255, 255), 0.4)
                    elif onh:
                        col = hc
                    if col is not None:
                        c.set(x0 + i * cell + x, y0 + j * cell + y, col)


def logo(n):
    c = Canvas(320, 240)
    dark = [H("#06060e"), H("#0c0c1c"), H("#141428")]
    for y in range(240):
        for x in range(320):
            r = math.hypot(x - 160, y - 120) / 200.0
            c.set(x, y, dither(dark, 1.0 - r, x, y))
    if n == 1:
        weave_emblem(c, 160, 92, 72)
        big_text(c, 160, 146, "Storyloom", 3, H("#f4f0e8"), H("#c0b8d0"), H("#000000"))
        small_text(c, 160, 180, "STORIES WOVEN FROM DATA", H("#9090b0"))
    elif n == 2:
        big_text(c, 160, 88, "Made with", 2, H("#c0c8e0"), H("#8890b0"), H("#000000"))
        big_text(c, 160, 112, "Storyloom", 4, H("#fff0c0"), H("#f0a040"), H("#3a1808"))
        for x in range(60, 260):
            c.set(x, 152 + int(2 * math.sin(x / 6.0)), [H("#e8c060"), H("#60a8e0"), H("#e06070")][(x // 20) % 3])
    else:
        weave_emblem(c, 160, 80, 36)
        big_text(c, 160, 112, "The Demo Game", 2, H("#f4f0e8"), H("#a0a0c0"), H("#000000"))
        small_text(c, 160, 140, "A VILLAGE - A LAKE - A FOREST", H("#9090b0"))
        small_text(c, 160, 200, "STORYLOOM 0.1", H("#606080"))
    return c


PICTURES = {
    "System/System": system_graphic,
    "Title/Title": title,
    "GameOver/GameOver": game_over,
    "logos/LOGO1": lambda: logo(1),
    "logos/LOGO2": lambda: logo(2),
    "logos/LOGO3": lambda: logo(3),
}
