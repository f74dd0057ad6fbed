#!/usr/bin/env python3
"""Writes the look-and-feel picture scripts, docs/look/LEVEL.gfs: each plays a
level as a player would and draws it at the placement (a table held over the
floor), route, play and results phases, at 1280 x 720 and at a phone's size
(844 x 390). Run from the folder the pictures go to:

  cd docs/look/after && for s in ../*.gfs; do
    ../../../build/src/app/goblin-floor --headless --scenes-dir ../../../tests/fixtures/scenes --script $s; done
"""
import pathlib

SIZES = [("", ""), ("-phone", " 844 390")]

# Each level is played as its solution plays it (tests/solutions/LEVEL.gfs),
# with its last table held over its point for the placement picture.
LEVELS = ["Taberna_LVL1", "Feria_LVL1", "Castillo_LVL1"]
SOLUTIONS = pathlib.Path(__file__).resolve().parent.parent.parent / "tests" / "solutions"


def shots(out, level, phase):
    for suffix, size in SIZES:
        out.append(f"screenshot {level}-{phase}{suffix}.png{size}")


def script(level):
    lines = [l for l in (SOLUTIONS / f"{level}.gfs").read_text().splitlines() if l and not l.startswith("#")]
    # A medium table, if any, is the one held.
    drags = sorted((l for l in lines if l.startswith("drag ")), key=lambda l: "MesaT2" in l)
    route = lines[lines.index("click OnRouteButton"):lines.index("click OnPlayButton")]
    out = [f"# {level} at its four phases; written by make-scripts.py.",
           "load flow_persistent", f"load {level}", "frames 1", "click OnPlayStLevel"]
    out += drags[:-1]
    # The last table held over its point, the indicators showing.
    _, name, _, p = drags[-1].split()
    out += [f"press {name}", "frames 1", f"move {p} frames 12", "frames 3"]
    shots(out, level, "placement")
    out += ["release", "frames 20"] + route
    shots(out, level, "route")
    out += ["click OnPlayButton", "seconds 2.2"]
    shots(out, level, "play")
    # The results once every helmet has landed.
    out += ["until active name:desempeño_PopUp == true within 40", "seconds 1.5"]
    shots(out, level, "results")
    return "\n".join(out) + "\n"


here = pathlib.Path(__file__).parent
for level in LEVELS:
    (here / f"{level}.gfs").write_text(script(level))
