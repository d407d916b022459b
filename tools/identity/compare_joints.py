#!/usr/bin/env python3
"""Compares the joints two builds of the solver wrote (solver_dump's binary file): every value must
agree to the given relative tolerance, NaN (a position not reached) with NaN.

Usage: compare_joints.py BEFORE.bin AFTER.bin [TOLERANCE]
Two measures of a difference are given. Relative to the value itself, |a - b| / max(|a|, |b|): a
coordinate near 0 (a joint crossing the line of stroke) makes this large for a difference of a
rounding step. Relative to the design's size, |a - b| / S with S the largest magnitude of all that
design's values: the gear frame's origin is a matter of choice, the size of the gear is not. The
tolerance applies to the second; exit status 1 when any value is beyond it.
"""
import math
import sys
from array import array

# solver_dump's layout: per design the dead-centre pair (3 values), five slide angles of 361
# positions of 14 values and the largest die displacement, then the anchor-link search (2 x 5).
# The search's results are reported apart: a secant search ends where its last step fell short of
# the accuracy asked, so a rounding step in a trial's residual may move its root by more.
ANCHOR_VALUES = 10
DESIGN_VALUES = 3 + 5 * (361 * 14 + 1) + ANCHOR_VALUES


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
    differ = beyond = compared = beyond_itself = 0
    worst = worst_sized = worst_anchor = 0.0
    worst_at = worst_sized_at = worst_anchor_at = None
    for start in range(0, len(before), DESIGN_VALUES):
        a_values = before[start:start + DESIGN_VALUES]
        b_values = after[start:start + DESIGN_VALUES]
        size = max([abs(v) for v in a_values if math.isfinite(v)] + [1e-300])
        for i, (a, b) in enumerate(zip(a_values, b_values), start):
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
            if i - start >= DESIGN_VALUES - ANCHOR_VALUES:
                if relative > worst_anchor:
                    worst_anchor, worst_anchor_at = relative, (i, a, b)
                continue
            sized = abs(a - b) / size
            if relative > worst:
                worst, worst_at = relative, (i, a, b)
            if sized > worst_sized:
                worst_sized, worst_sized_at = sized, (i, a, b)
            if relative > tolerance:
                beyond_itself += 1
            if sized > tolerance:
                beyond += 1
    print("%d values compared (joints, dead centres, largest die displacements, anchor-link results), "
          "%d differ" % (compared, differ))
    print("relative to the value: largest %.3g%s, %d beyond %g"
          % (worst, " (value %d: %r and %r)" % worst_at if worst_at else "", beyond_itself, tolerance))
    print("relative to the design's size: largest %.3g%s, %d beyond %g"
          % (worst_sized, " (value %d: %r and %r)" % worst_sized_at if worst_sized_at else "", beyond,
             tolerance))
    print("anchor-link search results: largest relative difference %.3g%s"
          % (worst_anchor, " (value %d: %r and %r)" % worst_anchor_at if worst_anchor_at else ""))
    return 1 if beyond else 0


if __name__ == "__main__":
    sys.exit(main())
