#!/bin/sh
# The typical comparison of oval diagrams in the real window: past the preface and the missing data
# file, N to "Any changes?", O, the slide angles 25, 0 and -10, and 99; the window, waiting at
# "any key to quit", must show exactly the screen of the headless run of the same keys.
#
#   window_oval.sh ZOVKCAL WORKDIR
here=$(dirname "$0")
ZOVK_TEXT_KEYS='  ' \
ZOVK_GRAPHICS_KEYS='type:N type:O type:25 key:Return type:0 key:Return type:-10 key:Return type:99 key:Return' \
ZOVK_FINAL_KEY='type:q' \
    exec sh "$here/window_xvfb.sh" "$@"
