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

# level: (columns, exit row, small tables, medium tables, held table, held over)
LEVELS = {
    "Taberna_LVL1": (10, 4, ["gp_3_1", "gp_6_1"], ["gp_8_3"]),
    "Feria_LVL1": (11, 4, ["gp_3_1", "gp_5_1", "gp_7_1"], ["gp_9_3"]),
    "Castillo_LVL1": (14, 3, ["gp_4_1", "gp_7_1", "gp_10_1"], ["gp_12_2"]),
}


def shots(out, level, phase):
    for suffix, size in SIZES:
        out.append(f"screenshot {level}-{phase}{suffix}.png{size}")


def script(level, cols, exit_row, small, medium):
    out = [f"# {level} at its four phases; written by make-scripts.py.",
           "load flow_persistent", f"load {level}", "frames 1", "click OnPlayStLevel"]
    tables = [(f"MesaT1_{i + 1}", p) for i, p in enumerate(small)] + \
             [(f"MesaT2_{i + 1}", p) for i, p in enumerate(medium)]
    for name, p in tables[:-1]:
        out.append(f"drag name:{name} to name:{p}")
    # The last table held over its point, the indicators showing.
    name, p = tables[-1]
    out += [f"press name:{name}", "frames 1", f"move name:{p} frames 12", "frames 3"]
    shots(out, level, "placement")
    out += ["release", "frames 20", "click OnRouteButton", "seconds 3.5", "click OnClickHink",
            "press name:gP_1", "frames 1"]
    for c in range(2, cols):
        out.append(f"move name:gp_{c}_0 frames 5")
    for r in range(1, exit_row + 1):
        out.append(f"move name:gp_{cols - 1}_{r} frames 5")
    out += ["move name:gP_PuertaSalida frames 10", "release", "seconds 1"]
    shots(out, level, "route")
    out += ["click OnPlayButton", "seconds 2.2"]
    shots(out, level, "play")
    # The results once every helmet has landed.
    out += ["until active name:desempeño_PopUp == true within 40", "seconds 1.5"]
    shots(out, level, "results")
    return "\n".join(out) + "\n"


here = pathlib.Path(__file__).parent
for level, args in LEVELS.items():
    (here / f"{level}.gfs").write_text(script(level, *args))
