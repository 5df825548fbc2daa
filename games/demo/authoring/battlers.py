"""The battle's pictures: three enemies (Monster, drawn on a clear ground) and two
backdrops (Backdrop, 320x160): the meadow and the forest."""

import math

from pixart import Canvas, hexrgb as H, mix, periodic_noise

INK = H("#20182a")


def shaded_ellipse(c, cx, cy, rx, ry, dark, light):
    """An ellipse lit from the upper left in four bands."""
    for j in range(int(cy - ry - 1), int(cy + ry + 2)):
        for i in range(int(cx - rx - 1), int(cx + rx + 2)):
            dx, dy = (i + 0.5 - cx) / rx, (j + 0.5 - cy) / ry
            d = dx * dx + dy * dy
            if d <= 1.0:
                light_amount = max(0.0, 1.0 - ((dx + 0.45) ** 2 + (dy + 0.5) ** 2) * 0.6)
                band = round(light_amount * 3) / 3
                c.set(i, j, mix(dark, light, band))


def eyes(c, x0, x1, y, r=2):
    for x in (x0, x1):
        c.ellipse(x, y, r + 1, r + 1, H("#f8f8f0"))
        c.ellipse(x + 0.5, y + 0.5, r - 0.3, r, INK)


def slime():
    c = Canvas(56, 44)
    shaded_ellipse(c, 28, 28, 25, 15, H("#2f7a3a"), H("#9ee890"))
    shaded_ellipse(c, 28, 20, 14, 12, H("#2f7a3a"), H("#b8f4a8"))
    c.ellipse(20, 14, 3, 2, H("#f0fff0"))
    eyes(c, 22, 34, 26)
    c.hline(25, 31, 33, INK)
    c.outline(INK)
    return c


def bat():
    c = Canvas(64, 40)
    wing_dark, wing_light = H("#3a2450"), H("#8a60b8")
    for side in (-1, 1):
        for k in range(24):
            x = 32 + side * (6 + k)
            top = 14 - int(8 * math.sin(k / 24 * math.pi))
            bottom = 20 + int(6 * abs(math.sin(k / 6.0 * math.pi)))
            c.vline(x, top, bottom, mix(wing_dark, wing_light, 1 - k / 30))
    shaded_ellipse(c, 32, 20, 8, 9, H("#3a2450"), H("#a070d0"))
    c.set(27, 10, INK)
    c.set(28, 9, INK)
    c.set(36, 9, INK)
    c.set(37, 10, INK)
    c.ellipse(29, 19, 1.5, 1.5, H("#ffd040"))
    c.ellipse(35, 19, 1.5, 1.5, H("#ffd040"))
    c.set(31, 24, H("#f8f8f0"))
    c.set(33, 24, H("#f8f8f0"))
    c.outline(INK)
    return c


def golem():
    """The guardian of the bridge: a stone giant with a glowing core."""
    c = Canvas(96, 104)
    stone_dark, stone_light = H("#4a4858"), H("#b4b0c0")
    # Legs, body, arms, head.
    for x in (30, 58):
        c.rect(x, 72, 12, 28, mix(stone_dark, stone_light, 0.35))
        c.rect(x - 2, 96, 16, 6, stone_dark)
    shaded_ellipse(c, 48, 54, 28, 24, stone_dark, stone_light)
    for x, lean in ((14, -1), (82, 1)):
        shaded_ellipse(c, x, 58, 9, 22, stone_dark, stone_light)
        shaded_ellipse(c, x + lean * 2, 82, 10, 8, stone_dark, stone_light)
    shaded_ellipse(c, 48, 24, 15, 13, stone_dark, stone_light)
    # Cracks.
    for (x0, y0, x1, y1) in ((36, 44, 42, 52), (60, 60, 54, 68), (44, 16, 47, 22)):
        c.line(x0, y0, x1, y1, stone_dark)
    # Core and eyes.
    c.ellipse(48, 56, 7, 7, H("#ff8a30"))
    c.ellipse(48, 56, 4, 4, H("#ffe070"))
    c.rect(40, 22, 5, 3, H("#ffb040"))
    c.rect(52, 22, 5, 3, H("#ffb040"))
    c.outline(INK)
    return c


def meadow():
    c = Canvas(320, 160)
    sky_top, sky_low = H("#4a78c8"), H("#bcd8f0")
    for y in range(100):
        row = mix(sky_top, sky_low, round(min(1.0, y / 89) * 12) / 12)
        c.hline(0, 319, y, row)
    # Clouds.
    for cx, cy, rx in ((60, 24, 26), (88, 30, 18), (230, 18, 30), (262, 26, 20)):
        c.ellipse(cx, cy, rx, rx * 0.35, H("#f4f8fc"))
    # Far hills, then the meadow in bands with tufts.
    for x in range(320):
        hill = 84 - int(10 * math.sin(x / 37.0) + 5 * math.sin(x / 13.0 + 1))
        c.vline(x, hill, 95, H("#5e9a58"))
    for y in range(92, 160):
        t = (y - 92) / 67
        for x in range(320):
            n = periodic_noise(x, y, 32, 7)
            c.set(x, y, mix(H("#6cb860"), H("#3c8038"), round(min(1.0, max(0.0, t * 0.8 + n * 0.25)) * 8) / 8))
    for k in range(60):
        x, y = (k * 53) % 320, 100 + (k * 29) % 58
        c.vline(x, y - 3, y, H("#2c6428"))
        c.set(x + 1, y - 2, H("#2c6428"))
    return c


def forest():
    c = Canvas(320, 160)
    for y in range(160):
        c.hline(0, 319, y, mix(H("#1c3428"), H("#40603a"), round(y / 159 * 10) / 10))
    # Rows of trunks and crowns, far to near.
    for row, (base, crown, trunk) in enumerate(((70, H("#2a4a34"), H("#2a2420")),
                                                (100, H("#325a38"), H("#3a2c24")),
                                                (150, H("#3c6a3c"), H("#4a3628")))):
        step = 46 - row * 8
        for k in range(-1, 320 // step + 2):
            x = k * step + (row * 17) % step
            width = 6 + row * 3
            c.rect(x - width // 2, base - 50, width, 60, trunk)
            c.ellipse(x, base - 54 - row * 4, 18 + row * 5, 16 + row * 4, crown)
    # Light falling through and the forest floor.
    for y in range(132, 160):
        for x in range(320):
            c.set(x, y, H("#4a6a3a") if periodic_noise(x, y, 40, 3) > 0.3 else H("#3a5630"))
    return c


PICTURES = {
    "Monster/Slime": slime,
    "Monster/Bat": bat,
    "Monster/Golem": golem,
    "Backdrop/Meadow": meadow,
    "Backdrop/Forest": forest,
}
