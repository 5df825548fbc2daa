"""The quest's pictures: the spring in its light again (Picture/Spring) and the end card
(Picture/TheEnd), with a handful of kana drawn for it."""

import math

from palette import FLOWER_Y, FOREST, GRASS, INK, STONE, WATER, WOOD
from pixart import CLEAR, Canvas, hash01, hexrgb as H, mix
from screens import big_text, dither, stamp

# Kana of our own, 9 x 9, for the end card's words ("1" is ink).
KANA = {
    "お": ["001000010", "111110001", "001000000", "001111000", "011000100", "101000010", "101000010",
           "011000100", "001011000"],
    "わ": ["001000000", "111110000", "001001110", "001110001", "011000001", "101000001", "001000001",
           "001000010", "001011100"],
    "り": ["010000100", "010000010", "010000010", "010000010", "010000010", "011000010", "000000100",
           "000001000", "000110000"],
    "あ": ["000100000", "111111100", "000100000", "001111100", "010101010", "100101001", "101010001",
           "110010010", "011101100"],
    "そ": ["011111100", "000011000", "000110000", "001100000", "111111111", "000110000", "001100000",
           "001100000", "000111110"],
    "ん": ["000110000", "000100000", "001100000", "001000000", "011110000", "010010000", "110010010",
           "100011010", "100001100"],
    "で": ["111111101", "000011010", "000110000", "001100000", "011000000", "011000000", "011000000",
           "001100000", "000111100"],
    "く": ["000001100", "000011000", "000110000", "001100000", "011000000", "001100000", "000110000",
           "000011000", "000001100"],
    "れ": ["010000000", "111011000", "010110100", "011000100", "110000100", "010000100", "010000100",
           "010000101", "010000110"],
    "て": ["111111110", "000011000", "000110000", "001100000", "011000000", "011000000", "011000000",
           "001100000", "000111100"],
    "が": ["001000101", "111110010", "001000100", "010100010", "010100010", "010100010", "100100100",
           "100101000", "101110000"],
    "と": ["010000000", "010000000", "010001100", "011110000", "011000000", "110000000", "100000000",
           "110000000", "011111100"],
    "う": ["001110000", "000000000", "011111000", "000000100", "000000100", "000000100", "000001000",
           "000010000", "001100000"],
}


def kana_text(c, x, y, text, scale, fill, rim):
    """Kana from KANA at `scale`, one glyph every 10 pixels times the scale, outlined."""
    layer = Canvas(c.w, c.h)
    for k, ch in enumerate(text):
        rows = KANA[ch]
        for j, row in enumerate(rows):
            for i, bit in enumerate(row):
                if bit == "1":
                    col = fill if j < 5 else mix(fill, rim, 0.25)
                    layer.rect(x + (k * 10 + i) * scale, y + j * scale, scale, scale, col)
    stamp(c, layer, 1, rim)


def kana_width(text, scale):
    return (len(text) * 10 - 1) * scale


