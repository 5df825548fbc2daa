"""Small drawing kit for the demo's pixel art.

The pictures of the demo are drawn by the scripts in this folder and written as
pixtool picture texts (games/demo/art/*.txt); the build turns those texts into
the game's image files. Run `python3 make_art.py` here after changing a script
and look at the pictures before committing the texts.
"""

import math
import random

SYMBOLS = "".join(chr(c) for c in range(0x21, 0x7F))  # 94 printable symbols
CLEAR = None  # the see-through colour (palette index 0)


def hexrgb(s):
    s = s.lstrip("#")
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


class Canvas:
    def __init__(self, w, h, fill=CLEAR):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y][x]
        return CLEAR

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x, y, w, h, c):
        for j in range(y, y + h):
            for i in range(x, x + w):
                self.set(i, j, c)

    def hline(self, x0, x1, y, c):
        for i in range(x0, x1 + 1):
            self.set(i, y, c)

    def vline(self, x, y0, y1, c):
        for j in range(y0, y1 + 1):
            self.set(x, j, c)

    def ellipse(self, cx, cy, rx, ry, c):
        for j in range(int(cy - ry - 1), int(cy + ry + 2)):
            for i in range(int(cx - rx - 1), int(cx + rx + 2)):
                if ((i + 0.5 - cx) / rx) ** 2 + ((j + 0.5 - cy) / ry) ** 2 <= 1.0:
                    self.set(i, j, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for k in range(n + 1):
            self.set(int(round(x0 + (x1 - x0) * k / n)), int(round(y0 + (y1 - y0) * k / n)), c)

    def blit(self, src, dx, dy, sx=0, sy=0, w=None, h=None, mirror=False):
        w = src.w if w is None else w
        h = src.h if h is None else h
        for j in range(h):
            for i in range(w):
                c = src.get(sx + (w - 1 - i if mirror else i), sy + j)
                if c is not CLEAR:
                    self.set(dx + i, dy + j, c)

    def copy_region(self, sx, sy, w, h):
        out = Canvas(w, h)
        for j in range(h):
            for i in range(w):
                out.px[j][i] = self.get(sx + i, sy + j)
        return out

    def outline(self, c, region=None):
        """Paints c around every opaque pixel (4-neighbourhood) where it is see-through."""
        x0, y0, w, h = region if region else (0, 0, self.w, self.h)
        marks = []
        for j in range(y0, y0 + h):
            for i in range(x0, x0 + w):
                if self.px[j][i] is CLEAR:
                    for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                        ii, jj = i + di, j + dj
                        if x0 <= ii < x0 + w and y0 <= jj < y0 + h and self.px[jj][ii] not in (CLEAR, c):
                            marks.append((i, j))
                            break
        for i, j in marks:
            self.px[j][i] = c

    def colours(self):
        seen = []
        s = set()
        for row in self.px:
            for c in row:
                if c is not CLEAR and c not in s:
                    s.add(c)
                    seen.append(c)
        return seen

    def to_pixtext(self, comment, clear_rgb=(0, 0, 0)):
        cols = self.colours()
        if len(cols) > len(SYMBOLS) - 1:
            raise ValueError("%s: %d colours, at most %d" % (comment, len(cols), len(SYMBOLS) - 1))
        cols.sort(key=lambda c: (sum(c), c))
        sym = {CLEAR: SYMBOLS[0]}
        lines = ["# " + comment, "# Drawn by games/demo/authoring; edit the script, not this text.",
                 "size %d %d" % (self.w, self.h),
                 "color %s 0 #%02X%02X%02X" % ((SYMBOLS[0],) + tuple(clear_rgb))]
        for i, c in enumerate(cols):
            sym[c] = SYMBOLS[i + 1]
            lines.append("color %s %d #%02X%02X%02X" % (SYMBOLS[i + 1], i + 1, c[0], c[1], c[2]))
        lines.append("pixels 0 0")
        for row in self.px:
            lines.append("".join(sym[c] for c in row))
        lines.append("end")
        return "\n".join(lines) + "\n"


def rng(seed):
    return random.Random(seed)


def periodic_noise(x, y, period, seed, octaves=((1, 1.0), (2, 0.5))):
    """Smooth noise that repeats every `period` pixels on both axes."""
    v = 0.0
    r = random.Random(seed)
    for f, a in octaves:
        for _ in range(2):
            px, py = r.random() * 6.283, r.random() * 6.283
            kx, ky = r.choice((-1, 0, 1)), r.choice((1, -1))
            v += a * math.sin(6.283 * f * (x / period) + px) * math.cos(6.283 * f * (y / period) * ky + py + kx)
    return v


def hash01(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def write_preview_png(canvas, path, scale=2, clear_rgb=(255, 0, 255)):
    """An RGB PNG of the canvas, enlarged, for looking at while drawing (not part of the game)."""
    import struct
    import zlib
    w, h = canvas.w * scale, canvas.h * scale
    raw = bytearray()
    for row in canvas.px:
        line = bytearray([0])
        for c in row:
            line += bytes(clear_rgb if c is CLEAR else c) * scale
        raw += bytes(line) * scale

    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)
