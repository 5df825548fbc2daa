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
CLOCK, GUESS, KEY = 1, 2, 3
DAY_LENGTH, NIGHT_FROM = 3600, 2400   # frames: one minute a day, its last third night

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
                             "ゆっくりしていきなされ。") + [
                switch_on(TALKED_TO_ELDER), line(11830, VILLAGE, 15, 20, 0, 0), line(11810, 0, FIELD, 23, 22, 0, 0)],
             None, {}),
            ([face(0)] + say("\\C[4]長老\\C[0]：門番にはもう話しておいたぞ。", "野原へ出てみるがよい。"),
             TALKED_TO_ELDER, {}),
        ]),
        # The innkeeper's daughter runs the inn: a night costs 20G.
        villager(2, "宿屋の娘", 1, 6, 8, [face(1)] + say("\\C[4]宿屋の娘\\C[0]：ようこそ、", "旅の宿『つむぎ亭』へ！") +
                 [line(10730, 0, 20), line(20730)] + block(say("ごゆっくりお休みください。"), 1) +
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
                 say("\\C[4]少女\\C[0]：\\>噴水の水はね、", "\\>湖から引いているのよ。\\<", "\\|それでね……\\.\\.\\.",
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
            ([face(6)] + say("\\C[4]門番\\C[0]：長老さまから聞いたよ。", "気をつけて行ってきな！") + [
                line(11330, 10005, 8, 0, 1, 3, 13), line(11340), switch_on(GUARD_STEPPED_ASIDE)],
             TALKED_TO_ELDER, {"direction": 2}),
            ([face(6)] + say("\\C[4]門番\\C[0]：門は開いているよ。"), GUARD_STEPPED_ASIDE, {"direction": 1}),
        ]),
        # The merchant shows the party's gold beside his words.
        villager(8, "商人", 7, 17, 8, [face(7, 1)] +
                 say("\\$\\C[4]商人\\C[0]：いらっしゃい！ お財布はこちら。", "……と言いたいが、", "品物はまだ届いていないんだ。")),
        doorway(9, "村の出口", 15, 23, FIELD, 23, 21, 2),
        doorway(10, "村の出口", 16, 23, FIELD, 24, 21, 2),
        # A walker who keeps to her own round along the plaza's west edge.
        {"id": 11, "name": "散歩する人", "x": 12, "y": 10, "pages": [
            page(1, say("毎日この道を歩くのが日課なの。"), sprite_name="Hero", sprite_index=3, trigger=0,
                 move_type=6, move_frequency=3,
                 route=route(2, 2, 2, 2, 13, 23, 0, 0, 0, 0, 15, 23))]},
        # The opening runs once by itself when the village is first seen.
        {"id": 12, "name": "はじまり", "x": 15, "y": 2, "pages": [
            page(1, say("ここは山あいの小さな村、つむぎの村。") + [switch_on(OPENING_SEEN)], trigger=3, layer=0),
            page(2, [], OPENING_SEEN, trigger=0, layer=0)]},
        # Something glitters among the flowers: decide on the spot for a little gold, once.
        {"id": 13, "name": "花の中の宝", "x": 8, "y": 9, "pages": [
            page(1, say("花の間で何かが光っている……", "50Gを拾った！") +
                 [line(10310, 0, 0, 50), switch_on(FLOWER_TREASURE)], trigger=0, layer=0),
            page(2, [], FLOWER_TREASURE, trigger=0, layer=0)]},
        # The night watchman walks the plaza only while the day clock says it is night.
        {"id": 14, "name": "夜回り", "x": 18, "y": 13, "pages": [
            page(1, say("夜は冷えるねえ。火の用心！"), NIGHT, sprite_name="People", sprite_index=2, trigger=0,
                 move_type=1)]},
    ]
    return m, events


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
    events = [
        doorway(1, "村の入口", 23, 20, VILLAGE, 15, 22, 0),
        doorway(2, "村の入口", 24, 20, VILLAGE, 16, 22, 0),
        person(3, "旅人", "Hero", 1, 29, 21, ["この湖はいつ見てもきれいだね。", "北の橋を渡ると、森の向こうへ行けるよ。"], move=1),
        person(4, "きこり", "People", 4, 13, 14, ["森の木は切りすぎないようにしているんだ。"]),
    ]
    return m, events


