#!/usr/bin/env python3
"""Compares the joints two builds of the solver wrote (solver_dump's binary file): every value must
agree to the given relative tolerance, NaN (a position not reached) with NaN.

Usage: compare_joints.py BEFORE.bin AFTER.bin [TOLERANCE]
Prints the largest relative difference, |a - b| / max(|a|, |b|), the number of values that differ at
all and those beyond the tolerance; exit status 1 when any value is beyond it.
"""
import math
import sys
from array import array


def load(path):
    values = array("d")
    with open(path, "rb") as f:
        values.frombytes(f.read())
    return values


def main():
    before, after = load(sys.argv[1]), load(sys.argv[2])
    tolerance = float(sys.argv[3]) if len(sys.argv) > 3 else 1e-12
    if len(before) != len(after):
        print("different lengths: %d and %d values" % (len(before), len(after)))
        return 1
    differ = beyond = compared = 0
    worst = 0.0
    worst_at = None
    for i, (a, b) in enumerate(zip(before, after)):
        if math.isnan(a) or math.isnan(b):
            if math.isnan(a) != math.isnan(b):
                beyond += 1
                print("value %d: %r and %r" % (i, a, b))
            continue
        compared += 1
        if a == b:
            continue
        differ += 1
        relative = abs(a - b) / max(abs(a), abs(b))
        if relative > worst:
            worst, worst_at = relative, (i, a, b)
        if relative > tolerance:
            beyond += 1
    print("%d values compared, %d differ, largest relative difference %.3g%s, %d beyond %g"
          % (compared, differ, worst, " (value %d: %r and %r)" % worst_at if worst_at else "", beyond,
             tolerance))
    return 1 if beyond else 0


if __name__ == "__main__":
    sys.exit(main())
