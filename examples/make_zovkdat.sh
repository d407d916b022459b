#!/bin/sh
# Makes the example designs file zovkdat with the program itself: four headless sessions in an empty
# directory, each taking a design through the design dialogue, saving it at the end of the data file
# and drawing a few oval diagrams of it. Every session must end normally without an angle warning.
#
#   examples/make_zovkdat.sh ZOVKCAL DIR      (DIR is emptied; DIR/zovkdat is the result)
#
# The keys are those a person types (printf formats): the preface key, the choice of design, then
# the fields of the dialogue in the order it offers them, RETURN keeping a value and 0 asking for it
# to be computed.
set -eu
zovkcal=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"

# session NAME KEYS: one headless run with those keys; fails unless it ends with status 0, the
# dialogue gave no warning and the design was added to the file.
designs() { "$zovkcal" designs --file zovkdat --format csv 2>/dev/null | tail -n +2 | wc -l; }
session() {
    name=$1
    before=$(designs)
    # shellcheck disable=SC2059
    if ! printf "$2" | "$zovkcal" --headless --transcript "$name.txt" --screenshot "$name.png" >"$name.out" 2>"$name.err"; then
        echo "make_zovkdat: the session for $name did not end normally:" >&2
        cat "$name.err" >&2
        exit 1
    fi
    if grep -E 'exceed|must |cannot|too short' "$name.txt" >&2; then
        echo "make_zovkdat: the dialogue warned about $name" >&2
        exit 1
    fi
    if [ "$(designs)" -ne $((before + 1)) ]; then
        echo "make_zovkdat: the session for $name did not save its design" >&2
        exit 1
    fi
}

# The built-in design as it is (no data file yet: a key after "default values will be used"): every
# field kept, the 75 % cut-off angle acknowledged as estimated and, after the last field, as the
# cut-off solve finds it (a key after each), saved under its own title.
session default '  Y\r\r\r\r\r\r\r\r\r\r\r\r\r \r\r NY\rO15\r3\r-10\r99\r '

# A 5-inch gauge 0-6-0 tank engine, inches: 2 1/4 in stroke, 6 1/2 in connecting rod. The lap is
# computed for 1/8 in port opening and 1/64 in lead at 75 % cut-off; the anchor radius af, the
# slide-centre height at, the anchor link, the lever and the slide radius are computed too.
session five_inch ' Y\r1.125\r6.5\r3.25\r0\r0.125\r0.015625\r\r0.125\r1.75\r0.5625\r0\r0\r 5.5\r0\r NY5in_gauge_0_6_0T\rO15\r0\r-15\r99\r '

# A large main-line 0-8-0, inches: 24 in stroke, 6 ft 6 in connecting rod, a long-lap valve computed
# for 1 3/8 in port opening and 3/16 in lead; af, at, the lever and the slide radius computed.
session main_line ' 1\rLY\r12\r78\r39\r0\r1.375\r0.1875\r\r1.5\r20\r6\r0\r0\r 66\r0\r NYMain_line_0_8_0\rO17\r0\r-17\r99\r '

# A 600 mm gauge engine with a straight slide, millimetres: 300 mm stroke. The first pass (curved)
# takes the valve rod and computes the slide radius, which the dialogue offers only for a curved
# slide; the second pass makes the slide straight and keeps the rest, the radius with it, so that
# --set slide=-1 shows the same gear with the curved slide the program computes.
session straight ' 1\rLY\r150\r900\r500\r0\r18\r3\r\r22\r250\r75\r0\r0\r 1200\r0\r Y1\r\r\r\r\r\r\r\r\r\r\r\r\r  NYStraight_600mm\rO15\r0\r-15\r99\r '
