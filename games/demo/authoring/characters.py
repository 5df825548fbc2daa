"""Character sets (288x256): eight characters, three walking patterns in four directions each.

Frames are 24x32; direction rows from the top are up, right, down, left, and
pattern 1 is the standing pose between the two steps.
"""

from pixart import Canvas, CLEAR, hexrgb as H, mix
from palette import *

HAIR = {
    "brown": [H("#3a2214"), H("#6a4024"), H("#9a6436")],
    "blond": [H("#a07820"), H("#d8b040"), H("#f4e08a")],
    "black": [H("#181420"), H("#2e2a40"), H("#4a4866")],
    "grey": [H("#6a6a78"), H("#a8a8b4"), H("#dcdce4")],
    "red": [H("#6a1c14"), H("#b03c24"), H("#e06c40")],
}
CLOTH = {
    "blue": [H("#1e2c60"), H("#304c98"), H("#4c74c8")],
    "red": [H("#5c1820"), H("#a02c30"), H("#d85448")],
    "green": [H("#1c4024"), H("#2e6a38"), H("#4c9a50")],
    "purple": [H("#321e4c"), H("#563480"), H("#8058b0")],
    "brown": [H("#3a2414"), H("#6a4426"), H("#946840")],
    "white": [H("#8a8a98"), H("#c4c4d0"), H("#f0f0f4")],
    "yellow": [H("#7a5a14"), H("#c0962c"), H("#ecc860")],
    "teal": [H("#10403c"), H("#1e6a62"), H("#3c9a8a")],
    "grey": [H("#2e2e3a"), H("#4c4c5c"), H("#72728a")],
}
METAL = [H("#3c3c48"), H("#8a8a9c"), H("#d4d4e0")]


