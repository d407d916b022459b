#!/usr/bin/env python3
"""Designs for comparing two builds of the solver: the designs of the test fixtures, random
variations of the default design, designs whose circle meetings meet nested circles and designs that
fail. Writes one design a line: title, slide kind, the 15 dimensions in data-file order ("%f", as the
data file holds them), then five slide angles.

Usage: designs.py COUNT SEED > designs.txt
"""
import random
import sys

FIELDS = ["ab", "cb", "fg", "af", "lap", "pw", "aq", "pn", "at", "dg", "gh", "mh", "mn", "rs", "cd"]
DEFAULT = dict(slide=-1, ab=8, cb=43, fg=21.9375, af=5.5, lap=0.5, pw=0.875, aq=12, pn=40, at=12.6875,
               dg=3.75, gh=16.4375, mh=1.8125, mn=0, rs=40, cd=21.25)

# The designs the tests use: the default, its variants and the failing ones.
# Titles are one word of at most 19 characters, as the data file keeps them.
WORKING = [
    ("default", {}),
    ("offset_straightish", dict(mn=0.75, rs=2000)),
    ("straight_slide", dict(slide=1)),
    ("spindle_ends", dict(cd=20.1, pn=41.1, mn=1.1, lap=0.7, pw=0.7)),
    ("anchor_link_long", dict(fg=26)),
]
FAILING = [
    ("negative_radius", dict(rs=-40)),
    ("tiny_crank", dict(ab=0.28)),
    ("fg_short_at_dc", dict(fg=20)),
    ("crank_over_rod", dict(cb=7)),
    ("rod_of_no_length", dict(cb=0)),
    ("dg_of_no_length", dict(dg=0, fg=30)),
    ("d_f_at_one_place", dict(af=29.75)),
    ("lever_of_no_length", dict(gh=0)),
    ("valve_rod_short", dict(pn=1)),
    ("die_cannot_reach", dict(gh=5, rs=10)),
    ("nested_at_dc", dict(fg=30)),
]

ANGLE_SETS = [[25, 0, -10, 5, 7], [-25, -10, 0, 10, 25], [20, 3.1, -20, 12.5, -3.3]]


def line(title, design, angles):
    values = " ".join("%f" % design[f] for f in FIELDS)
    return "%s %d %s %s" % (title, design["slide"], values, " ".join("%g" % a for a in angles))


def random_angles(rng):
    if rng.random() < 0.4:
        return rng.choice(ANGLE_SETS)
    return [round(rng.uniform(-30, 30), rng.choice([0, 1, 2, 4])) for _ in range(5)]


def varied(rng, spread):
    design = dict(DEFAULT)
    for f in FIELDS:
        if f == "mn":
            design[f] = rng.choice([0, 0, 0, rng.uniform(-1.5, 1.5)])
        elif f == "fg":
            # The default's anchor link is close to too short at dead centre: shorten it less.
            design[f] = DEFAULT[f] * rng.uniform(1 - spread / 4, 1 + spread)
        else:
            design[f] = DEFAULT[f] * rng.uniform(1 - spread, 1 + spread)
    if rng.random() < 0.15:
        design["slide"] = 1
    if rng.random() < 0.1:
        design["rs"] = rng.uniform(200, 3000)
    return design


def main():
    count, seed = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    lines = []
    for title, change in WORKING:
        for angles in ANGLE_SETS:
            lines.append(line(title, dict(DEFAULT, **change), angles))
    for title, change in FAILING:
        lines.append(line(title, dict(DEFAULT, **change), ANGLE_SETS[0]))
    kinds = [
        # Small variations of every dimension: designs in the working range.
        ("near", 0.08, 0.5),
        # Larger ones: many fail somewhere in the revolution.
        ("wide", 0.25, 0.15),
        # The anchor link longer than d to f plus dg over part of the revolution: g's meeting
        # takes the nested-circle rule there.
        ("nested_g", None, 0.15),
        # A slide arc inside the circle of the lever (or the other way round): h's meeting nested.
        ("nested_h", None, 0.1),
        # Values picked to fail: rod, valve rod, lever and links too short.
        ("failing", None, 0.07),
    ]
    weights = [k[2] for k in kinds]
    n = 0
    while len(lines) < count:
        kind, spread, _ = rng.choices(kinds, weights)[0]
        n += 1
        if spread is not None:
            design = varied(rng, spread)
        else:
            design = varied(rng, 0.05)
            if kind == "nested_g":
                design["fg"] = rng.uniform(23.2, 29.5)
            elif kind == "nested_h":
                if rng.random() < 0.5:
                    design["rs"] = rng.uniform(4, 11)
                else:
                    design["gh"] = rng.uniform(1.5, 5)
            else:
                field, low, high = rng.choice([("cb", 5, 9), ("pn", 0.5, 3), ("fg", 15, 21),
                                               ("gh", 3, 8), ("dg", 0.5, 2.5), ("rs", 1, 4)])
                design[field] = rng.uniform(low, high)
        lines.append(line("%s_%d" % (kind, n), design, random_angles(rng)))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
