"""Writes the demo's database, map tree and maps as lcftool JSON: python3 make_data.py"""

import json
import math
import re
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")
sys.path.insert(0, HERE)

import chipset  # noqa: E402
import mapkit  # noqa: E402
from mapkit import MapGrid  # noqa: E402
from pixart import hash01  # noqa: E402

FIELD, VILLAGE = 1, 2

# Switches and variables of the story.
TALKED_TO_ELDER, OPENING_SEEN, FLOWER_TREASURE, NIGHT, GUARD_STEPPED_ASIDE = 1, 2, 3, 4, 5
MINA_JOINED, THORNS_WITHERED, SHRINE_PRAYED, ISLET_TREASURE = 6, 7, 8, 9
# Actors and conditions.
SORA, RIKO, MINA = 1, 2, 3
KNOCKED_OUT, POISON = 1, 2
THORNS = 29   # the upper chip of the thicket that hides the forest shrine
# Items, sold in the village's shops and handed out with the supplies.
POTION, ANTIDOTE, TENT, RETURN_WING, BRONZE_SWORD, IRON_SWORD, OAK_SHIELD, LEATHER_CAP, LEATHER_ARMOUR = range(1, 10)
CLOCK, GUESS, KEY = 1, 2, 3
# Frames: a day is ten minutes of play and night its last hundred seconds, so that night
# comes now and then rather than every minute.
DAY_LENGTH, NIGHT_FROM = 36000, 30000

# ---------------------------------------------------------------- events


def game_text(text):
    """A message text as lcftool reads it: the control codes' backslash is written doubled."""
    return text.replace("\\", "\\\\")


def say(*lines):
    script = [{"code": 10110, "text": game_text(lines[0]), "params": [0]}]
    for line in lines[1:]:
        script.append({"code": 20110, "text": game_text(line), "params": [0]})
    return script


def person(eid, name, sheet, index, x, y, lines, move=0, direction=2):
    page = {"id": 1, "sprite_name": sheet, "sprite_index": index, "direction": direction,
            "move_type": move, "move_frequency": 2, "trigger": 0, "layer": 1, "animation_type": 0,
            "script_bytes": say(*lines) + [{"code": 0}]}
    return {"id": eid, "name": name, "x": x, "y": y, "pages": [page]}


def line(code, *params, indent=0, text=None):
    entry = {"code": code}
    if indent:
        entry["indent"] = indent
    if text is not None:
        entry["text"] = text
    if params:
        entry["params"] = list(params)
    return entry


def switch_on(switch, on=True):
    return line(10210, 0, switch, switch, 0 if on else 1)


def page(pid, script, switch=None, **fields):
    """A page; with `switch`, it holds only while that switch is on."""
    p = {"id": pid, "layer": 1, "move_frequency": 2, "script_bytes": script + [{"code": 0}]}
    if switch:
        p["condition"] = {"flags": 1, "switch_a": switch}
    p.update(fields)
    return p


def talker(eid, name, sheet, index, x, y, pages):
    """A villager whose later pages hold once a switch is on."""
    out = []
    for pid, (lines, switch, extra) in enumerate(pages, start=1):
        out.append(page(pid, lines, switch, sprite_name=sheet, sprite_index=index, trigger=0, **extra))
    return {"id": eid, "name": name, "x": x, "y": y, "pages": out}


def route(*codes, repeat=1):
    return {"command_block": [{"code": c} for c in codes], "repeat": repeat}


def face(index, right=0, flipped=0):
    """The villagers' face beside the messages that follow."""
    return line(10130, index, right, flipped, text="Villagers")


def block(lines, indent):
    """Lines one level in, closed by the block's end marker."""
    out = []
    for entry in lines:
        entry = dict(entry)
        entry["indent"] = entry.get("indent", 0) + indent
        if entry["indent"] == 0:
            del entry["indent"]
        out.append(entry)
    return out + [line(10, indent=indent)]


def choices(cancel, cases):
    """Show choices; `cases` are (case number, text, body); case 4 is the separate cancel case."""
    script = [line(10140, cancel)]
    for number, text, body in cases:
        script.append(line(20140, number, text=game_text(text)))
        script += block(body, 1)
    return script + [line(10)]


def if_variable(var, value, then, otherwise):
    """variable == value: `then`, else `otherwise`."""
    return ([line(12010, 1, var, 0, value, 0)] + block(then, 1) + [line(22010)] + block(otherwise, 1) + [line(10)])


def villager(eid, name, index, x, y, script, move=0, direction=2):
    return {"id": eid, "name": name, "x": x, "y": y,
            "pages": [page(1, script, sprite_name="People", sprite_index=index, trigger=0, move_type=move,
                           direction=direction)]}


def doorway(eid, name, x, y, to_map, tx, ty, facing):
    page = {"id": 1, "trigger": 1, "layer": 0,
            "script_bytes": [{"code": 10810, "params": [to_map, tx, ty, facing]}, {"code": 0}]}
    return {"id": eid, "name": name, "x": x, "y": y, "pages": [page]}


# ---------------------------------------------------------------- the story's words

# The opening says why the party arrives hurt and poisoned (the supplies event leaves them so).
# Its first line types out; the rest shows at once, so one key still closes it where it did.
OPENING_STORY = say("ここは山あいの小さな村、つむぎの村。", "\\>旅の途中、毒をもつ魔物におそわれた",
                    "\\>ソラとリコは、傷を負いながらも", "\\>やっとこの村にたどり着いた……")
# The elder's first talk gives the quest: the spring in the forest beyond the guarded bridge.
ELDER_QUEST = (say("\\C[4]長老\\C[0]：じつは、たのみがある。", "北の橋をこえた、しずかの森の奥に",
                   "『光の泉』という泉があってな。") +
               say("\\C[4]長老\\C[0]：その泉がにごってから、", "村の噴水の水も弱まる一方じゃ。",
                   "おまけに岩の番人が橋に居すわり、", "だれも森へ入れんのじゃよ。") +
               say("\\C[4]長老\\C[0]：どうか泉のようすを", "見てきてくだされ。"))


# ---------------------------------------------------------------- the village

