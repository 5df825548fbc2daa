"""The pictures of the screen effects: the fountain's sparkles (a battle-animation sheet of
five 96x96 cells) and the village's title card that slides in at the opening."""

import math

from pixart import Canvas, CLEAR, mix
from palette import INK, WATER, FLOWER_Y, WOOD, PLASTER, FIRE, STONE
from screens import big_text

CELL = 96


def star(c, cx, cy, r, core, glow):
    """A four-pointed glint: a bright core and thin rays of length r."""
    for k in range(-r, r + 1):
        t = 1.0 - abs(k) / (r + 1.0)
        col = mix(glow, core, t)
        c.set(cx + k, cy, col)
        c.set(cx, cy + k, col)
    for k in range(-(r // 2), r // 2 + 1):
        c.set(cx + k, cy + k, glow)
        c.set(cx + k, cy - k, glow)
    c.rect(cx - 1, cy - 1, 3, 3, core)


def sparkle():
    """Cells 0-4: droplets rising out of the basin and glinting, each cell a step later."""
    c = Canvas(5 * CELL, CELL)
    white = (255, 255, 255)
    for cell in range(5):
        x0 = cell * CELL
        for k in range(7):
            # Seven droplets around the centre, rising and turning as the cells go on.
            angle = k * 2 * math.pi / 7 + cell * 0.5
            dist = 10 + 6 * cell + 4 * (k % 3)
            x = x0 + 48 + int(round(math.cos(angle) * dist))
            y = 60 - int(round(math.sin(angle) * dist * 0.6)) - 5 * cell
            size = 2 + (k + cell) % 4
            if (k + cell) % 2 == 0:
                star(c, x, y, size + 2, white, WATER[4])
            else:
                c.ellipse(x + 0.5, y + 0.5, 1.6, 2.2, WATER[5])
                c.set(x, y - 1, white)
        # A ring of spray on the water in the first cells, fading out.
        if cell < 3:
            for a in range(0, 360, 8):
                r = 14 + 8 * cell
                x = x0 + 48 + int(round(math.cos(math.radians(a)) * r))
                y = 70 + int(round(math.sin(math.radians(a)) * r * 0.35))
                c.set(x, y, WATER[4] if a % 16 else WATER[5])
    return c


def flame():
    """Cells 0-4: a fireball that swells on the target and bursts into tongues of flame."""
    c = Canvas(5 * CELL, CELL)
    for cell in range(5):
        x0 = cell * CELL
        r = 8 + 7 * min(cell, 3)
        for ring, col in ((r, FIRE[1]), (r * 0.75, FIRE[2]), (r * 0.5, FIRE[3]), (r * 0.25, FIRE[4])):
            if cell < 4:
                c.ellipse(x0 + 48, 52, ring, ring * 0.9, col)
        # Tongues of flame lick upwards, more of them as the fire grows, scattered at the end.
        for k in range(3 + 2 * cell):
            angle = k * 2.399 + cell
            dist = r * (0.6 if cell < 4 else 1.2)
            x = x0 + 48 + int(round(math.cos(angle) * dist))
            y = 52 - int(round(abs(math.sin(angle)) * dist)) - 4
            h = 6 + (k * 5 + cell) % 9
            for j in range(h):
                w = max(1, (h - j) // 3)
                col = FIRE[2] if j < h // 2 else FIRE[1]
                c.rect(x - w // 2, y - j, w, 1, col)
            c.set(x, y - h, FIRE[0])
    return c


def slash():
    """Cells 0-4: a blade's arc sweeping down across the target, then its glint fading."""
    c = Canvas(5 * CELL, CELL)
    white = (255, 255, 255)
    for cell in range(5):
        x0 = cell * CELL
        reach = min(cell + 1, 3)
        for step in range(reach * 12):
            t = step / 36.0
            x = x0 + 20 + int(round(56 * t))
            y = 16 + int(round(60 * t + 10 * math.sin(t * math.pi)))
            width = 3 if cell < 3 else 1
            col = white if cell < 3 else STONE[4]
            c.rect(x - width // 2, y - width // 2, width, width, col)
            if cell < 3:
                c.set(x + 2, y - 1, STONE[5])
        if cell >= 2:
            star(c, x0 + 48, 46, 10 - 2 * (cell - 2), white, STONE[4])
    return c


def title_card():
    """A banner on a wooden board: the village's name in big letters."""
    c = Canvas(224, 56)
    board, dark, light = WOOD[3], WOOD[1], WOOD[4]
    c.rect(4, 6, 216, 44, board)
    for y in range(6, 50):
        for x in range(4, 220):
            if (x * 7 + y * 3) % 23 == 0:
                c.set(x, y, WOOD[2])
    c.rect(4, 6, 216, 2, light)
    c.rect(4, 48, 216, 2, dark)
    c.rect(4, 6, 2, 44, light)
    c.rect(218, 6, 2, 44, dark)
    for x in (12, 212):  # nails
        c.rect(x - 1, 11, 3, 3, INK)
        c.rect(x - 1, 42, 3, 3, INK)
    big_text(c, 112, 14, "TSUMUGI VILLAGE", 2, FLOWER_Y[2], FLOWER_Y[1], INK)
    c.outline(INK)
    # The ropes it hangs from.
    for x in (40, 184):
        c.vline(x, 0, 5, PLASTER[1])
    return c


PICTURES = {
    "Battle/Sparkle": sparkle,
    "Battle/Flame": flame,
    "Battle/Slash": slash,
    "Picture/TitleCard": title_card,
}