def draw_frame(c, ox, oy, d, p, look):
    """One 24x32 frame at (ox, oy); d: 0 up, 1 right, 2 down, 3 left (mirror of right)."""
    f = Canvas(24, 32)
    mirrored = d == 3
    if mirrored:
        d = 1
    skin = look.get("skin", SKIN)
    hair = HAIR[look["hair"]]
    top = CLOTH[look["top"]]
    legs = CLOTH[look.get("legs", "brown")]
    step = (-1, 0, 1)[p]          # which leg is forward
    bob = 0                       # the body keeps its height; the legs do the walking
    side = d in (1, 3)
    by = 16 + bob                 # top of the body
    hy = 11 + bob                 # centre of the head
    # Legs and feet.
    if side:
        for lx, fwd in ((10, step), (13, -step)):
            x = lx + fwd * 2
            f.rect(x, by + 8, 3, 5 - bob, legs[1])
            f.rect(x, 29, 4, 2, WOOD[0])
    else:
        for lx, lift in ((8, step == -1), (13, step == 1)):
            up = 2 if lift else 0
            f.rect(lx, by + 8, 3, 6 - bob - up, legs[1])
            f.vline(lx + 2, by + 8, 28 - up, legs[0])
            f.rect(lx, 29 - up, 3, 2, WOOD[0])
    # Body, with a skirt or a long coat when asked.
    if look.get("dress"):
        for y in range(by, 29):
            half = 4 + (y - by) * 0.45
            for x in range(24):
                if abs(x + 0.5 - 12) <= half:
                    t = (x + 0.5 - 12) / half
                    f.set(x, y, top[2] if t < -0.45 else top[1] if t < 0.5 else top[0])
    else:
        f.rect(7, by, 10, 9, top[1])
        f.vline(7, by, by + 8, top[2])
        f.vline(16, by, by + 8, top[0])
        f.hline(7, 16, by + 8, top[0])
        if look.get("belt", True):
            f.hline(7, 16, by + 6, WOOD[1])
            if not side and d == 2:
                f.set(11, by + 6, FLOWER_Y[1])
    if look.get("apron") and d != 0:
        ap = CLOTH["white"]
        f.rect(9 if not side else (10 if d == 1 else 9), by + 2, 6 if not side else 5, 9, ap[2])
        f.hline(9, 14, by + 10, ap[1])
    # Arms swing against the legs.
    if side:
        ax = 11 - step * 2 if d == 1 else 11 + step * 2
        f.rect(ax, by + 1, 3, 6, top[0])
        f.rect(ax, by + 7, 3, 2, skin[1])
    else:
        for axx, sw in ((5, step), (17, -step)):
            f.rect(axx, by + 1 + max(0, sw), 2, 6, top[2] if axx == 5 else top[0])
            f.rect(axx, by + 7 + max(0, sw), 2, 2, skin[1])
    if look.get("cape") and d != 2:
        cape = CLOTH[look["cape"]]
        if d == 0:
            f.rect(6, by, 12, 12, cape[1])
            f.vline(6, by, by + 11, cape[2])
            f.vline(17, by, by + 11, cape[0])
            f.hline(6, 17, by + 11, cape[0])
        else:
            cx = 7 if d == 1 else 14
            f.rect(cx, by, 4, 11, cape[1])
    if look.get("cape") and d == 2:
        cape = CLOTH[look["cape"]]
        f.vline(6, by, by + 9, cape[0])
        f.vline(17, by, by + 9, cape[0])
    # Head.
    f.ellipse(12, hy, 6.5, 6, skin[1])
    f.ellipse(11, hy - 1, 5, 4.5, skin[2])
    if side:
        f.set(17 if d == 1 else 6, hy + 1, skin[1])
    # Hair.
    style = look.get("style", "short")
    if d == 0:
        f.ellipse(12, hy - 0.5, 6.5, 6.2, hair[1])
        f.ellipse(11, hy - 2, 4.5, 3, hair[2])
        if style == "long":
            f.rect(6, hy, 12, 9, hair[1])
            f.vline(6, hy, hy + 8, hair[0])
        if style == "tail":
            f.rect(11, hy + 4, 3, 6, hair[1])
    else:
        f.ellipse(12, hy - 3, 6.5, 4, hair[1])
        f.ellipse(11, hy - 4, 4.5, 2.2, hair[2])
        if side:
            back = 7 if d == 1 else 16
            f.rect(min(back, back - 1), hy - 3, 3, 6 if style != "long" else 10, hair[1])
            f.set(back, hy + 3, hair[0])
            fx = 17 if d == 1 else 6
            f.set(fx, hy - 1, hair[1])
        else:
            f.rect(6, hy - 3, 2, 6 if style != "long" else 11, hair[1])
            f.rect(16, hy - 3, 2, 6 if style != "long" else 11, hair[0])
            for x in range(8, 16, 3):
                f.set(x, hy - 1, hair[1])
        if style == "tail" and side:
            tx = 5 if d == 1 else 17
            f.rect(tx, hy - 1, 2, 6, hair[1])
    if look.get("bald") and d != 0:
        f.ellipse(12, hy - 3, 5, 3, skin[2])
        f.ellipse(12, hy - 3, 3, 1.5, skin[2])
    if look.get("hat"):
        hat = CLOTH[look["hat"]] if look["hat"] in CLOTH else METAL
        f.ellipse(12, hy - 4, 8, 2.2, hat[0])
        f.ellipse(12, hy - 6, 5, 3, hat[1])
        f.ellipse(11, hy - 7, 2.5, 1.4, hat[2])
    if look.get("helmet"):
        f.ellipse(12, hy - 2, 7, 5, METAL[1])
        f.ellipse(10, hy - 4, 3, 2, METAL[2])
        f.hline(5, 18, hy + 1, METAL[0])
    # Face.
    eye = INK
    if d == 2:
        f.vline(9, hy + 1, hy + 2, eye)
        f.vline(14, hy + 1, hy + 2, eye)
        f.set(8, hy + 3, skin[0] if look.get("blush") is None else FLOWER_R[2])
        f.set(15, hy + 3, skin[0] if look.get("blush") is None else FLOWER_R[2])
        if look.get("beard"):
            f.rect(9, hy + 3, 6, 3, HAIR[look["beard"]][2])
    elif side:
        ex = 15 if d == 1 else 8
        f.vline(ex, hy + 1, hy + 2, eye)
        if look.get("beard"):
            bx = 13 if d == 1 else 7
            f.rect(bx, hy + 3, 4, 3, HAIR[look["beard"]][2])
    if look.get("staff"):
        sx = 19 if d != 3 else 4
        if d in (1, 3):
            sx = 16 if d == 1 else 7
        f.vline(sx, by - 6, 29, WOOD[2])
        f.set(sx, by - 7, FLOWER_P[1])
    if look.get("sword") and d == 0:
        f.vline(15, by - 2, by + 8, METAL[1])
        f.hline(14, 16, by + 1, WOOD[3])
    f.outline(INK)
    if mirrored:
        c.blit(f, ox, oy, mirror=True)
    else:
        c.blit(f, ox, oy)