def village():
    m = MapGrid(32, 24)
    m.fill(0, 0, 32, 2, "T")
    m.fill(0, 0, 2, 24, "T")
    m.fill(30, 0, 2, 24, "T")
    m.fill(0, 22, 32, 2, "T")
    for x in range(2, 30):              # a ragged tree line
        if hash01(x, 0, 5) > 0.6:
            m.t[2][x] = "T"
        if hash01(x, 1, 5) > 0.65:
            m.t[21][x] = "T"
    m.fill(2, 8, 7, 3, "m")             # flower meadow by the inn
    m.fill(11, 9, 10, 8, "c")           # the plaza
    m.fill(14, 17, 4, 7, "p")           # the road to the gate
    m.fill(5, 7, 1, 6, "p")
    m.fill(5, 12, 6, 1, "p")
    m.fill(12, 6, 1, 3, "p")
    m.fill(24, 7, 1, 6, "p")
    m.fill(21, 12, 4, 1, "p")
    m.fill(5, 19, 9, 1, "p")
    m.fill(5, 18, 1, 1, "p")
    m.fill(18, 19, 7, 1, "p")
    m.fill(24, 18, 1, 1, "p")
    m.fill(2, 20, 7, 2, "f")            # a vegetable field
    m.fill(26, 9, 4, 4, "~")            # the pond
    m.t[9][26] = "."
    m.t[12][29] = "."
    m.t[13][16] = "^"
    m.t[13][14] = "^"
    for x, y in ((3, 13), (8, 14), (27, 20), (20, 6), (9, 7)):
        m.t[y][x] = "%"
    m.house(3, 3, 5, "red", 2, windows=(1, 3))       # the inn
    m.house(10, 2, 4, "blue", 1, windows=(2,))
    m.house(22, 3, 5, "red", 2, windows=(1, 3))      # the shop
    m.house(3, 14, 4, "blue", 2, windows=(1,))
    m.house(22, 14, 5, "red", 2, windows=(1, 3))     # the elder's house
    m.fountain(14, 10)
    objects = {
        "L": [(11, 10), (20, 10), (11, 16), (20, 16)],
        "K": [(17, 9), (18, 9)],
        "O": [(9, 5)], "B": [(8, 6), (2, 6)], "C": [(27, 6), (27, 5)], "j": [(21, 6), (9, 17)],
        "t": [(9, 3), (20, 3), (28, 8), (2, 12), (9, 13), (28, 15), (19, 21), (11, 21), (28, 19)],
        "u": [(2, 4), (8, 3), (14, 3), (21, 15), (27, 16)],
        "R": [(3, 9), (7, 10)], "Y": [(6, 8), (2, 10)], "g": [(10, 8), (21, 8), (25, 20), (13, 20), (8, 12)],
        "N": [(18, 20)], "H": [(9, 20)], "E": [(13, 8), (26, 13)],
        "l": [(27, 10), (28, 11)], "q": [(29, 10)], "i": [(2, 19), (8, 19)], "-": [(3, 19), (4, 19), (6, 19), (7, 19)],
        "F": [(4, 7), (23, 7), (27, 18), (15, 8)], "M": [(2, 16)], "S": [(29, 21)],
    }
    for ch, spots in objects.items():
        for x, y in spots:
            m.put(x, y, ch)
    events = [
        # The elder's first talk sets a switch; from then on he and the gate keeper say more.
        talker(1, "長老", "People", 0, 24, 20, [
            # He also makes the village the party's escape point and the field a place to travel to.
            ([face(0)] + say("\\C[4]長老\\C[0]：わしはこの村の長老じゃ。", "\\N[1]どのと申したか。\\.",
                             "毒の魔物におそわれたそうじゃな。", "噴水の水を飲めば、毒も消えるぞ。") + ELDER_QUEST + [
                switch_on(TALKED_TO_ELDER), line(11830, VILLAGE, 15, 20, 0, 0), line(11810, 0, FIELD, 23, 22, 0, 0)],
             None, {}),
            ([face(0)] + say("\\C[4]長老\\C[0]：北の橋を越えた先、", "しずかの森の奥に光の泉がある。",
                             "門番にはもう話しておいたぞ。", "泉のこと、たのみましたぞ。"),
             TALKED_TO_ELDER, {}),
        ]),
        # The innkeeper's daughter runs the inn: a night costs 20G.
        villager(2, "宿屋の娘", 1, 6, 8, [face(1)] + say("\\C[4]宿屋の娘\\C[0]：ようこそ、", "旅の宿『つむぎ亭』へ！") +
                 [line(10730, 0, 20), line(20730)] +
                 block(say("\\C[4]宿屋の娘\\C[0]：おはようございます！", "よくお休みになれましたか？"), 1) +
                 [line(20731)] + block(say("またのお越しをお待ちしております。"), 1) + [line(10)]),
        # The boy asks where to go; cancel is an answer of its own.
        villager(3, "少年", 2, 14, 18, [face(2)] + say("\\C[4]少年\\C[0]：ねえ、どこへ行くの？") + choices(5, [
            (0, "北の森", say("森の奥は暗いから気をつけてね。")),
            (1, "東の池", say("池の魚はすばしっこいんだ。")),
            (2, "南の野原", say("南の門を出ると、広い野原があるんだ！")),
            (4, "", say("……ないしょ？ ふーん。")),
        ]), move=1),
        # The girl talks fast, then waits a moment.
        villager(4, "少女", 3, 19, 14, [face(3, 1, 1)] +
                 say("\\C[4]少女\\C[0]：\\>噴水の水はね、", "\\>森の泉から流れてくるのよ。\\<", "\\|それでね……\\.\\.\\.",
                     "やっぱり、ないしょ！"), move=1),
        # The farmer's game: pull the turnip when he calls.
        villager(5, "農夫", 4, 6, 21, [face(4)] +
                 say("\\C[4]農夫\\C[0]：カブ抜きの腕試しだ！", "合図で決定キーを押すんだぞ。\\|") +
                 say("\\C[2]今だ！\\^") + [line(11610, KEY, 1, 1, 1, 0)] +
                 if_variable(KEY, 5, say("お見事！ 立派なカブが抜けた！"),
                             say("あわてたな。カブは逃げやしないさ。")), move=1),
        # The old woman's riddle: guess her number for a reward.
        villager(6, "おばあさん", 5, 9, 11, [face(5)] +
                 say("\\C[4]おばあさん\\C[0]：わたしの好きな数を", "当ててごらん。") + [line(10150, 1, GUESS)] +
                 if_variable(GUESS, 7, say("当たり！ お礼に100Gあげようね。") + [line(10310, 0, 0, 100)],
                             say("はずれじゃ。\\V[2]ではないねえ。"))),
        talker(7, "門番", "People", 6, 13, 21, [
            ([face(6)] + say("\\C[4]門番\\C[0]：外は魔物が出るかもしれん。", "長老さまには会ったかい？"), None,
             {"direction": 1}),
            # Told by the elder, he steps off the road once and waits there.
            ([face(6)] + say("\\C[4]門番\\C[0]：泉のこと、長老さまから聞いたよ。", "気をつけて行ってきな！") + [
                line(11330, 10005, 8, 0, 1, 3, 13), line(11340), switch_on(GUARD_STEPPED_ASIDE)],
             TALKED_TO_ELDER, {"direction": 2}),
            ([face(6)] + say("\\C[4]門番\\C[0]：門は開いているよ。"), GUARD_STEPPED_ASIDE, {"direction": 1}),
        ]),
        # The merchant shows the party's gold beside his words.
        villager(8, "商人", 7, 17, 8, [face(7, 1)] +
                 say("\\$\\C[4]商人\\C[0]：いらっしゃい！ お財布はこちら。", "……と言いたいが、", "品物はまだ届いていないんだ。")),
        # The south road is four tiles wide; each of them leads out, the west two to the field's
        # west gate tile and the east two to its east one.
        doorway(9, "村の出口", 15, 23, FIELD, 23, 21, 2),
        doorway(10, "村の出口", 16, 23, FIELD, 24, 21, 2),
        doorway(17, "村の出口", 14, 23, FIELD, 23, 21, 2),
        doorway(18, "村の出口", 17, 23, FIELD, 24, 21, 2),
        # A walker who keeps to her own round along the plaza's west edge.
        {"id": 11, "name": "散歩する人", "x": 12, "y": 10, "pages": [
            page(1, say("毎日この道を歩くのが日課なの。"), sprite_name="Hero", sprite_index=3, trigger=0,
                 move_type=6, move_frequency=3,
                 route=route(2, 2, 2, 2, 13, 23, 0, 0, 0, 0, 15, 23))]},
        # The opening runs once by itself when the village is first seen.
        {"id": 12, "name": "はじまり", "x": 15, "y": 2, "pages": [
            page(1, OPENING_STORY + [switch_on(OPENING_SEEN)], trigger=3, layer=0),
            page(2, [], OPENING_SEEN, trigger=0, layer=0)]},
        # Something glitters among the flowers: decide on the spot for a little gold, once.
        {"id": 13, "name": "花の中の宝", "x": 8, "y": 9, "pages": [
            page(1, say("花の間で何かが光っている……", "50Gを拾った！") +
                 [line(10310, 0, 0, 50), switch_on(FLOWER_TREASURE)], trigger=0, layer=0),
            page(2, [], FLOWER_TREASURE, trigger=0, layer=0)]},
        # Mina the healer waits by the fountain; she heals the party and may join it.
        {"id": 15, "name": "癒し手ミナ", "x": 18, "y": 12, "pages": [
            page(1, [line(10130, 5, 1, 0, text="Heroes")] +
                 say("\\C[4]ミナ\\C[0]：旅の方ですね。", "少し疲れているみたい。") + [line(10490, 0, 0)] +
                 say("\\C[4]ミナ\\C[0]：……はい、これで元気になりました。", "わたしも旅に連れていってくれませんか？") +
                 choices(2, [
                     (0, "いっしょに行こう", [line(10330, 0, 0, MINA), line(10130, 0, 0, 0, text="")] + say("\\C[3]ミナが仲間に加わった！") +
                      [switch_on(MINA_JOINED)]),
                     (1, "また今度", say("\\C[4]ミナ\\C[0]：気が向いたら、声をかけてくださいね。")),
                 ]),
                 sprite_name="Hero", sprite_index=5, trigger=0, direction=2),
            page(2, [], MINA_JOINED, layer=0)]},
        # The fountain's water takes away every ache and ailment.
        {"id": 16, "name": "噴水の水", "x": 15, "y": 12, "pages": [
            page(1, say("噴水の水を飲んだ。", "体がすっきりした！") + [line(10490, 0, 0)], trigger=0)]},
        # The night watchman walks the plaza only while the day clock says it is night.
        {"id": 14, "name": "夜回り", "x": 18, "y": 13, "pages": [
            page(1, say("夜は冷えるねえ。火の用心！"), NIGHT, sprite_name="People", sprite_index=2, trigger=0,
                 move_type=1)]},
    ]
    return m, events


# ---------------------------------------------------------------- saving, shops, naming

HERO_NAMED, SUPPLIES_GIVEN = 21, 22


def shop(kind, texts, goods, thanks):
    """Open a shop; a trade earns a word of thanks after it."""
    return ([line(10720, kind, texts, 0, 0, *goods), line(20720)] + block(say(thanks), 1) +
            [line(20721)] + block([], 1) + [line(10)])