def star(c, x, y, r, col, glow):
    for k in range(-r, r + 1):
        c.set(x + k, y, glow if abs(k) > r // 2 else col)
        c.set(x, y + k, glow if abs(k) > r // 2 else col)
    c.set(x, y, (255, 255, 255))


def spring():
    """The spring in its clearing, clear again: a pool under a shaft of light, trees around,
    sparkles rising; framed like a picture, 224 x 144."""
    W, Hh = 224, 144
    c = Canvas(W, Hh)
    light = [H(s) for s in ("#26402a", "#38603a", "#58864a", "#8cb468", "#c8e090", "#f4f8d0")]
    for y in range(Hh):
        for x in range(W):
            # A bright glade in the middle, the wood darker towards the edges.
            d = math.hypot((x - W / 2) / (W / 2), (y - 60) / 70.0)
            c.set(x, y, dither(light, max(0.0, 1.0 - d) * 0.9, x, y))
    # Trunks and leaf masses at both sides.
    for tx, th in ((14, 120), (40, 100), (186, 104), (208, 124)):
        c.rect(tx - 3, 150 - th, 7, th, WOOD[1])
        c.vline(tx - 2, 150 - th, 143, WOOD[2])
        for k in range(40):
            a = k * 2.4
            rx, ry = tx + int(math.cos(a) * (6 + k % 13)), 150 - th + int(math.sin(a) * (5 + k % 9))
            c.ellipse(rx, ry, 7, 5, FOREST[2] if k % 3 else FOREST[3])
    # The pool: bank, water ramp, the shaft's reflection.
    c.ellipse(112, 112, 80, 24, GRASS[2])
    c.ellipse(112, 112, 74, 20, STONE[3])
    for y in range(90, 136):
        for x in range(36, 190):
            if ((x - 112) / 70.0) ** 2 + ((y - 113) / 18.0) ** 2 < 1.0:
                t = 0.25 + 0.55 * (1 - abs(x - 112) / 70.0) + (0.15 if (y + x // 9) % 5 == 0 else 0)
                c.set(x, y, dither(WATER[1:], min(1.0, t), x, y))
    # The shaft of light from above, falling on the water.
    for y in range(0, 116):
        half = 8 + y * 0.22
        for x in range(int(112 - half), int(112 + half) + 1):
            edge = abs(x - 112) / half
            if edge < 0.9 or hash01(x, y, 3) > 0.5:
                base = c.get(x, y)
                if base is not CLEAR:
                    c.set(x, y, mix(base, (255, 252, 220), 0.55 if edge < 0.5 else 0.3))
    # Sparkles rising from the water.
    for k in range(22):
        x = 112 + int((hash01(k, 1, 8) - 0.5) * 110)
        y = 20 + int(hash01(k, 2, 8) * 90)
        star(c, x, y, 2 if k % 3 else 3, FLOWER_Y[2], FLOWER_Y[1])
    # Flowers on the bank.
    for k in range(14):
        x = 40 + int(hash01(k, 5, 8) * 144)
        y = 128 + int(hash01(k, 6, 8) * 12)
        c.set(x, y, (240, 240, 236) if k % 2 else FLOWER_Y[1])
    # A frame of dark wood.
    for i in range(3):
        col = (WOOD[0], WOOD[3], WOOD[1])[i]
        c.rect(i, i, W - 2 * i, 1, col)
        c.rect(i, Hh - 1 - i, W - 2 * i, 1, col)
        c.rect(i, i, 1, Hh - 2 * i, col)
        c.rect(W - 1 - i, i, 1, Hh - 2 * i, col)
    return c


def the_end():
    """The end card, 320 x 240: the village's fountain at dawn, "おわり" in big kana and the
    thanks below it."""
    c = Canvas(320, 240)
    sky = [H(s) for s in ("#1c2450", "#34407a", "#5a6aa8", "#9aa4d0", "#e4c0b0", "#f8dca0", "#fff0c8")]
    for y in range(240):
        for x in range(320):
            c.set(x, y, dither(sky, min(1.0, (y / 170.0) ** 1.2), x, y))
    # Hills, then the village's green with the fountain glittering in the middle.
    for x in range(320):
        h1 = 168 + 10 * math.sin(x / 31.0) + 5 * math.sin(x / 11.0 + 1)
        for y in range(int(h1), 240):
            c.set(x, y, FOREST[2] if y - h1 < 2 else FOREST[1])
        h2 = 196 + 4 * math.sin(x / 23.0 + 2)
        for y in range(int(h2), 240):
            c.set(x, y, GRASS[3] if y - h2 < 2 else GRASS[2])
    c.ellipse(160, 214, 46, 12, STONE[2])
    c.ellipse(160, 212, 42, 9, STONE[4])
    c.ellipse(160, 212, 36, 7, WATER[3])
    c.rect(156, 184, 8, 28, STONE[3])
    c.rect(157, 184, 2, 28, STONE[5])
    for k in range(30):   # the jet of water and its spray
        a = -math.pi / 2 + (k / 29.0 - 0.5) * 2.2
        for s in range(0, 30, 2):
            x = 160 + int(math.cos(a) * s * 1.3)
            y = 182 - int(math.sin(-a) * s * 1.1) + (s * s) // 28
            c.set(x, y, WATER[5] if s % 4 else WATER[4])
    for k in range(30):
        x = int(hash01(k, 1, 21) * 320)
        y = int(hash01(k, 2, 21) * 150)
        star(c, x, y, 2 if k % 4 else 3, FLOWER_Y[2], mix(FLOWER_Y[2], sky[2], 0.5))
    title = "おわり"
    kana_text(c, 160 - kana_width(title, 5) // 2, 44, title, 5, (255, 248, 224), H("#5a2010"))
    thanks = "あそんでくれてありがとう"
    kana_text(c, 160 - kana_width(thanks, 2) // 2, 118, thanks, 2, (255, 244, 214), INK)
    big_text(c, 160, 148, "THANK YOU FOR PLAYING", 1, (255, 240, 200), FLOWER_Y[1], INK)
    return c


PICTURES = {
    "Picture/Spring": spring,
    "Picture/TheEnd": the_end,
}