def map_json(grid, events, chipset_id=1):
    return {"format": "LcfMapUnit", "chip_set_id": chipset_id, "width": grid.w, "height": grid.h,
            "lower_layer": grid.lower(), "upper_layer": grid.upper(), "events": events}


# ---------------------------------------------------------------- database

VOCABULARY = {
    "enemy_appears": "が現れた！", "first_strike": "先手を取った！", "escape_succeeded": "うまく逃げきった！",
    "escape_failed": "逃げられなかった！", "victory": "の勝利！", "defeat": "は力尽きた……",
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
        "player": [{"id": 1, "name": "ソラ", "title": "見習い剣士", "sprite_name": "Hero", "sprite_index": 0,
                    "initial_level": 1, "max_level": 50}],
        "ground": [
            {"id": 1, "name": "草原"}, {"id": 2, "name": "草むら", "depth": 1},
            {"id": 3, "name": "森"}, {"id": 4, "name": "砂浜"}, {"id": 5, "name": "浅瀬"},
            {"id": 6, "name": "深い水"}, {"id": 7, "name": "石畳"}, {"id": 8, "name": "床"},
        ],
        "chip_set": [{"id": 1, "name": "村と野原", "picture_name": "Village", "terrain": lower_terrain,
                      "lower": lower_pass, "upper": upper_pass,
                      "water_frames_3": 0, "fast_animation": 0}],
        "vocabulary": VOCABULARY,
        "system": {
            "title_name": "Title", "game_over_name": "GameOver", "system_graphic": "System", "party_block": [1],
            "music_1": {"name": "Title", "volume": 90},
            "music_8": {"name": "(OFF)"},
            "sound_1": sound("Cursor", 80), "sound_2": sound("Decision", 80),
            "sound_3": sound("Cancel", 80), "sound_4": sound("Buzzer", 80),
        },
        "switch": [{"id": TALKED_TO_ELDER, "name": "長老と話した"}, {"id": OPENING_SEEN, "name": "はじまりを見た"},
                   {"id": FLOWER_TREASURE, "name": "花の中の宝"}, {"id": NIGHT, "name": "夜"},
                   {"id": GUARD_STEPPED_ASIDE, "name": "門番がよけた"}],
        "variable": [{"id": CLOCK, "name": "時の流れ"}, {"id": GUESS, "name": "おばあさんの数"},
                     {"id": KEY, "name": "カブ抜きのキー"}],
        "common_event": [{"id": 1, "name": "一日の流れ", "trigger": 4, "switch_flag": 1, "switch_id": OPENING_SEEN,
                          "script_bytes": day_clock()}],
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
        "start": {"party_start_map_id": VILLAGE, "party_start_x": 15, "party_start_y": 15},
    }


def write(name, doc):
    path = os.path.join(DATA, name)
    os.makedirs(DATA, exist_ok=True)
    text = json.dumps(doc, ensure_ascii=False, indent=1)
    # Arrays of numbers (map rows, tables) stay on one line each.
    text = re.sub(r"\[([\d\s,\-]+)\]", lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(",")) + "]", text)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text + "\n")
    print(path)


def main():
    chipset.build()
    write("database.json", database())
    write("maptree.json", maptree())
    v, ve = village()
    ve.append(storyteller())
    f, fe = field()
    write("map0001.json", map_json(f, fe))
    write("map0002.json", map_json(v, ve))
    return {FIELD: f, VILLAGE: v}


if __name__ == "__main__":
    main()