def saving_and_shops():
    """The village's scribe keeps the party's record; the item shop and the smithy sell and buy;
    and once the opening has been seen the hero is asked for a name, once."""
    return [
        {"id": 21, "name": "記録係", "x": 13, "y": 17, "pages": [
            page(1, [face(6, 1)] + say("\\C[4]記録係\\C[0]：旅の記録をつけますか？") + choices(2, [
                (0, "はい", [line(11910)]),
                (1, "いいえ", say("またいつでもどうぞ。")),
            ]), sprite_name="Hero", sprite_index=2, trigger=0)]},
        {"id": 22, "name": "道具屋", "x": 23, "y": 9, "pages": [
            page(1, say("\\C[4]道具屋\\C[0]：やくそうに、どくけし、", "旅の支度ならおまかせを！") +
                 shop(0, 0, [POTION, ANTIDOTE], "お気をつけて！"),
                 sprite_name="Hero", sprite_index=6, trigger=0)]},
        {"id": 23, "name": "武器屋", "x": 25, "y": 9, "pages": [
            page(1, say("\\C[4]武器屋\\C[0]：森へ行くなら", "しっかり身を守るんだな。") +
                 shop(0, 1, [BRONZE_SWORD, OAK_SHIELD, LEATHER_ARMOUR, LEATHER_CAP], "大事に使ってくれよ！"),
                 sprite_name="Hero", sprite_index=3, trigger=0)]},
        {"id": 24, "name": "名前", "x": 16, "y": 2, "pages": [
            page(1, [line(10740, 1, 0, 1), switch_on(HERO_NAMED)],
                 OPENING_SEEN, trigger=3, layer=0),
            page(2, [], HERO_NAMED, trigger=0, layer=0)]},
    ]


def dark_forest():
    """The forest path ends in the dark the boy warned of: going on loses the game."""
    def edge(eid, x):
        return {"id": eid, "name": "暗い森の奥", "x": x, "y": 16, "pages": [
            page(1, say("この先は真っ暗な森の奥だ……", "本当に進みますか？") + choices(2, [
                (0, "進む", say("闇の中で道を見失った……") + [line(12420)]),
                (1, "戻る", []),
            ]), trigger=1, layer=0)]}
    return [edge(21, 12), edge(22, 13)]


# ---------------------------------------------------------------- the movie

def storyteller():
    """The storyteller by the plaza shows the village's intro movie (Movie/Intro, made by movgen)
    in the middle of the screen, then finishes her tale."""
    script = (say("\\C[4]語り部\\C[0]：むかしむかし、", "この村に朝が来た日の話をしようかね。") +
              [line(11560, 0, 80, 60, 160, 120, text="Intro")] +
              say("\\C[4]語り部\\C[0]：……それが、", "つむぎの村のはじまりさ。"))
    return villager(40, "語り部", 5, 20, 17, script)


# ---------------------------------------------------------------- the field

def blob(m, cx, cy, rx, ry, letter):
    for y in range(int(cy - ry - 1), int(cy + ry + 2)):
        for x in range(int(cx - rx - 1), int(cx + rx + 2)):
            if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 < 1.0 + 0.25 * math.sin(x * 2.1 + y * 1.3):
                if 0 <= x < m.w and 0 <= y < m.h and m.t[y][x] == ".":
                    m.t[y][x] = letter


def field():
    m = MapGrid(48, 36)
    for y in range(36):
        for x in range(48):
            north = 4 + 2 * math.sin(x / 4.0) + 1.5 * math.sin(x / 1.7 + 2)
            west = 4 + 2 * math.sin(y / 3.5 + 1) + 1.2 * math.sin(y / 1.9)
            south = 33 + 1.2 * math.sin(x / 3.0)
            if y < north or x < west or y > south or (x > 44 and y > 26):
                m.t[y][x] = "T"
    # The lake with a deep middle, a sandy west shore and a river from the north forest.
    for y in range(36):
        for x in range(48):
            d = ((x - 39) / 7.5) ** 2 + ((y - 22) / 6.5) ** 2 + 0.08 * math.sin(x * 1.3 + y)
            if d < 1.0:
                m.t[y][x] = "~"
            if d < 0.35:
                m.t[y][x] = "D"
            elif 1.0 <= d < 1.6 and x < 39:
                m.t[y][x] = "s"
    # Water beside the beach shows a sandy bank.
    beach = [(x, y) for y in range(36) for x in range(48) if m.t[y][x] == "~" and
             any(m.at(x + dx, y + dy) == "s" for dx in (-1, 0, 1) for dy in (-1, 0, 1))]
    for x, y in beach:
        m.t[y][x] = "b"
    m.fill(38, 0, 2, 17, "~")
    m.fill(38, 8, 2, 1, "=")
    # Paths: village gate south to the crossroads, east to the bridge, west into the woods.
    m.fill(23, 21, 2, 3, "p")
    m.fill(12, 23, 20, 2, "p")
    m.fill(30, 8, 2, 16, "p")
    m.fill(32, 8, 6, 2, "p")
    m.fill(40, 8, 4, 2, "p")
    m.fill(12, 16, 2, 7, "p")
    # Meadows, long grass, a field of crops and rocky ground.
    blob(m, 17, 29, 5, 2.5, ",")
    blob(m, 9, 19, 2.5, 3.5, ",")
    m.fill(8, 9, 6, 4, "m")
    m.fill(25, 26, 5, 4, "f")
    m.fill(38, 30, 5, 3, "r")
    blob(m, 22, 6, 3.5, 2, ",")
    # The village seen from outside: a hedge ring with its roofs showing.
    m.fill(18, 12, 12, 9, "h")
    m.fill(19, 13, 10, 7, ".")
    m.fill(23, 20, 2, 1, "p")
    m.fill(23, 17, 2, 3, "p")
    m.house(19, 13, 4, "red", 1, windows=(2,))
    m.house(25, 13, 4, "blue", 2, windows=(1,))
    m.fill(21, 17, 6, 2, "c")
    objects = {
        "P": [(8, 15), (6, 20), (7, 27), (15, 6), (27, 7), (40, 6), (44, 12), (9, 31), (33, 31), (43, 25)],
        "t": [(10, 13), (16, 20), (14, 9), (27, 9), (44, 16), (20, 31), (29, 29), (6, 12), (40, 12)],
        "u": [(17, 11), (30, 11), (10, 25), (28, 25), (42, 28)],
        "R": [(9, 10), (12, 11)], "Y": [(11, 10), (13, 9)], "g": [(20, 25), (16, 14), (26, 33), (41, 14)],
        "o": [(39, 31), (41, 30), (27, 5)], "S": [(18, 8)], "M": [(9, 22), (11, 29)], "N": [(22, 23)],
        "l": [(38, 18), (35, 24), (42, 25)], "q": [(33, 19), (34, 27), (45, 21)], "H": [(26, 25)],
        "L": [(22, 21), (25, 21)],
    }
    for ch, spots in objects.items():
        for x, y in spots:
            if ch not in "lq" and m.t[y][x] in "Tdh~D":
                continue  # the ground changed under it; leave it out
            m.put(x, y, ch)
    # A clearing in the west woods, shut off by thorns, and a sandy islet in the lake.
    m.fill(1, 18, 2, 3, ".")
    m.t[19][3] = "."
    m.put(3, 19, "#")
    m.put(5, 18, "o")
    m.put(1, 19, "A")
    m.fill(40, 26, 2, 1, "s")
    events = [
        doorway(1, "村の入口", 23, 20, VILLAGE, 15, 22, 0),
        doorway(2, "村の入口", 24, 20, VILLAGE, 16, 22, 0),
        person(3, "旅人", "Hero", 6, 29, 21, ["この湖はいつ見てもきれいだね。", "北の橋の先は、しずかの森だよ。"], move=1),
        person(4, "きこり", "People", 4, 13, 14, ["森の木は切りすぎないようにしているんだ。",
                                                 "西のいばらの奥に、古い祠があるらしいよ。"]),
    ] + field_secrets()
    return m, events


def field_secrets():
    """The field's hidden places: the thorns and the shrine, the poison mushroom, the islet's treasure."""
    # The old stone withers the thorns; the clearing stays open from then on, also after a return.
    tablet = {"id": 5, "name": "古い石碑", "x": 5, "y": 18, "pages": [
        page(1, say("古い石碑がある。", "『いばらの奥に森の祠あり』") + choices(2, [
            (0, "石碑にふれる", [line(11750, 1, THORNS, 0), switch_on(THORNS_WITHERED)] +
             say("いばらが枯れて、道が開けた！")),
            (1, "やめておく", []),
        ]), trigger=0),
        page(2, say("古い石碑がある。", "『いばらの奥に森の祠あり』"), THORNS_WITHERED, trigger=0)]}
    withered = {"id": 6, "name": "枯れたいばら", "x": 3, "y": 18, "pages": [
        page(1, [line(11750, 1, THORNS, 0), line(12320)], THORNS_WITHERED, trigger=4, layer=0)]}
    # Praying at the shrine once brings experience to the whole party, with the level-up lines.
    shrine = {"id": 7, "name": "森の祠", "x": 1, "y": 19, "pages": [
        page(1, say("小さな祠がある。", "手を合わせると、力がわいてきた！") +
             [line(10410, 0, 0, 0, 0, 60, 1), switch_on(SHRINE_PRAYED)], trigger=0),
        page(2, say("小さな祠がある。", "静かな気配がする。"), SHRINE_PRAYED, trigger=0)]}
    # Eating the mushroom poisons everyone; the fountain or the inn cures it.
    mushroom = {"id": 8, "name": "あやしいキノコ", "x": 9, "y": 22, "pages": [
        page(1, say("あやしいキノコが生えている。") + choices(2, [
            (0, "食べてみる", [line(10480, 0, 0, 0, POISON)] + say("うっ……毒キノコだった！", "村の噴水で治せるかもしれない。")),
            (1, "やめておく", []),
        ]), trigger=0, layer=0)]}
    # The islet in the lake can only be reached by boat.
    treasure = {"id": 9, "name": "小島の宝", "x": 41, "y": 26, "pages": [
        page(1, say("砂の中に何か埋まっている……", "300Gを見つけた！") +
             [line(10310, 0, 0, 300), switch_on(ISLET_TREASURE)], trigger=0, layer=0),
        page(2, [], ISLET_TREASURE, trigger=0, layer=0)]}
    return [tablet, withered, shrine, mushroom, treasure]


