#!/bin/sh
# The example designs file: the program itself still makes examples/zovkdat as it is committed
# (examples/make_zovkdat.sh), and every design in it passes the dialogue's three angle checks and
# closes at every slide angle from -30 to 30 degrees by 1.
#
#   examples.sh ZOVKCAL WORKDIR
set -u

zovkcal=$1
work=$2
examples=$(cd "$(dirname "$0")/../../examples" && pwd)

fail() {
    echo "examples: FAILED: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work" || fail "cannot make $work"

sh "$examples/make_zovkdat.sh" "$zovkcal" "$work/made" || fail "examples/make_zovkdat.sh failed"
cmp -s "$work/made/zovkdat" "$examples/zovkdat" ||
    fail "examples/zovkdat is not what the program makes of its sessions now; diff $work/made/zovkdat" \
         "examples/zovkdat, and if the change is meant, copy the new file over it"

count=$("$zovkcal" designs --file "$examples/zovkdat" --format csv | tail -n +2 | wc -l)
[ "$count" -ge 4 ] || fail "examples/zovkdat lists $count designs, not at least 4"

n=1
while [ "$n" -le "$count" ]; do
    "$zovkcal" design --file "$examples/zovkdat" --design "$n" --format csv >"$work/design$n.csv" ||
        fail "design $n: zovkcal design failed"
    checks=$(grep -cE '^(dg swing|lever swing|slide angle for 75% cut-off),.*,pass$' "$work/design$n.csv")
    [ "$checks" -eq 3 ] || fail "design $n passes $checks of the three angle checks: $(tail -n 3 "$work/design$n.csv")"

    "$zovkcal" events --file "$examples/zovkdat" --design "$n" --range -30:30:1 --format csv >"$work/events$n.csv" ||
        fail "design $n: the gear does not close at every slide angle from -30 to 30: $(grep -v ',$' "$work/events$n.csv" | tail -n +2 | head -n 3)"
    rows=$(tail -n +2 "$work/events$n.csv" | grep -cE ',(beyond full gear)?$')
    [ "$rows" -eq 61 ] || fail "design $n: $rows of the 61 slide angles from -30 to 30 close"
    n=$((n + 1))
done
echo "examples: $count designs made by the program, each passing its angle checks and closing from -30 to 30 degrees"
