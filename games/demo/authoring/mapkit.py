"""Map building: terrain letters become lower-layer tile IDs with the right auto-tile shapes."""

from pixart import hash01

# Letters of the terrain grid.
AUTOTILE = {"p": 0, ",": 1, "s": 2, "T": 3, "m": 4, "c": 5, "f": 6, "h": 7, "r": 8, "x": 9, "d": 10, "n": 11}
WATER = {"~": 0, "b": 1, "D": 2}   # "b": water with a sandy bank
PLAIN = {"=": 6, "|": 7, "e": 4, "v": 8, "W": 30, "w": 31, "<": 39, "_": 40, ">": 41}
ANIMATED = {"*": 0, "%": 1, "^": 2}

# Which letters count as the same ground when shaping an auto-tile.
SAME = {"s": set("sb~D"), "p": set("p=|"), "c": set("c*^"), "T": set("T")}
WATERISH = set("~bD=|")

# Upper-layer objects: letter -> chip (objects two tiles tall also put a chip above).
OBJECTS = {
    "t": (2, 1), "P": (4, 3), "u": (5, None), "R": (6, None), "Y": (7, None), "g": (8, None), "o": (9, None),
    "S": (10, None), "-": (11, None), "i": (12, None), "N": (13, None), "B": (14, None), "C": (15, None),
    "O": (16, None), "L": (18, 17), "j": (19, None), "M": (20, None), "l": (21, None), "q": (22, None), "#": (29, None),
    "H": (23, None), "E": (24, None), "F": (25, None), "A": (26, None), "K": (28, None),
}


def shape_of(same):
    """same(dx, dy) -> bool; returns the auto-tile shape 0..46 for the neighbourhood."""
    n, s, w, e = not same(0, -1), not same(0, 1), not same(-1, 0), not same(1, 0)
    tl, tr, br, bl = not same(-1, -1), not same(1, -1), not same(1, 1), not same(-1, 1)
    edges = (n, s, w, e)
    if edges == (False, False, False, False):
        return (1 if tl else 0) + (2 if tr else 0) + (4 if br else 0) + (8 if bl else 0)
    if edges == (False, False, True, False):
        return 16 + (1 if tr else 0) + (2 if br else 0)
    if edges == (True, False, False, False):
        return 20 + (1 if br else 0) + (2 if bl else 0)
    if edges == (False, False, False, True):
        return 24 + (1 if bl else 0) + (2 if tl else 0)
    if edges == (False, True, False, False):
        return 28 + (1 if tl else 0) + (2 if tr else 0)
    if edges == (False, False, True, True):
        return 32
    if edges == (True, True, False, False):
        return 33
    if edges == (True, False, True, False):
        return 34 + (1 if br else 0)
    if edges == (True, False, False, True):
        return 36 + (1 if bl else 0)
    if edges == (False, True, False, True):
        return 38 + (1 if tl else 0)
    if edges == (False, True, True, False):
        return 40 + (1 if tr else 0)
    if edges == (True, False, True, True):
        return 42
    if edges == (True, True, True, False):
        return 43
    if edges == (False, True, True, True):
        return 44
    if edges == (True, True, False, True):
        return 45
    return 46


class MapGrid:
    def __init__(self, w, h, ground="."):
        self.w, self.h = w, h
        self.t = [[ground] * w for _ in range(h)]
        self.o = [[" "] * w for _ in range(h)]
        self.fixed = {}  # (x, y) -> lower tile ID placed by hand (houses, fountains)

    def at(self, x, y):
        x = min(max(x, 0), self.w - 1)
        y = min(max(y, 0), self.h - 1)
        return self.t[y][x]

    def fill(self, x, y, w, h, letter):
        for j in range(y, y + h):
            for i in range(x, x + w):
                if 0 <= i < self.w and 0 <= j < self.h:
                    self.t[j][i] = letter

    def paint(self, x, y, rows, layer="t"):
        grid = self.t if layer == "t" else self.o
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch != " " and 0 <= x + i < self.w and 0 <= y + j < self.h:
                    grid[y + j][x + i] = ch

    def put(self, x, y, ch):
        self.o[y][x] = ch

    def house(self, x, y, width, roof, door_at, windows=()):
        """A house of `width` tiles and four rows: ridge, eave, upper wall, wall with the door."""
        base = 12 if roof == "red" else 18
        for i in range(width):
            kind = 0 if i == 0 else 2 if i == width - 1 else 1
            self.fixed[(x + i, y)] = 5000 + base + kind
            self.fixed[(x + i, y + 1)] = 5000 + base + 3 + kind
            wall = 24 if i == 0 else 26 if i == width - 1 else 25
            self.fixed[(x + i, y + 2)] = 5000 + (27 if i in windows else wall)
            self.fixed[(x + i, y + 3)] = 5000 + (28 if i == door_at else 27 if (i in windows and i not in (0, width - 1)) else wall)
        self.fixed[(x + width - 2, y)] = 5000 + (10 if roof == "red" else 11)

    def fountain(self, x, y):
        for j in range(3):
            for i in range(3):
                self.fixed[(x + i, y + j)] = 5000 + 36 + 6 * j + i
        self.fixed[(x + 1, y + 1)] = 3000

    def lower(self):
        rows = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                if (x, y) in self.fixed:
                    row.append(self.fixed[(x, y)])
                    continue
                ch = self.t[y][x]
                row.append(self.tile(x, y, ch))
            rows.append(row)
        return rows

    def tile(self, x, y, ch):
        if ch == ".":
            h = hash01(x, y, 77)
            return 5000 + (1 if h < 0.25 else 2 if h < 0.31 else 3 if h < 0.38 else 0)
        if ch in PLAIN:
            return 5000 + PLAIN[ch]
        if ch in ANIMATED:
            return 3000 + 50 * ANIMATED[ch]
        if ch in AUTOTILE:
            group = SAME.get(ch, {ch})
            shape = shape_of(lambda dx, dy: self.at(x + dx, y + dy) in group)
            return 4000 + 50 * AUTOTILE[ch] + shape
        if ch in WATER:
            shape = shape_of(lambda dx, dy: self.at(x + dx, y + dy) in WATERISH)
            bits = 0
            if ch == "D":
                # Quarters that touch shallow water blend towards it.
                def shallow(dx, dy):
                    return self.at(x + dx, y + dy) != "D"
                for b, (dx, dy) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
                    if shallow(dx, 0) or shallow(0, dy) or shallow(dx, dy):
                        bits |= 1 << b
            return 1000 * WATER[ch] + 50 * bits + shape
        raise ValueError("unknown ground %r at %d,%d" % (ch, x, y))

    def upper(self):
        rows = [[10000] * self.w for _ in range(self.h)]
        for y in range(self.h):
            for x in range(self.w):
                ch = self.o[y][x]
                if ch == " ":
                    continue
                low, high = OBJECTS[ch]
                rows[y][x] = 10000 + low
                if high is not None and y > 0:
                    if self.o[y - 1][x] != " ":
                        raise ValueError("the top of %s at %d,%d would cover %s" % (ch, x, y, self.o[y - 1][x]))
                    rows[y - 1][x] = 10000 + high
        return rows