def curves(hp, sp, attack, defence, spirit, agility):
    """The six statistics at levels 1-50 from (value at level 1, growth per level)."""
    out = []
    for base, growth in (hp, sp, attack, defence, spirit, agility):
        out += [min(999, base + growth * (level - 1)) for level in range(1, 51)]
    return out


def map_json(grid, events, chipset_id=1):
    return {"format": "LcfMapUnit", "chip_set_id": chipset_id, "width": grid.w, "height": grid.h,
            "lower_layer": grid.lower(), "upper_layer": grid.upper(), "events": events}


# ---------------------------------------------------------------- database

VOCABULARY = {
    "enemy_appears": "が現れた！", "first_strike": "先手を取った！", "escape_succeeded": "うまく逃げきった！",
    "escape_failed": "逃げられなかった！",
    # Printed as they are, so they are whole sentences; the hero's name stands for the party.
    "victory": game_text("\\N[1]たちの勝利！"), "defeat": game_text("\\N[1]たちは力尽きた……"),
    "exp_gained": "の経験値を得た。", "gold_gained_before": "", "gold_gained_after": "を手に入れた。",
    "item_found": "を拾った。", "attacks": "の攻撃！", "enemy_critical": "会心の一撃！",
    "actor_critical": "痛恨の一撃！", "defends": "は身を守っている。", "watches": "は様子を見ている。",
    "gathers_strength": "は力をためている。", "self_destructs": "は自爆した！", "enemy_escapes": "は逃げ出した。",
    "enemy_transforms": "は姿を変えた！", "enemy_damaged": "のダメージを与えた！", "enemy_undamaged": "にダメージを与えられない！",
    "actor_damaged": "のダメージを受けた！", "actor_undamaged": "はダメージを受けない！",
    "skill_failure_0": "には効かなかった。", "skill_failure_1": "には効かなかった。", "skill_failure_2": "には効かなかった。",
    "skill_failure_3": "はひらりとかわした！", "item_used": "を使った。", "recovered": "回復した。",
    "parameter_raised": "上がった。", "parameter_lowered": "下がった。", "absorbed_from_enemy": "を奪われた！",
    "absorbed_from_actor": "を奪った！", "resistance_raised": "の耐性が上がった。", "resistance_lowered": "の耐性が下がった。",
    "level_up": "に上がった！", "skill_learned": "を覚えた！",
    "number_possessed": "持ち物", "number_equipped": "装備中", "currency": "G",
    "fight_command": "戦う", "auto_command": "おまかせ", "escape_command": "逃げる",
    "attack_command": "攻撃", "defend_command": "防御", "item_command": "道具", "skill_command": "特技",
    "equipment_command": "装備", "save_command": "記録", "end_game_command": "やめる",
    "new_game_command": "はじめから", "continue_command": "つづきから", "shut_down_command": "おわる",
    "level": "レベル", "hp": "ＨＰ", "sp": "ＳＰ", "no_state": "正常",
    "exp_short": "Ｅ", "level_short": "Ｌ", "hp_short": "Ｈ", "sp_short": "Ｓ", "sp_cost": "消費ＳＰ",
    "attack": "攻撃力", "defence": "防御力", "spirit": "精神力", "agility": "すばやさ",
    "weapon": "武器", "shield": "盾", "armour": "鎧", "helmet": "兜", "accessory": "装飾品",
    "save_help": "どこに記録しますか？", "load_help": "どの記録から始めますか？", "slot_label": "記録",
    "end_game_question": "ゲームを終了しますか？", "yes": "はい", "no": "いいえ",
}
for i, base in enumerate(("shops_1", "shops_2", "shops_3")):
    VOCABULARY.update({
        base + "_greeting": ("いらっしゃいませ！", "武器と防具の店へようこそ。", "よろず屋へようこそ。")[i],
        base + "_greeting_again": "ほかにご用はありますか？", base + "_buy": "買う", base + "_sell": "売る",
        base + "_leave": "やめる", base + "_buy_which": "何をお求めですか？", base + "_buy_how_many": "いくつお求めですか？",
        base + "_bought": "毎度ありがとうございます！", base + "_sell_which": "何をお売りになりますか？",
        base + "_sell_how_many": "いくつお売りになりますか？", base + "_sold": "たしかに買い取りました。",
    })
for base in ("inns_1", "inns_2"):
    VOCABULARY.update({
        base + "_greeting_before": "一晩", base + "_greeting_after": "でございます。",
        base + "_question": "お泊まりになりますか？", base + "_stay": "泊まる", base + "_cancel": "泊まらない",
    })


def sound(name, volume=100):
    return {"name": name, "volume": volume}


def day_clock():
    """A parallel common event: the clock runs a frame at a time and the night switch follows it."""
    return [
        line(10220, 0, CLOCK, CLOCK, 1, 0, 1),                # clock += 1
        line(10220, 0, CLOCK, CLOCK, 5, 0, DAY_LENGTH),       # clock %= day length
        line(12010, 1, CLOCK, 0, NIGHT_FROM, 1),              # if clock >= night start
        line(10210, 0, NIGHT, NIGHT, 0, indent=1),            #   night on
        line(10, indent=1),
        line(22010, indent=0),                                # else
        line(10210, 0, NIGHT, NIGHT, 1, indent=1),            #   night off
        line(10, indent=1),
        line(10, indent=0),
        {"code": 0},
    ]


# ---------------------------------------------------------------- the menu's things

# Items, skills and conditions the menu uses; the supplies come with the
# party's first frame on the field.
HEAL, TELEPORT, RETURN, FIRE, STAMP, MENDING_WIND = 1, 2, 3, 4, 5, 6


def menu_items():
    return [
        {"id": POTION, "name": "やくそう", "description": "ＨＰを３０回復する", "kind": 6, "price": 10, "hp_points": 30,
         "usable_in_battle": 1},
        {"id": ANTIDOTE, "name": "どくけし", "description": "毒を治す", "kind": 6, "price": 8,
         "states_count": 2, "states": [0, 1]},
        {"id": TENT, "name": "テント", "description": "全員のＨＰとＳＰを全快する", "kind": 6, "price": 50,
         "scope": 1, "hp_percent": 100, "sp_percent": 100},
        {"id": RETURN_WING, "name": "帰りの翼", "description": "村の入口へ戻る", "kind": 9, "price": 20,
         "skill_id": RETURN},
        {"id": BRONZE_SWORD, "name": "銅の剣", "description": "攻撃力＋８", "kind": 1, "price": 60,
         "attack_bonus": 8, "animation_id": SLASH},
        {"id": IRON_SWORD, "name": "鉄の大剣", "description": "攻撃力＋２０　すばやさ−３　両手持ち", "kind": 1,
         "price": 200, "attack_bonus": 20, "agility_bonus": -3, "two_handed": 1, "animation_id": SLASH},
        {"id": OAK_SHIELD, "name": "樫の盾", "description": "防御力＋５", "kind": 2, "price": 40, "defence_bonus": 5},
        {"id": LEATHER_CAP, "name": "革の帽子", "description": "防御力＋２　精神力＋２", "kind": 4, "price": 30,
         "defence_bonus": 2, "spirit_bonus": 2},
        {"id": LEATHER_ARMOUR, "name": "革の鎧", "description": "防御力＋６", "kind": 3, "price": 90, "defence_bonus": 6},
    ]


def menu_skills():
    chime = {"name": "Decision", "volume": 80}
    return [
        {"id": HEAL, "name": "ヒール", "description": "味方ひとりのＨＰを回復する", "message_1": "はヒールを唱えた！",
         "kind": 0, "sp_cost": 3, "scope": 3,
         "affect_hp": 1, "base_effect": 40, "spirit_influence": 0, "variance": 0, "animation_id": 1},
        {"id": TELEPORT, "name": "テレポ", "description": "行ったことのある場所へ飛ぶ", "kind": 1, "sp_cost": 5,
         "sound": chime},
        {"id": RETURN, "name": "リターン", "description": "村の入口へ戻る", "kind": 2, "sp_cost": 2, "sound": chime},
    ]


