#!/bin/sh
# Curved designs give the events CSV they gave before ports that never open lost their figures and
# the mid-gear row was told apart (tests/data/events_reference): every column the reference has,
# row for row, holds the same text, except the differences those changes make, each listed with
# its reason: an end whose port never opens (its port figure at most 0) has no cut-off, release or
# compression and says so in the note; a negative zero reads as zero; a slide angle that printed
# like another one has the decimals that tell it apart; the default list holds 0 only once; the
# default list runs from full backward to full forward gear, with both full-gear angles, in place
# of -25 to 25; the failures are in plain words; a row beyond full gear says so in its note; a
# gear that cannot be assembled (two links whose circles lie one inside the other, or a joint that
# changes its assembly from one crank degree to the next) fails with that reason, at the first
# crank angle it meets, and has no figures; an event that comes only past a dead centre (the port
# admitting through it, the exhaust opening after it or staying open through the next) has no
# figure, nor have the events read after it, and the note says so.
# Columns added since are not compared.
#
#   events_reference.sh ZOVKCAL WORKDIR
set -eu
zovkcal=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
reference="$here/../data/events_reference"
examples="$here/../../examples/zovkdat"
designs="$here/../data/analysis_designs"
rm -rf "$work"
mkdir -p "$work"
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
command -v python3 >/dev/null || { echo "python3 is missing (scripts/setup.sh test installs it)"; exit 1; }

grep -v '^#' "$reference/cases" | while read -r name args; do
    args=$(echo "$args" | sed "s|EXAMPLES|$examples|; s|DESIGNS|$designs|")
    # shellcheck disable=SC2086
    "$zovkcal" events --format csv $args >"$work/$name.csv" || [ $? -eq 1 ]
done

python3 - "$reference" "$work" <<'PY'
import csv, re, sys

reference, work = sys.argv[1], sys.argv[2]
lines = [line.split() for line in open(f"{reference}/cases") if line.strip() and not line.startswith("#")]
cases = [words[0] for words in lines]
default_angles = {words[0] for words in lines if "--range" not in words and "--angles" not in words}
plain_words = {"set points too far apart in SEEKER": "lever gh cannot reach the slide arc",
               "link  fg too short": "link fg too short"}

def in_plain_words(text):
    for old, plain in plain_words.items():
        text = text.replace(old, plain)
    return text

def without_full_gear_note(note):
    return note.replace("; beyond full gear", "").replace("beyond full gear", "")
negative_zero = re.compile(r"^-0\.0+$")
cannot_assemble = re.compile(r"^(link fg too long|link dg too long|lever gh cannot reach the slide arc"
                             r"|the gear changes its assembly) at crank ")
ends = ("front", "back")
unexplained, listed = [], []

def read(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))

for case in cases:
    old_rows, new_rows = read(f"{reference}/{case}.csv"), read(f"{work}/{case}.csv")
    columns = list(old_rows[0].keys()) if old_rows else []
    if new_rows:
        missing = [c for c in columns if c not in new_rows[0]]
        if missing:
            unexplained.append(f"{case}: columns {missing} are gone")
            continue
    taken = set()
    for k, old in enumerate(old_rows):
        # The row of the same slide angle: the same text, or within the reference's last decimal.
        candidates = [j for j, new in enumerate(new_rows) if j not in taken and new["direction"] == old["direction"]
                      and abs(float(new["slide_angle"]) - float(old["slide_angle"])) <= 5e-7]
        exact = [j for j in candidates if new_rows[j]["slide_angle"] == old["slide_angle"]]
        if not (exact or candidates):
            if case in default_angles:
                listed.append(f"{case}: slide angle {old['slide_angle']}: row left out (not in the full-gear defaults)")
                continue
            duplicate = any(o == old for o in old_rows[:k])
            (listed if duplicate else unexplained).append(
                f"{case}: slide angle {old['slide_angle']}: row left out" + (" (0 given twice)" if duplicate else ""))
            continue
        j = (exact or candidates)[0]
        taken.add(j)
        new = new_rows[j]
        for column in columns:
            before, after = old[column], new[column]
            if before == after:
                continue
            where = f"{case}: slide angle {old['slide_angle']}: {column} {before!r} -> {after!r}"
            end = column.split("_")[0]
            shut = (end in ends and column.split("_", 1)[1] in ("cutoff", "release", "compression")
                    and after == "" and new[f"{end}_port"] != "" and float(new[f"{end}_port"]) <= 0
                    and f"{end} port never opens" in new.get("note", ""))
            # An event past a dead centre (and the ones read after it) lost its folded-back figure.
            past = {"cutoff": "admits through the dead centre", "release": "releases after the dead centre",
                    "compression": "exhausts through the dead centre"}
            event = column.split("_", 1)[1] if end in ends else ""
            said = [words for name, words in past.items() if f"{end} {words}" in new.get("note", "")
                    and list(past).index(name) <= list(past).index(event)] if event in past else []
            failed = cannot_assemble.match(new.get("failure", ""))
            if column == "failure" and after == in_plain_words(before):
                listed.append(where + " (the failure in plain words)")
            elif column == "note" and without_full_gear_note(after) == before:
                listed.append(where + " (beyond full gear)")
            # (Its failure may come at an earlier crank angle than another one of the same row.)
            elif failed and (column == "failure" or (after == "" and column != "note")):
                listed.append(where + " (cannot be assembled)")
            elif negative_zero.match(before) and after == before[1:]:
                listed.append(where + " (negative zero)")
            elif column == "slide_angle" and negative_zero.match(before):
                listed.append(where + " (told apart from 0)")
            elif shut:
                listed.append(where + f" ({end} port never opens)")
            elif said and after == "":
                listed.append(where + f" ({end} {said[0]})")
            elif column == "note" and without_full_gear_note(after).startswith(before) and all(
                    any(f"{e} {w}" == part for e in ends for w in past.values())
                    for part in without_full_gear_note(after)[len(before):].split("; ") if part):
                listed.append(where + " (says which event comes past a dead centre)")
            else:
                unexplained.append(where)
    for j, new in enumerate(new_rows):
        if j not in taken and case in default_angles:
            listed.append(f"{case}: slide angle {new['slide_angle']}: a full-gear angle of the defaults")
        elif j not in taken:
            unexplained.append(f"{case}: slide angle {new['slide_angle']}: a row the reference does not have")

for line in listed:
    print("changed:", line)
for line in unexplained:
    print("DIFFERS:", line)
print(f"events reference: {len(cases)} cases, {len(listed)} changes explained, {len(unexplained)} not")
sys.exit(1 if unexplained else 0)
PY
