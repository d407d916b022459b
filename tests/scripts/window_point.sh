#!/bin/sh
# A decimal typed with a leading point in the real window, as a model engineer writes it: past the
# preface and the missing data file, Y to "Any changes?", RETURN for every field but the lap, typed
# as .125, a key after the slide angle for 75 % cut-off and one after the angles the cut-off solve
# finds, and the window, waiting at "Any more changes?", must show exactly the screen of the
# headless run of the same keys: the lap of 0.125 in the table, where the point alone would once
# have given 125.
#
#   window_point.sh ZOVKCAL WORKDIR
here=$(dirname "$0")
ZOVK_TEXT_KEYS='  ' \
ZOVK_GRAPHICS_KEYS='type:Y key:Return key:Return key:Return key:Return type:.125 key:Return key:Return key:Return key:Return key:Return key:Return key:Return key:Return key:Return key:space key:Return key:Return key:space' \
ZOVK_FINAL_KEY='type:N' \
ZOVK_EXPECT_TEXT='50 390 1 aq=  12.000  at=  12.688  jt=  21.750  lap=   0.125' \
    exec sh "$here/window_xvfb.sh" "$@"