FLAME, SLASH = 3, 4   # battle animations (1 healing, 2 the fountain's sparkles)


def cells_animation(aid, name, picture, count, sound, zoom=100):
    """An animation that shows the sheet's five cells in turn, `count` frames in all, with a
    sound on its first frame."""
    frames = [{"id": f + 1, "cells": [{"id": 1, "cell": f % 5, "zoom": zoom}]} for f in range(count)]
    return {"id": aid, "name": name, "picture_name": picture, "frames": frames,
            "timings": [{"id": 1, "frame": 1, "sound": {"name": sound, "volume": 80}}]}


def menu_animations():
    return [cells_animation(1, "回復", "Sparkle", 8, "Decision"),
            cells_animation(FLAME, "炎", "Flame", 10, "Buzzer", 120),
            cells_animation(SLASH, "斬撃", "Slash", 5, "Step")]


def menu_supplies():
    """A parallel common event: once, the party gets its supplies, two skills,
    its first equipment, a few scratches and a dose of poison, and learns the
    places the teleport and return skills lead to."""
    hero = 1
    supplies = [line(10320, 0, 0, item, 0, count)
                for item, count in ((POTION, 3), (ANTIDOTE, 1), (TENT, 1), (RETURN_WING, 1), (BRONZE_SWORD, 1),
                                    (IRON_SWORD, 1), (OAK_SHIELD, 1), (LEATHER_CAP, 1))]
    supplies += [
        line(10440, 1, hero, 0, 0, HEAL),                # learn heal
        line(10440, 1, hero, 0, 0, TELEPORT),            # and teleport
        line(10450, 1, hero, 0, 0, BRONZE_SWORD),        # equip the sword
        line(10450, 1, hero, 0, 0, OAK_SHIELD),          # and the shield
        line(10460, 1, hero, 1, 0, 12, 0),               # a few scratches
        line(10480, 1, hero, 0, POISON),                 # and poison
        line(11810, 0, FIELD, 23, 21, 0, 0),             # the field, outside the village
        line(11810, 0, VILLAGE, 15, 15, 0, 0),           # the village square
        line(11830, VILLAGE, 15, 22, 0, 0),              # return: the village gate
        switch_on(SUPPLIES_GIVEN),
    ]
    # While the supplies switch is off.
    return [line(12010, 0, SUPPLIES_GIVEN, 1, 0, 0)] + block(supplies, 1) + [line(22010)] + block([], 1) + [
        line(10), {"code": 0}]


def database():
    lower_terrain = [1] * 162
    lower_pass = [15] * 162
    # Water: the two shallow kinds and the deep kind cannot be walked.
    for i in range(3):
        lower_terrain[i] = 5 if i < 2 else 6
        lower_pass[i] = 0
    lower_terrain[3], lower_terrain[4], lower_terrain[5] = 5, 2, 7
    lower_pass[3], lower_pass[5] = 0, 0
    # Auto-tiles in the order the chipset draws them.
    auto = [(1, 15), (2, 15), (4, 15), (3, 0), (2, 15), (7, 15), (1, 15), (3, 0), (1, 15), (2, 15), (8, 15), (1, 15)]
    for k, (terrain, passable) in enumerate(auto):
        lower_terrain[6 + k], lower_pass[6 + k] = terrain, passable
    for k, (name, terrain, passable) in chipset.LOWER.items():
        lower_terrain[18 + k], lower_pass[18 + k] = terrain, passable
    upper_pass = [15] * 144
    for k, (name, passable) in chipset.UPPER.items():
        upper_pass[k] = passable
    return {
        "format": "LcfDataBase",
        "player": [
            {"id": SORA, "name": "ソラ", "title": "見習い剣士", "sprite_name": "Hero", "sprite_index": 0,
             "initial_level": 1, "max_level": 50, "face_name": "Heroes", "face_index": 0, "unarmed_animation": SLASH,
             "curves": curves((48, 14), (8, 3), (14, 3), (12, 2), (8, 2), (10, 2))},
            {"id": RIKO, "name": "リコ", "title": "弓使い", "sprite_name": "Hero", "sprite_index": 1,
             "initial_level": 1, "max_level": 50, "face_name": "Heroes", "face_index": 1, "unarmed_animation": SLASH,
             "curves": curves((40, 11), (12, 3), (11, 3), (9, 2), (9, 2), (14, 3))},
            {"id": MINA, "name": "ミナ", "title": "癒し手", "sprite_name": "Hero", "sprite_index": 5,
             "initial_level": 2, "max_level": 50, "face_name": "Heroes", "face_index": 5, "unarmed_animation": SLASH,
             "curves": curves((34, 9), (24, 5), (8, 2), (8, 2), (15, 4), (11, 2))},
        ],
        "status": [
            {"id": KNOCKED_OUT, "name": "戦闘不能", "persists": 1, "color": 5, "priority": 100, "restriction": 1,
             "message_actor": "は倒れた……", "message_enemy": "をやっつけた！"},
            {"id": POISON, "name": "毒", "persists": 1, "color": 4, "priority": 60, "hp_turn_percent": 10,
             "hp_map_steps": 2, "hp_map_points": 1, "message_actor": "は毒におかされた！",
             "message_recovery": "の毒が消えた！"},
        ],
        "ground": [
            {"id": 1, "name": "草原"}, {"id": 2, "name": "草むら", "depth": 1},
            {"id": 3, "name": "森"}, {"id": 4, "name": "砂浜"}, {"id": 5, "name": "浅瀬", "boat": 1, "ship": 1},
            {"id": 6, "name": "深い水", "ship": 1}, {"id": 7, "name": "石畳"}, {"id": 8, "name": "床"},
        ],
        "chip_set": [{"id": 1, "name": "村と野原", "picture_name": "Village", "terrain": lower_terrain,
                      "lower": lower_pass, "upper": upper_pass,
                      "water_frames_3": 0, "fast_animation": 0}],
        "vocabulary": VOCABULARY,
        "system": {
            "title_name": "Title", "game_over_name": "GameOver", "system_graphic": "System", "party_block": [SORA, RIKO],
            "vehicle_sprite_1": "Vehicle", "vehicle_index_1": 0,
            "music_1": {"name": "Title", "volume": 90},
            "music_8": {"name": "(OFF)"},
            "sound_1": sound("Cursor", 80), "sound_2": sound("Decision", 80),
            "sound_3": sound("Cancel", 80), "sound_4": sound("Buzzer", 80),
        },
        "switch": [{"id": TALKED_TO_ELDER, "name": "長老と話した"}, {"id": OPENING_SEEN, "name": "はじまりを見た"},
                   {"id": FLOWER_TREASURE, "name": "花の中の宝"}, {"id": NIGHT, "name": "夜"},
                   {"id": GUARD_STEPPED_ASIDE, "name": "門番がよけた"}, {"id": MINA_JOINED, "name": "ミナが仲間に"},
                   {"id": THORNS_WITHERED, "name": "いばらが枯れた"}, {"id": SHRINE_PRAYED, "name": "祠に祈った"},
                   {"id": ISLET_TREASURE, "name": "小島の宝"}, {"id": HERO_NAMED, "name": "主人公の名前"},
                   {"id": SUPPLIES_GIVEN, "name": "旅の支度をした"}],
        "variable": [{"id": CLOCK, "name": "時の流れ"}, {"id": GUESS, "name": "おばあさんの数"},
                     {"id": KEY, "name": "カブ抜きのキー"}],
        "common_event": [{"id": 1, "name": "一日の流れ", "trigger": 4, "switch_flag": 1, "switch_id": OPENING_SEEN,
                          "script_bytes": day_clock()},
                         {"id": 2, "name": "旅の支度", "trigger": 4, "script_bytes": menu_supplies()}],
        "item": menu_items(), "skill": menu_skills(), "animation": menu_animations(),
    }


def maptree():
    return {
        "format": "LcfMapTree",
        "maps": [
            {"id": 0, "name": "ストーリールーム デモ"},
            {"id": FIELD, "name": "はじまりの野原", "parent_id": 0, "kind": 1, "music_setting": 2,
             "music": {"name": "Field", "volume": 90}, "teleport_setting": 1, "escape_setting": 1, "save_setting": 1},
            {"id": VILLAGE, "name": "つむぎの村", "parent_id": FIELD, "kind": 1, "music_setting": 2,
             "music": {"name": "Village", "volume": 90}},
        ],
        "order": [0, FIELD, VILLAGE],
        "start": {"party_start_map_id": VILLAGE, "party_start_x": 15, "party_start_y": 15,
                  "vehicle_starts_1_map_id": FIELD, "vehicle_starts_1_x": 32, "vehicle_starts_1_y": 21},
    }


