"""Renders the demo maps the way the game draws them, for looking at while authoring."""
import sys
import chipset
from pixart import Canvas, CLEAR, write_preview_png

WATER_T = [l.split() for l in """0,8 1,8 0,9 1,9|0,6 1,8 0,9 1,9|0,8 1,6 0,9 1,9|0,6 1,6 0,9 1,9|0,8 1,8 0,9 1,7|0,6 1,8 0,9 1,7|0,8 1,6 0,9 1,7|0,6 1,6 0,9 1,7|0,8 1,8 0,7 1,9|0,6 1,8 0,7 1,9|0,8 1,6 0,7 1,9|0,6 1,6 0,7 1,9|0,8 1,8 0,7 1,7|0,6 1,8 0,7 1,7|0,8 1,6 0,7 1,7|0,6 1,6 0,7 1,7|0,2 1,8 0,3 1,9|0,2 1,6 0,3 1,9|0,2 1,8 0,3 1,7|0,2 1,6 0,3 1,7|0,4 1,4 0,9 1,9|0,4 1,4 0,9 1,7|0,4 1,4 0,7 1,9|0,4 1,4 0,7 1,7|0,8 1,2 0,9 1,3|0,8 1,2 0,7 1,3|0,6 1,2 0,9 1,3|0,6 1,2 0,7 1,3|0,8 1,8 0,5 1,5|0,6 1,8 0,5 1,5|0,8 1,6 0,5 1,5|0,6 1,6 0,5 1,5|0,2 1,2 0,3 1,3|0,4 1,4 0,5 1,5|0,0 1,4 0,3 1,9|0,0 1,4 0,3 1,7|0,4 1,0 0,9 1,3|0,4 1,0 0,7 1,3|0,8 1,2 0,5 1,1|0,6 1,2 0,5 1,1|0,2 1,8 0,1 1,5|0,2 1,6 0,1 1,5|0,0 1,0 0,3 1,3|0,0 1,4 0,1 1,5|0,2 1,2 0,1 1,1|0,4 1,0 0,5 1,1|0,0 1,0 0,1 1,1|0,8 1,8 0,9 1,9|0,8 1,8 0,9 1,9|0,0 1,0 0,1 1,1""".split("|")]
AUTO_T = [l.split() for l in """2,4 3,4 2,5 3,5|4,0 3,4 2,5 3,5|2,4 5,0 2,5 3,5|4,0 5,0 2,5 3,5|2,4 3,4 2,5 5,1|4,0 3,4 2,5 5,1|2,4 5,0 2,5 5,1|4,0 5,0 2,5 5,1|2,4 3,4 4,1 3,5|4,0 3,4 4,1 3,5|2,4 5,0 4,1 3,5|4,0 5,0 4,1 3,5|2,4 3,4 4,1 5,1|4,0 3,4 4,1 5,1|2,4 5,0 4,1 5,1|4,0 5,0 4,1 5,1|0,4 1,4 0,5 1,5|0,4 5,0 0,5 1,5|0,4 1,4 0,5 5,1|0,4 5,0 0,5 5,1|2,2 3,2 2,3 3,3|2,2 3,2 2,3 5,1|2,2 3,2 4,1 3,3|2,2 3,2 4,1 5,1|4,4 5,4 4,5 5,5|4,4 5,4 4,1 5,5|4,0 5,4 4,5 5,5|4,0 5,4 4,1 5,5|2,6 3,6 2,7 3,7|4,0 3,6 2,7 3,7|2,6 5,0 2,7 3,7|4,0 5,0 2,7 3,7|0,4 5,4 0,5 5,5|2,2 3,2 2,7 3,7|0,2 1,2 0,3 1,3|0,2 1,2 0,3 5,1|4,2 5,2 4,3 5,3|4,2 5,2 4,1 5,3|4,6 5,6 4,7 5,7|4,0 5,6 4,7 5,7|0,6 1,6 0,7 1,7|0,6 5,0 0,7 1,7|0,2 5,2 0,3 5,3|0,2 1,2 0,7 1,7|0,6 5,6 0,7 5,7|4,2 5,2 4,7 5,7|0,2 5,2 0,7 5,7|2,4 3,4 2,5 3,5|2,4 3,4 2,5 3,5|0,0 1,0 0,1 1,1""".split("|")]

def q(s):
    a, b = s.split(",")
    return int(a), int(b)

def draw_tile(out, ch, x, y, tid, step=0, frame=0):
    def quarter(qx, qy, ox, oy, dx, dy):
        out.blit(ch.copy_region(8 * (ox + qx), 8 * (oy + qy), 8, 8), x + dx, y + dy)
    offs = ((0, 0), (8, 0), (0, 8), (8, 8))
    if tid < 3000:
        t, f, s = tid // 1000, (tid % 1000) // 50, tid % 50
        qs = [q(v) for v in WATER_T[s]]
        if t == 1:
            qs = [(a + 6, b) if b < 8 else (a, b) for a, b in qs]
        if t == 2:
            qs = [(0, 12), (1, 12), (0, 13), (1, 13)] if s == 49 else [(a, b + 6) if b in (8, 9) else (a, b) for a, b in qs]
        edge = [(0, 12), (1, 12), (0, 13), (1, 13)] if t == 2 else [(0, 10), (1, 10), (0, 11), (1, 11)]
        for b in range(4):
            if f & (1 << b):
                qs[b] = edge[b]
        for (a, b), (dx, dy) in zip(qs, offs):
            quarter(a + 2 * step, b, 0, 0, dx, dy)
    elif tid < 4000:
        k = (tid - 3000) // 50
        out.blit(ch.copy_region(48 + 16 * k, 64 + 16 * frame, 16, 16), x, y)
    elif tid < 5000:
        k, s = (tid - 4000) // 50, tid % 50
        ox, oy = chipset.AUTOTILE_ORIGINS[k]
        for (a, b), (dx, dy) in zip([q(v) for v in AUTO_T[s]], offs):
            quarter(a, b, ox // 8, oy // 8, dx, dy)
    elif tid < 10000:
        px, py = chipset.lower_pos(tid - 5000)
        out.blit(ch.copy_region(px, py, 16, 16), x, y)
    else:
        px, py = chipset.upper_pos(min(tid - 10000, 143))
        out.blit(ch.copy_region(px, py, 16, 16), x, y)

def render(doc, ch, chars=None):
    w, h = doc["width"], doc["height"]
    out = Canvas(16 * w, 16 * h)
    for y in range(h):
        for x in range(w):
            draw_tile(out, ch, 16 * x, 16 * y, doc["lower_layer"][y][x])
    if chars:
        for ev in doc["events"]:
            p = ev["pages"][0]
            if p.get("sprite_name"):
                sheet = chars[p["sprite_name"]]
                i = p["sprite_index"]
                d = p.get("direction", 2)
                out.blit(sheet.copy_region((i % 4) * 72 + 24, (i // 4) * 128 + 32 * d, 24, 32), 16 * ev["x"] - 4, 16 * ev["y"] - 16)
    for y in range(h):
        for x in range(w):
            draw_tile(out, ch, 16 * x, 16 * y, doc["upper_layer"][y][x])
    return out

if __name__ == "__main__":
    import json, characters
    ch = chipset.build()
    chars = {n.split("/")[1]: f() for n, f in characters.PICTURES.items()}
    for name in sys.argv[1:]:
        doc = json.load(open("../data/%s.json" % name))
        write_preview_png(render(doc, ch, chars), "/tmp/%s.png" % name, 1)
