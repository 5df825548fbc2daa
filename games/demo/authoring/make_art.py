"""Writes every picture text of the demo: python3 make_art.py [NAME...]"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(HERE, "..", "art")
sys.path.insert(0, HERE)

import chipset  # noqa: E402

PICTURES = {
    "ChipSet/Village": lambda: chipset.build(),
}

try:
    import characters  # noqa: E402
    PICTURES.update(characters.PICTURES)
except ImportError:
    pass
try:
    import faces  # noqa: E402
    PICTURES.update(faces.PICTURES)
except ImportError:
    pass
try:
    import battlers  # noqa: E402
    PICTURES.update(battlers.PICTURES)
except ImportError:
    pass
try:
    import screens  # noqa: E402
    PICTURES.update(screens.PICTURES)
except ImportError:
    pass
try:
    import effects_art  # noqa: E402
    PICTURES.update(effects_art.PICTURES)
except ImportError:
    pass

try:
    import story_art  # noqa: E402
    PICTURES.update(story_art.PICTURES)
except ImportError:
    pass


def main(names):
    for name, make in PICTURES.items():
        if names and name not in names:
            continue
        canvas = make()
        path = os.path.join(HERE, "..", "..", name + ".txt") if name.startswith("logos/") else os.path.join(ART, name + ".txt")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(canvas.to_pixtext("Storyloom demo: " + name))
        print(path, len(canvas.colours()), "colours")


if __name__ == "__main__":
    main(sys.argv[1:])