# ---------------------------------------------------------------- screen effects

SPARKLE = 2                      # the fountain's animation (1 is the healing chime)
DUSK, NIGHT_TONE = 27000, NIGHT_FROM   # clock values where the light changes


def sparkle_animation():
    """Ten frames: the sheet's five cells twice, the second round fading and spreading."""
    frames = []
    for f in range(10):
        cell = {"cell": f % 5, "y": -8}
        if f >= 5:
            cell.update({"zoom": 100 + 10 * (f - 4), "transparency": 12 * (f - 4)})
        frames.append({"id": f + 1, "cells": [dict(cell, id=1)]})
    timings = [{"id": 1, "frame": 1, "sound": {"name": "(OFF)"}, "flash": 1, "red": 20, "green": 28, "blue": 31,
                "strength": 12}]
    return {"id": SPARKLE, "name": "きらめき", "picture_name": "Sparkle", "scope": 0, "position": 1,
            "frames": frames, "timings": timings}


def light_of_day():
    """A parallel common event beside the day clock: the village turns golden at dusk,
    blue at night and back to daylight when the clock starts a new day."""
    def at(value, tone, tenths):
        return if_variable(CLOCK, value, [line(11030, *tone, tenths, 0)], [])
    return (at(DUSK, (125, 95, 75, 90), 100) + at(NIGHT_TONE, (60, 70, 110, 70), 60) +
            at(1, (100, 100, 100, 100), 60) + [{"code": 0}])


def screen_effects(db, village_events, field_events):
    """The demo's screen effects: the light of day, a title card at the opening, sparkles at
    the fountain, a carter whose cart tips over, rain over the field and its woods, and music
    that fades out at the village gate."""
    db.setdefault("animation", []).append(sparkle_animation())
    db["common_event"].append({"id": 3, "name": "空の色", "trigger": 4, "switch_flag": 1,
                               "switch_id": OPENING_SEEN, "script_bytes": light_of_day()})
    # The opening: the village's name slides down and fades in on a board, and fades away after.
    opening = next(e for e in village_events if e["id"] == 12)
    first = opening["pages"][0]
    first["script_bytes"] = ([line(11110, 1, 0, 160, 40, 0, 100, 100, 1, 100, 100, 100, 100, 0, 0, text="TitleCard"),
                              line(11120, 1, 0, 160, 64, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 15, 0)] +
                             first["script_bytes"][:-1] +
                             [line(11120, 1, 0, 160, 64, 0, 100, 100, 0, 100, 100, 100, 100, 0, 0, 10, 0),
                              {"code": 0}])
    village_events += [
        # Water glitters over the fountain every few seconds.
        {"id": 25, "name": "噴水のきらめき", "x": 15, "y": 11, "pages": [
            page(1, [line(11210, SPARKLE, 10005, 1, 0), line(11410, 25)], trigger=4, layer=0)]},
        # The carter's cart tips over: a crash, a flash and the ground shaking.
        villager(26, "荷車引き", 4, 21, 12, [
            line(11550, 100, 70, 50, text="Buzzer"),
            line(11040, 31, 27, 18, 24, 4, 0),
            line(11050, 7, 8, 8, 1),
            face(4)] + say("\\C[4]荷車引き\\C[0]：おっとっと！", "荷車がひっくり返っちまった……")),
    ]
    # Rain falls while the party is out on the field; the village stays dry.
    field_events.append({"id": 20, "name": "雨", "x": 0, "y": 0, "pages": [
        page(1, [line(11070, 1, 1), line(12320)], trigger=4, layer=0)]})
    village_events.append({"id": 27, "name": "晴れ", "x": 0, "y": 0, "pages": [
        page(1, [line(11070, 0, 0), line(12320)], trigger=4, layer=0)]})
    # Stepping through the gate the music fades before the next map's starts.
    for events in (village_events, field_events):
        for e in events:
            script = e["pages"][0]["script_bytes"]
            if script and script[0].get("code") == 10810:
                e["pages"][0]["script_bytes"] = [line(11520, 600), line(11410, 3)] + script


def write(name, doc):
    path = os.path.join(DATA, name)
    os.makedirs(DATA, exist_ok=True)
    text = json.dumps(doc, ensure_ascii=False, indent=1)
    # Arrays of numbers (map rows, tables) stay on one line each.
    text = re.sub(r"\[([\d\s,\-]+)\]", lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(",")) + "]", text)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text + "\n")
    print(path)


# ---------------------------------------------------------------- battles

# Switches of the guardian at the bridge.
GUARDIAN_BEATEN, LOST_TO_GUARDIAN = 23, 24
SLIMES, BATS, MIXED, GUARDIAN = 1, 2, 3, 4


def battle_database(db):
    """Enemies, troops, the hero's skills, a potion, the fallen state and the backdrops."""
    def act(aid, rating, kind=0, basic=0, skill=1, condition=0, a=0, b=0):
        return {"id": aid, "kind": kind, "basic": basic, "skill_id": skill, "rating": rating,
                "condition": condition, "condition_a": a, "condition_b": b}

    db["monster"] = [
        {"id": 1, "name": "スライム", "picture_name": "Slime", "max_hp": 24, "max_sp": 0, "attack": 14,
         "defence": 8, "spirit": 6, "agility": 8, "exp": 4, "gold": 6, "drop_item": 1, "drop_chance": 30,
         "actions": [act(1, 8), act(2, 3, basic=2)]},
        {"id": 2, "name": "コウモリ", "picture_name": "Bat", "max_hp": 16, "max_sp": 0, "attack": 12,
         "defence": 4, "spirit": 4, "agility": 30, "exp": 3, "gold": 4,
         "actions": [act(1, 8), act(2, 4, basic=1), act(3, 2, basic=6, condition=4, a=0, b=30)]},
        {"id": 3, "name": "岩の番人", "picture_name": "Golem", "max_hp": 130, "max_sp": 30, "attack": 26,
         "defence": 16, "spirit": 12, "agility": 10, "exp": 60, "gold": 120, "drop_item": 1,
         "actions": [act(1, 8), act(2, 6, basic=4, condition=2, a=3, b=2),
                     act(3, 9, kind=1, skill=STAMP, condition=4, a=0, b=50)]},
    ]

    def troop(tid, name, members):
        return {"id": tid, "name": name,
                "members": [{"id": k, "monster_id": m, "x": x, "y": y}
                            for k, (m, x, y) in enumerate(members, start=1)]}
    guardian = troop(GUARDIAN, "岩の番人", [(3, 160, 92)])
    # At half strength the guardian shouts once.
    guardian["pages"] = [{"id": 1, "trigger": {"flags": 32, "enemy_index": 0, "enemy_hp_min": 0, "enemy_hp_max": 50},
                          "script_bytes": [line(10110, text="岩の番人「……まだ、倒れぬ！」"), {"code": 0}]}]
    db["mon_group"] = [
        troop(SLIMES, "スライム×2", [(1, 120, 100), (1, 200, 100)]),
        troop(BATS, "コウモリ×3", [(2, 90, 70), (2, 160, 86), (2, 230, 70)]),
        troop(MIXED, "スライムとコウモリ", [(1, 130, 104), (2, 210, 76)]),
        guardian,
    ]
    db["skill"] += [
        {"id": FIRE, "name": "ファイア", "description": "敵ひとりを炎で焼く", "message_1": "はファイアを唱えた！",
         "sp_cost": 4, "scope": 0,
         "animation_id": FLAME, "spirit_influence": 4, "base_effect": 18, "variance": 2, "affect_hp": 1,
         "usable_in_battle": 1},
        {"id": STAMP, "name": "地ならし", "description": "大地をゆらして全員を打つ", "message_1": "は大地を踏みならした！",
         "sp_cost": 5, "scope": 1,
         "animation_id": 0, "attack_influence": 8, "spirit_influence": 0, "base_effect": 6, "affect_hp": 1,
         "failure_message": 3},
    ]
    # Riko the archer keeps the party on its feet with a breeze that mends everyone a little.
    db["skill"].append(
        {"id": MENDING_WIND, "name": "いやしの風", "description": "味方全員のＨＰを少し回復する",
         "message_1": "はいやしの風を呼んだ！", "kind": 0, "sp_cost": 4, "scope": 4, "affect_hp": 1,
         "base_effect": 15, "spirit_influence": 2, "variance": 1, "animation_id": 1, "usable_in_battle": 1})
    hero = db["player"][0]
    hero["learning"] = [{"id": 1, "level": 1, "skill_id": FIRE}]
    db["player"][1]["learning"] = [{"id": 1, "level": 1, "skill_id": MENDING_WIND}]
    # Mina the healer brings the healing spell with her.
    db["player"][2]["learning"] = [{"id": 1, "level": 1, "skill_id": HEAL}]
    backdrops = {1: "Meadow", 2: "Meadow", 3: "Forest", 4: "Meadow"}
    for ground in db["ground"]:
        if ground["id"] in backdrops:
            ground["backdrop_name"] = backdrops[ground["id"]]
    # The test battle: the hero at level 6 on the meadow.
    db["system"]["battle_test_backdrop"] = "Meadow"
    db["system"]["battle_test_party"] = [{"id": 1, "actor_id": 1, "level": 6}]
    db["switch"] += [{"id": GUARDIAN_BEATEN, "name": "番人を倒した"}, {"id": LOST_TO_GUARDIAN, "name": "番人に負けた"}]