def charset(looks):
    c = Canvas(288, 256)
    for i, look in enumerate(looks):
        if look is None:
            continue
        cx, cy = (i % 4) * 72, (i // 4) * 128
        for d in range(4):
            src_d = 1 if d == 3 else d
            for p in range(3):
                if d == 3:
                    # The left-facing frames are the right-facing ones reversed.
                    draw_frame(c, cx + p * 24, cy + d * 32, 3, p, look)
                else:
                    draw_frame(c, cx + p * 24, cy + d * 32, src_d, p, look)
    return c


HERO = [
    {"hair": "brown", "top": "blue", "legs": "brown", "cape": "red", "sword": True},          # the hero
    {"hair": "red", "top": "green", "legs": "brown", "style": "tail", "dress": False},        # a friend
    {"hair": "blond", "top": "purple", "legs": "purple", "style": "long", "dress": True, "staff": True},
    {"hair": "black", "top": "grey", "legs": "grey", "helmet": True},
    {"hair": "grey", "top": "blue", "legs": "blue", "style": "long", "dress": True, "staff": True, "hat": "blue", "beard": "grey"},  # a wizard
    {"hair": "blond", "top": "white", "legs": "white", "style": "long", "dress": True, "blush": True},  # a priestess
    {"hair": "red", "top": "brown", "legs": "green", "hat": "green"},                          # a hunter
    {"hair": "brown", "top": "teal", "legs": "brown", "style": "tail", "cape": "purple"},      # a traveller
]

PEOPLE = [
    {"hair": "grey", "top": "brown", "legs": "brown", "beard": "grey", "bald": True},            # elder
    {"hair": "brown", "top": "red", "legs": "red", "style": "long", "dress": True, "apron": True},  # innkeeper
    {"hair": "blond", "top": "teal", "legs": "brown"},                                         # boy
    {"hair": "black", "top": "yellow", "legs": "yellow", "style": "tail", "dress": True},      # girl
    {"hair": "brown", "top": "green", "legs": "brown", "hat": "yellow", "beard": "brown"},     # farmer
    {"hair": "grey", "top": "purple", "legs": "purple", "style": "long", "dress": True, "staff": True},  # old woman
    {"hair": "black", "top": "grey", "legs": "grey", "helmet": True, "cape": "blue"},          # guard
    {"hair": "red", "top": "white", "legs": "blue", "apron": True},                           # merchant
]

def boat_frame(c, ox, oy, d, p):
    """A rowing boat seen from above, 24x32, rocking on its two frames; d: 0 up, 1 right, 2 down, 3 left."""
    f = Canvas(24, 32)
    bob = (0, 1, 0)[p]
    ripple = WATER[5]
    if d in (0, 2):
        cx, cy = 12, 18 + bob
        f.ellipse(cx, cy, 6.5, 12, WOOD[1])
        f.ellipse(cx, cy, 5, 10.5, WOOD[3])
        f.ellipse(cx, cy, 3.5, 9, WOOD[2])
        for y in (cy - 4, cy + 4):
            f.hline(cx - 4, cx + 4, y, WOOD[4])
        bow = cy - 11 if d == 0 else cy + 11
        f.set(cx, bow, WOOD[4])
        oar = cy + (1 if p == 1 else -1)
        f.hline(1, 5, oar, WOOD[0])
        f.hline(19, 23, oar, WOOD[0])
        f.hline(3, 6, 31 if d == 0 else 5, ripple)
        f.hline(18, 21, 31 if d == 0 else 5, ripple)
    else:
        cx, cy = 12, 22 + bob
        f.ellipse(cx, cy, 11.5, 5.5, WOOD[1])
        f.ellipse(cx, cy, 10, 4, WOOD[3])
        f.ellipse(cx, cy, 8.5, 2.8, WOOD[2])
        for x in (cx - 4, cx + 4):
            f.vline(x, cy - 3, cy + 3, WOOD[4])
        bow = cx + 11 if d == 1 else cx - 11
        f.set(bow, cy, WOOD[4])
        oar = cx + (1 if p == 1 else -1)
        f.vline(oar, cy - 9, cy - 6, WOOD[0])
        f.vline(oar, cy + 6, cy + 8, WOOD[0])
        tail = 0 if d == 1 else 21
        f.hline(tail, tail + 2, cy - 2, ripple)
        f.hline(tail, tail + 2, cy + 2, ripple)
    f.outline(INK)
    c.blit(f, ox, oy)


def single_sheet(frame):
    """A character sheet whose character 0 is drawn by `frame(c, ox, oy, direction, pattern)`."""
    c = Canvas(288, 256)
    for d in range(4):
        for p in range(3):
            frame(c, p * 24, d * 32, d, p)
    return c


def vehicles():
    """Vehicle sheet: the lake's rowing boat as character 0."""
    return single_sheet(boat_frame)


# The rock guardian's stone and glow, as in its battle picture (battlers.golem).
STONE_DARK, STONE_LIGHT = H("#4a4858"), H("#b4b0c0")
STONE_LEG = mix(STONE_DARK, STONE_LIGHT, 0.35)
GLOW = [H("#ff8a30"), H("#ffb040"), H("#ffe070")]


def golem_frame(c, ox, oy, d, p):
    """The rock guardian, 24x32: a squat stone body on two short legs, its eyes and core
    glowing; it walks by lifting one leg and leaning its weight onto the other. Each stone
    part gets its own outline so the arms and head stand apart from the body."""
    from battlers import shaded_ellipse
    f = Canvas(24, 32)
    mirrored = d == 3
    if mirrored:
        d = 1
    side = d == 1
    step = (-1, 0, 1)[p]
    lean = 0 if side else step        # seen from the side the body rises on the step instead
    rise = abs(step) if side else 0
    bx, by = 12 + lean, 17 - rise

    def part(draw):
        layer = Canvas(24, 32)
        draw(layer)
        layer.outline(INK)
        f.blit(layer, 0, 0)

    def arm(x, y, dark=STONE_DARK, light=STONE_LIGHT):
        def draw(g):
            shaded_ellipse(g, x, y, 2.5, 5.5, dark, light)
            shaded_ellipse(g, x, y + 6, 3, 2.6, dark, light)
        part(draw)

    def legs(g):
        if side:
            for lx, fwd in ((8, -step), (12, step)):
                x, up = lx + fwd, (1 if fwd > 0 else 0)
                g.rect(x, 24, 4, 6 - up, STONE_LEG)
                g.rect(x, 29 - up, 5, 2, STONE_DARK)
        else:
            for lx, lift in ((7, step == -1), (13, step == 1)):
                up = 2 if lift else 0
                g.rect(lx, 24, 4, 6 - up, STONE_LEG)
                g.vline(lx + 3, 24, 29 - up, STONE_DARK)
                g.rect(lx - 1, 29 - up, 6, 2, STONE_DARK)

    if side:
        arm(8 - step, by - 1, STONE_DARK, mix(STONE_DARK, STONE_LIGHT, 0.6))   # the far arm
    part(legs)
    part(lambda g: shaded_ellipse(g, bx, by, 7 if side else 7.5, 7.5, STONE_DARK, STONE_LIGHT))
    hx, hy = (bx + 1 if side else bx), by - 9
    part(lambda g: shaded_ellipse(g, hx, hy, 5, 4.2, STONE_DARK, STONE_LIGHT))
    # Cracks, the core and the eyes.
    if d == 0:
        f.line(bx - 3, by - 3, bx - 1, by + 1, STONE_DARK)
        f.line(bx + 3, by + 2, bx + 1, by + 5, STONE_DARK)
        f.line(hx + 1, hy - 3, hx + 2, hy - 1, STONE_DARK)
    elif d == 2:
        f.line(bx - 5, by - 3, bx - 4, by - 1, STONE_DARK)
        f.line(hx - 1, hy - 3, hx, hy - 2, STONE_DARK)
        f.ellipse(bx, by + 1, 2.8, 2.8, GLOW[0])
        f.ellipse(bx, by + 1, 1.4, 1.4, GLOW[2])
        f.hline(hx - 3, hx - 2, hy, GLOW[1])
        f.hline(hx + 1, hx + 2, hy, GLOW[1])
    else:
        f.line(bx - 4, by - 4, bx - 3, by - 2, STONE_DARK)
        f.line(hx - 2, hy - 3, hx - 1, hy - 2, STONE_DARK)
        f.ellipse(bx + 5, by + 1, 1.6, 2.6, GLOW[0])
        f.vline(bx + 5, by, by + 1, GLOW[2])
        f.hline(hx + 2, hx + 3, hy, GLOW[1])
    # The arms hang at the sides with round fists and swing against the legs.
    if side:
        arm(11 + step, by)
    else:
        arm(4, by + 1 + max(0, step))
        arm(20, by + 1 + max(0, -step))
    c.blit(f, ox, oy, mirror=mirrored)


def monsters():
    """Monsters sheet: the rock guardian of the bridge as character 0."""
    return single_sheet(golem_frame)


PICTURES = {
    "CharSet/Vehicle": vehicles,
    "CharSet/Monsters": monsters,
    "CharSet/Hero": lambda: charset(HERO),
    "CharSet/People": lambda: charset(PEOPLE),
}
