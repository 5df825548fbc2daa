"""Face sets (192x96): eight portraits of 48x48, four to a row, for the faces beside messages."""

from pixart import Canvas, hexrgb as H
from palette import INK, SKIN
from characters import HAIR, CLOTH, PEOPLE, HERO

BACK = [H("#2a3048"), H("#384060")]


def portrait(c, ox, oy, look):
    skin = look.get("skin", SKIN)
    hair = HAIR[look["hair"]]
    top = CLOTH[look["top"]]
    # A soft backdrop so the face reads on any window.
    c.rect(ox + 2, oy + 2, 44, 44, BACK[0])
    c.rect(ox + 3, oy + 3, 42, 42, BACK[1])
    # Shoulders and collar.
    c.ellipse(ox + 24, oy + 50, 19, 12, top[1])
    c.ellipse(ox + 24, oy + 52, 15, 8, top[2])
    if look.get("apron"):
        c.rect(ox + 17, oy + 40, 14, 6, H("#f0ece0"))
    c.rect(ox + 20, oy + 32, 8, 6, skin[1])                      # neck
    # Long hair falls behind the head.
    if look.get("style") == "long":
        c.rect(ox + 12, oy + 14, 24, 24, hair[0])
    c.ellipse(ox + 24, oy + 22, 11, 13, skin[2])                 # face
    c.ellipse(ox + 27, oy + 25, 7, 8, skin[2])
    c.vline(ox + 34, oy + 18, oy + 30, skin[1])                  # shade on the right cheek
    # Hair on top unless bald or under a helmet.
    if look.get("helmet"):
        c.ellipse(ox + 24, oy + 14, 13, 9, H("#8a8a9c"))
        c.rect(ox + 11, oy + 14, 26, 4, H("#d4d4e0"))
    elif look.get("bald"):
        c.ellipse(ox + 24, oy + 12, 10, 4, skin[1])
        c.rect(ox + 13, oy + 18, 3, 8, hair[1])
        c.rect(ox + 32, oy + 18, 3, 8, hair[1])
    else:
        c.ellipse(ox + 24, oy + 13, 13, 8, hair[1])
        c.rect(ox + 12, oy + 13, 5, 10, hair[1])
        c.rect(ox + 31, oy + 13, 5, 7, hair[1])
        c.hline(ox + 16, ox + 30, oy + 9, hair[2])
        if look.get("style") == "tail":
            c.ellipse(ox + 38, oy + 22, 4, 8, hair[0])           # the tail shows on one side
    if look.get("hat"):
        c.ellipse(ox + 24, oy + 9, 17, 4, CLOTH[look["hat"]][1])
        c.ellipse(ox + 24, oy + 6, 9, 5, CLOTH[look["hat"]][2])
    # Eyes look to the left (towards the text beside them), brows, mouth.
    for ex in (19, 28):
        c.rect(ox + ex, oy + 22, 2, 4, INK)
        c.set(ox + ex, oy + 22, H("#f8f8f8"))
        c.hline(ox + ex - 1, ox + ex + 2, oy + 19, hair[0])
    c.hline(ox + 22, ox + 27, oy + 31, H("#a04040"))
    if look.get("blush") or look.get("dress"):
        c.rect(ox + 16, oy + 28, 3, 1, H("#e89090"))
        c.rect(ox + 30, oy + 28, 3, 1, H("#e89090"))
    if look.get("beard"):
        c.ellipse(ox + 24, oy + 34, 9, 6, HAIR[look["beard"]][2])
        c.hline(ox + 22, ox + 27, oy + 31, HAIR[look["beard"]][1])


def faceset(looks):
    c = Canvas(192, 96)
    for i, look in enumerate(looks):
        portrait(c, (i % 4) * 48, (i // 4) * 48, look)
    return c


PICTURES = {
    "FaceSet/Villagers": lambda: faceset(PEOPLE),
    "FaceSet/Heroes": lambda: faceset(HERO),
}