def battle_maptree(tree):
    """Random encounters on the field: slimes in the meadow, bats and both kinds near the forest."""
    for node in tree["maps"]:
        if node["id"] == FIELD:
            node["encounters"] = [{"id": 1, "troop_id": SLIMES}, {"id": 2, "troop_id": BATS},
                                  {"id": 3, "troop_id": MIXED}]
            node["encounter_steps"] = 30


def guardian(eid, x, y):
    """The guardian of the bridge: its battle's victory goes on with the story; the first
    defeat is a lesson (the hero wakes at full strength), a later one ends the game."""
    def fight(defeat_allowed):
        # He glows red and stamps: the ground shakes under the party before the battle.
        stamp = [line(11320, 10005, 31, 12, 8, 31, 6, 0),
                 line(11550, 100, 50, 50, text="Buzzer"),
                 line(11050, 8, 7, 10, 1),
                 line(10110, text="岩の番人は大地を踏みならした！")]
        script = [line(10110, text="岩の番人「この橋は通さぬ！」")] + stamp + [
                  line(10710, 0, GUARDIAN, 1, 0, 1 if defeat_allowed else 0, 0, text="Meadow"),
                  line(20710),
                  # Beaten, he flashes white before he crumbles.
                  line(11320, 10005, 31, 31, 31, 31, 8, 1, indent=1),
                  line(10110, text="番人は崩れ落ち、道が開けた。", indent=1),
                  line(10210, 0, GUARDIAN_BEATEN, GUARDIAN_BEATEN, 0, indent=1),
                  line(10, indent=1)]
        if defeat_allowed:
            script += [line(20712),
                       line(10490, 0, 0, indent=1),
                       line(10110, text="……気がつくと、橋のたもとに倒れていた。", indent=1),
                       line(20110, text="今度こそ負けられない。", indent=1),
                       line(10210, 0, LOST_TO_GUARDIAN, LOST_TO_GUARDIAN, 0, indent=1),
                       line(10, indent=1)]
        script.append(line(20713))
        return script
    look = {"sprite_name": "Monsters", "sprite_index": 0, "trigger": 0}
    return {"id": eid, "name": "岩の番人", "x": x, "y": y, "pages": [
        page(1, fight(True), **look),
        page(2, fight(False), LOST_TO_GUARDIAN, **look),
        page(3, [line(10110, text="崩れた岩が静かに横たわっている。")], GUARDIAN_BEATEN,
             sprite_name="People", sprite_index=4, trigger=0),
    ]}


# ---------------------------------------------------------------- the quiet forest and the spring

FOREST = 3
# Switches of the quest.
SPRING_RESTORED, IN_FOREST, FOREST_TREASURE = 25, 26, 27
SPRING_PICTURE, END_PICTURE = 2, 3     # picture numbers (1 is the opening's title card)
FOREST_TONE = (70, 88, 72, 70)         # dim green-grey under the leaves
NORMAL_TONE = (100, 100, 100, 100)
FOREST_DOOR = (14, 38)                 # where the party stands on entering the forest
SPRING_SPOT = (15, 7)                  # the spring's event, on the pool's south shore


def trail(m, points, letter="p"):
    """A path two tiles wide through `points` (the top-left tile of the brush), in straight legs."""
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            for y in range(min(y0, y1), max(y0, y1) + 1):
                m.fill(x, y, 2, 2, letter)


def forest():
    """Map 3: the quiet forest beyond the guarded bridge, a winding path from the entrance in the
    south to the clouded spring in its northern clearing."""
    m = MapGrid(30, 40, "T")
    # The spring's clearing, the pool and the shore the spring is spoken to from.
    for y in range(40):
        for x in range(30):
            if ((x - 15) / 9.0) ** 2 + ((y - 6) / 5.2) ** 2 < 1.0 + 0.15 * math.sin(x * 1.7 + y):
                m.t[y][x] = "."
            if ((x - 15) / 4.6) ** 2 + ((y - 5) / 2.3) ** 2 < 1.0:
                m.t[y][x] = "~"
    # The winding path, a side glade with a hollow stump, and the long grass along the way.
    way = [(14, 38), (14, 33), (6, 33), (6, 27), (20, 27), (20, 20), (9, 20), (9, 14), (14, 14), (14, 9)]
    trail(m, way)
    trail(m, [(21, 23), (24, 23)])
    for y in range(20, 25):
        for x in range(24, 29):
            if ((x - 26) / 2.3) ** 2 + ((y - 22) / 2.3) ** 2 < 1.0:
                m.t[y][x] = "."
    path = [(x, y) for y in range(40) for x in range(30) if m.t[y][x] == "p"]
    for x, y in path:
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            nx, ny = x + dx, y + dy
            if 1 <= nx < 29 and 1 <= ny < 39 and m.t[ny][nx] == "T" and hash01(nx, ny, 31) > 0.5:
                m.t[ny][nx] = "," if hash01(nx, ny, 32) > 0.4 else "."
    m.fill(16, 11, 2, 2, ".")          # room for the save stone beside the path
    m.fill(14, 39, 2, 1, "p")
    objects = {
        "l": [(13, 4), (18, 6)], "q": [(11, 5), (19, 4)],
        "R": [(8, 7), (22, 5)], "Y": [(9, 4), (21, 8)], "g": [(10, 9), (20, 3), (7, 28), (19, 21), (25, 24)],
        "M": [(27, 22), (8, 32), (17, 28)], "S": [(26, 21)], "o": [(16, 12)],
        "t": [(7, 6), (23, 7)], "P": [(11, 10), (19, 10)],
    }
    for ch, spots in objects.items():
        for x, y in spots:
            ground = m.t[y][x]
            if (ch in "lq") != (ground == "~") or ground in "Tp":
                continue  # not the ground it belongs on; leave it out
            m.put(x, y, ch)
    fade = [line(11520, 600), line(11410, 3)]
    events = [
        {"id": 1, "name": "森の出口", "x": 14, "y": 39, "pages": [
            page(1, fade + [line(10810, FIELD, 46, 8, 0)], trigger=1, layer=0)]},
        {"id": 2, "name": "森の出口", "x": 15, "y": 39, "pages": [
            page(1, fade + [line(10810, FIELD, 46, 9, 0)], trigger=1, layer=0)]},
        # Under the leaves the light is dim and no rain gets through; the entrance becomes a
        # place the teleport skill leads to.
        {"id": 3, "name": "森の空気", "x": 0, "y": 0, "pages": [
            page(1, [line(11030, *FOREST_TONE, 0, 0), line(11070, 0, 0), switch_on(IN_FOREST),
                     line(11810, 0, FOREST, FOREST_DOOR[0], FOREST_DOOR[1] - 1, 0, 0), line(12320)],
                 trigger=4, layer=0)]},
        {"id": 4, "name": "切り株の宝", "x": 26, "y": 21, "pages": [
            page(1, say("切り株のうろに、何か入っている……", "やくそうを２つ見つけた！") +
                 [line(10320, 0, 0, POTION, 0, 2), switch_on(FOREST_TREASURE)], trigger=0),
            page(2, say("古い切り株だ。"), FOREST_TREASURE, trigger=0)]},
        {"id": 5, "name": "記録の石", "x": 16, "y": 12, "pages": [
            page(1, say("ふしぎな光を帯びた記録の石だ。", "旅の記録をつけますか？") + choices(2, [
                (0, "はい", [line(11910)]),
                (1, "いいえ", []),
            ]), trigger=0)]},
        spring(6, *SPRING_SPOT),
    ]
    return m, events


def spring(eid, x, y):
    """The clouded spring: spoken to, it clears with sparkles, a flash and a picture of the spring
    in its light, and the party is carried home to the village for the epilogue."""
    def face_of(index):
        return line(10130, index, 0, 0, text="Heroes")
    clear_face = line(10130, 0, 0, 0, text="")

    def picture(transparency):
        return [SPRING_PICTURE, 0, 160, 96, 0, 100, transparency, 0, 100, 100, 100, 100, 0, 0]
    script = (say("泉の水は白くにごり、", "光をうしなっている……") + say("……泉の底で、何かがまたたいた。") +
              [face_of(0)] + say("\\C[4]\\N[1]\\C[0]：泉よ、光をとりもどしてくれ！") +
              [face_of(1)] + say("\\C[4]リコ\\C[0]：見て、水が……！") + [clear_face] +
              [line(11210, SPARKLE, 10005, 1, 0),
               line(11040, 31, 31, 26, 31, 10, 1),
               line(11110, *picture(100), text="Spring"),
               line(11120, *picture(0), 20, 0),
               line(11030, 112, 112, 106, 100, 20, 1),
               switch_on(SPRING_RESTORED)] +
              say("光の泉がよみがえった！") + say("澄んだ水が、森の木々を", "やさしく照らしている。") +
              [line(11120, *picture(100), 10, 1), line(11130, SPRING_PICTURE)] +
              say("あたたかな光が、", "\\N[1]たちを包みこんだ……") +
              # The light takes the party: it fades from sight, and the epilogue shows it again
              # on the village plaza.
              [line(11040, 31, 31, 28, 31, 6, 0), line(11310, 0), line(11410, 30),
               line(11520, 600), line(11410, 5),
               line(10810, VILLAGE, 15, 15, 0)])
    return {"id": eid, "name": "光の泉", "x": x, "y": y, "pages": [
        page(1, script, trigger=0),
        page(2, say("泉は澄んだ光をたたえている。"), SPRING_RESTORED, trigger=0)]}


def forest_way_in(m, events):
    """The field's north-east path runs on past the guardian to the forest's edge. Woods close the
    bridge's far side so that the only way on is the tile the guardian stands on; beaten, he leaves
    a heap of rubble the party can walk over."""
    m.fill(40, 0, 8, 8, "T")
    m.fill(40, 10, 8, 1, "T")
    m.t[9][40] = "T"
    m.fill(44, 8, 4, 2, "p")
    for y in range(0, 11):
        for x in range(40, 48):
            if m.t[y][x] == "T":
                m.o[y][x] = " "
    fade = [line(11520, 600), line(11410, 3)]
    events += [
        {"id": 23, "name": "森の入口", "x": 47, "y": 8, "pages": [
            page(1, fade + [line(10810, FOREST, FOREST_DOOR[0], FOREST_DOOR[1], 0)], trigger=1, layer=0)]},
        {"id": 24, "name": "森の入口", "x": 47, "y": 9, "pages": [
            page(1, fade + [line(10810, FOREST, FOREST_DOOR[0] + 1, FOREST_DOOR[1], 0)], trigger=1, layer=0)]},
        # Back from under the leaves: daylight again.
        {"id": 25, "name": "森を出た", "x": 0, "y": 0, "pages": [
            page(1, [line(11030, *NORMAL_TONE, 0, 0), switch_on(IN_FOREST, False), line(12320)], IN_FOREST,
                 trigger=4, layer=0)]},
    ]
    guard = next(e for e in events if e["id"] == 10)
    rubble = guard["pages"][2]
    rubble.update({"sprite_name": "", "sprite_index": 0, "layer": 0})
    rubble["script_bytes"] = say("崩れた岩のかけらが散らばっている。") + [{"code": 0}]


def epilogue(village_events):
    """Home again: the elder (and Mina, if she came along) thank the party, the fountain sparkles,
    the end picture fades in and the game returns to the title."""
    def hero_face(index):
        return line(10130, index, 0, 0, text="Heroes")
    clear_face = line(10130, 0, 0, 0, text="")

    def the_end(transparency):
        return [END_PICTURE, 0, 160, 120, 0, 100, transparency, 0, 100, 100, 100, 100, 0, 0]
    mina = [line(12010, 0, MINA_JOINED, 0, 0, 0)] + block(
        [hero_face(5)] + say("\\C[4]ミナ\\C[0]：噴水の水、こんなに澄んで……", "いっしょに旅ができて、よかった！"), 1) + [
        line(22010)] + block(
        [face(3)] + say("\\C[4]少女\\C[0]：噴水がきらきらしてる！", "おにいちゃんたち、ありがとう！"), 1) + [line(10)]
    # The party steps out of the spring's light on the plaza: shown again with a flash.
    script = ([line(11030, *NORMAL_TONE, 10, 0), line(11410, 20), line(11310, 1),
               line(11320, 10001, 31, 31, 28, 31, 8, 1), line(11510, 0, 90, 100, 50, text="Ending"),
               line(10860, 1, 0, 17, 15), line(11330, 1, 8, 0, 1, 15), line(11340)] +
              [face(0)] + say("\\C[4]長老\\C[0]：おお、\\N[1]どの！", "森の方が光ったと思ったら……",
                              "泉をよみがえらせてくれたのじゃな！") + [clear_face] +
              [line(11210, SPARKLE, 25, 0, 0), line(11040, 20, 28, 31, 20, 8, 1)] +
              say("噴水から、澄んだ水が", "いきおいよくわき上がった！") +
              [face(0)] + say("\\C[4]長老\\C[0]：村のみなにかわって礼を言うぞ。", "ほんとうに、ありがとう。") +
              mina +
              [hero_face(1)] + say("\\C[4]リコ\\C[0]：ねえ\\N[1]、次はどこへ行こうか？") +
              [hero_face(0)] + say("\\C[4]\\N[1]\\C[0]：……そうだな。", "まずは、ゆっくり休もう！") + [clear_face] +
              say("こうして、つむぎの村に", "ふたたび光の水がもどった。") +
              [line(11110, *the_end(100), text="TheEnd"), line(11120, *the_end(0), 30, 1),
               line(11410, 50), line(11520, 2000), line(11410, 20), line(12510)])
    village_events += [
        {"id": 28, "name": "森から帰った", "x": 0, "y": 0, "pages": [
            page(1, [line(11030, *NORMAL_TONE, 0, 0), switch_on(IN_FOREST, False), line(12320)], IN_FOREST,
                 trigger=4, layer=0)]},
        {"id": 29, "name": "おわりに", "x": 17, "y": 2, "pages": [
            page(1, script, SPRING_RESTORED, trigger=3, layer=0)]},
    ]


def quest_database(db):
    """The quest's switches, the forest's teleport place beside the others, and a sky that keeps
    the forest's dim light while the party is under the leaves."""
    db["switch"] += [{"id": SPRING_RESTORED, "name": "泉がよみがえった"}, {"id": IN_FOREST, "name": "森の中"},
                     {"id": FOREST_TREASURE, "name": "切り株の宝"}]
    sky = next(c for c in db["common_event"] if c["id"] == 3)
    body = sky["script_bytes"][:-1]
    sky["script_bytes"] = [line(12010, 0, IN_FOREST, 1, 0, 0)] + block(body, 1) + [line(22010)] + block([], 1) + [
        line(10), {"code": 0}]


def forest_maptree(tree):
    """The forest hangs under the field; its battles are fought on the forest backdrop whatever
    the ground, and bats come more often there than on the field."""
    for node in tree["maps"]:
        if node["id"] == FIELD:
            node["backdrop_setting"] = 1   # the ground decides; the forest's own backdrop ends at its edge
    tree["maps"].append({"id": FOREST, "name": "しずかの森", "parent_id": FIELD, "kind": 1, "music_setting": 2,
                         "music": {"name": "Forest", "volume": 90}, "backdrop_setting": 2, "backdrop_name": "Forest",
                         "encounters": [{"id": 1, "troop_id": BATS}, {"id": 2, "troop_id": MIXED}],
                         "encounter_steps": 25})
    tree["order"].append(FOREST)


def main():
    chipset.build()
    db = database()
    battle_database(db)
    v, ve = village()
    ve.append(storyteller())
    f, fe = field()
    screen_effects(db, ve, fe)
    quest_database(db)
    write("database.json", db)
    tree = maptree()
    battle_maptree(tree)
    forest_maptree(tree)
    write("maptree.json", tree)
    ve = ve + saving_and_shops()
    fe = fe + dark_forest()
    fe.append(guardian(10, 41, 8))
    forest_way_in(f, fe)
    epilogue(ve)
    w, we = forest()
    write("map0001.json", map_json(f, fe))
    write("map0002.json", map_json(v, ve))
    write("map0003.json", map_json(w, we))
    check_unique(db, {FIELD: fe, VILLAGE: ve, FOREST: we})
    return {FIELD: f, VILLAGE: v, FOREST: w}


def check_unique(db, events_of_map):
    """Every list's IDs and every map's event IDs and places are its own: parts of the demo
    written apart must not take each other's numbers."""
    for key, value in db.items():
        if isinstance(value, list) and value and isinstance(value[0], dict) and "id" in value[0]:
            ids = [entry["id"] for entry in value]
            assert len(ids) == len(set(ids)), f"database {key}: an ID is used twice: {sorted(ids)}"
    for map_id, events in events_of_map.items():
        ids = [e["id"] for e in events]
        assert len(ids) == len(set(ids)), f"map {map_id}: an event ID is used twice: {sorted(ids)}"
        places = [(e["x"], e["y"]) for e in events if e["x"] or e["y"]]
        assert len(places) == len(set(places)), f"map {map_id}: two events share a place"
    switches = [s["id"] for s in db["switch"]]
    assert len(switches) == len(set(switches)), f"a switch is named twice: {sorted(switches)}"


if __name__ == "__main__":
    main()
