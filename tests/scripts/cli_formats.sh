#!/bin/sh
# The subcommands' CSV and JSON read back by independent readers (Python's csv and json modules):
# the fixed headers, one row per slide angle or target, numbers where figures were found and empty
# fields or nulls where not, RFC 4180 quoting of a failure message.
#
#   cli_formats.sh ZOVKCAL WORKDIR
set -eu
zovkcal=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
designs="$here/../data/analysis_designs"
mkdir -p "$work"
cd "$work"
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
command -v python3 >/dev/null || { echo "python3 is missing (scripts/setup.sh test installs it)"; exit 1; }

"$zovkcal" events --format csv --range -30:30:1 --file "$designs" --design 3 >events.csv || [ $? -eq 1 ]
"$zovkcal" events --format json --angles 25,0,-10 >events.json
"$zovkcal" cutoff --format csv 25 99.9 >cutoff.csv
"$zovkcal" cutoff --format json 25 >cutoff.json
"$zovkcal" designs --format csv --file "$designs" >designs.csv
"$zovkcal" design --format json >design.json
"$zovkcal" sensitivity --format csv >sensitivity.csv
"$zovkcal" compare --format csv --file "$designs" --design 1 --with FailsPast25 --angles=-28,0,20 --cutoffs 25 \
    >compare.csv || [ $? -eq 1 ]
"$zovkcal" events --format csv --file "$designs" --design 1 --angles=-28,0,20 >events_a.csv
"$zovkcal" events --format csv --file "$designs" --design FailsPast25 --angles=-28,0,20 >events_b.csv || [ $? -eq 1 ]
# A crank of 2 leaves the front port shut at 10 degrees; af = 11.9 leaves the design without a mid gear
# (and its anchor link reaching past dg's circle at dead centre, so that every row fails).
"$zovkcal" events --format csv --set ab=2 --angles 10 >shut.csv
"$zovkcal" events --format json --set ab=2 --angles 10 >shut.json
"$zovkcal" events --format json >default.json
# A long crank on a short rod whose mid-gear formula has no answer (ab - af beyond dg) while the gear
# still works at every slide angle within 30 degrees of 0 (af = 11.9 does not: that gear cannot be
# assembled, and every row fails).
no_mid="--set ab=11.9277 --set cb=23.6948 --set fg=11.4548 --set af=3.7623 --set lap=0.6125 --set aq=9.1231
        --set pn=48.8324 --set at=6.5144 --set dg=5.4104 --set gh=23.0114 --set mh=1.6365 --set cd=23.7141"
# shellcheck disable=SC2086
"$zovkcal" events --format json $no_mid >no-mid-gear.json
# shellcheck disable=SC2086
"$zovkcal" cutoff --format json $no_mid 25 >no-mid-gear-cutoff.json
# shellcheck disable=SC2086
"$zovkcal" cutoff --format json $no_mid 75 >no-mid-gear-cutoff-75.json
"$zovkcal" events --format json --set af=11.9 >no-mid-gear-failing.json || [ $? -eq 1 ]
# The default slide angles of each example design (the third has its mid gear at -0.0000003) and of
# the design without a mid gear, as a person reads them.
examples="$here/../../examples/zovkdat"
for n in 1 2 3 4; do
    "$zovkcal" events --file "$examples" --design $n >"example$n-events.txt"
done
# shellcheck disable=SC2086
"$zovkcal" events $no_mid >no-mid-gear-events.txt

python3 - <<'PY'
import csv, json

with open("events.csv", newline="") as f:
    rows = list(csv.reader(f))
assert rows[0] == ["slide_angle", "direction", "front_lead", "front_port", "front_cutoff", "front_release",
                   "front_compression", "back_lead", "back_port", "back_cutoff", "back_release",
                   "back_compression", "max_die", "die_up", "die_down", "travel", "front_overtravel",
                   "back_overtravel", "failure", "note"], rows[0]
assert len(rows) == 62, len(rows)
for row in rows[1:]:
    # Beyond its full gear a row says so in its note (every failing one is).
    assert len(row) == 20 and row[19] in ("", "beyond full gear"), row
    angle = float(row[0])
    if angle <= -26:
        assert row[18].startswith("lever gh cannot reach the slide arc at crank ") and row[19], row
        assert row[2] == "" and row[4] == "" and row[13:18] == [""] * 5, row
    else:
        assert row[18] == "", row
        float(row[2]); float(row[4]); float(row[12]); float(row[13]); float(row[14]); float(row[15])
        # Over-travel, where there is some, is the port opening less the port width 0.875.
        for port, over in ((row[3], row[16]), (row[8], row[17])):
            assert (over == "") == (float(port) <= 0.875), row
            assert over == "" or abs(float(over) - (float(port) - 0.875)) < 2e-6, row

with open("cutoff.csv", newline="") as f:
    rows = list(csv.reader(f))
assert rows[0] == ["target", "gear", "front_angle", "back_angle", "mean_angle", "front_cutoff", "back_cutoff",
                   "front_lead", "back_lead", "imbalance", "note"], rows[0]
assert [(r[0], r[1]) for r in rows[1:]] == [("25.000000", "forward"), ("99.900000", "forward"),
                                           ("25.000000", "backward"), ("99.900000", "backward")], rows
assert rows[2][4] == "" and "reaches at most" in rows[2][10], rows[2]
assert abs((float(rows[1][5]) + float(rows[1][6])) / 2 - 25) < 1e-4, rows[1]

with open("designs.csv", newline="") as f:
    rows = list(csv.reader(f))
assert rows[0] == ["design", "title"] and rows[1] == ["1", "Lynton_&_Barnstaple"] and len(rows) == 6, rows

events = json.load(open("events.json"))
assert [r["slide_angle"] for r in events["rows"]] == [25, 0, -10]
assert events["rows"][0]["direction"] == "forward" and events["rows"][1]["direction"] == "backward"
assert events["design"]["title"] == "Lynton & Barnstaple" and events["design"]["ab"] == 8
cutoff = json.load(open("cutoff.json"))
assert len(cutoff["rows"]) == 2 and all(r["note"] == "" for r in cutoff["rows"]), cutoff["rows"]
design = json.load(open("design.json"))
assert [c["passes"] for c in design["checks"]] == [True] * 6, design["checks"]
solved = design["cutoff_75_solved"]
assert [c["value"] for c in design["checks"][3:5]] == [solved["forward"]["slide_angle"], solved["backward"]["slide_angle"]]
assert design["checks"][5] == {"check": "assembles through a turn", "measure": "share of a turn placed", "value": 1,
                               "limit": 1, "passes": True}, design["checks"][5]
assert design["table"][0] == "Lynton & Barnstaple"
with open("sensitivity.csv", newline="") as f:
    rows = list(csv.reader(f))
assert rows[0] == ["slide_angle", "dimension", "value", "d_front_lead", "d_front_port", "d_front_cutoff",
                   "d_back_lead", "d_back_port", "d_back_cutoff", "d_imbalance", "note"], rows[0]
# Thirteen dimensions: a curved slide's mn is 0, as the design dialogue sets it, and not listed.
assert len(rows) == 1 + 4 * 13, len(rows)
for row in rows[1:]:
    assert len(row) == 11 and row[10] == "", row
    [float(v) for v in row[2:10]]
# The comparison's long CSV pivoted back into one events row per design and slide angle: each is
# the row the events subcommand gives for that design alone, failure message and all.
with open("compare.csv", newline="") as f:
    rows = list(csv.reader(f))
assert rows[0] == ["table", "design", "slide_angle", "target", "gear", "quantity", "value"], rows[0]
assert {r[0] for r in rows[1:]} == {"dimensions", "events", "cutoff", "checks"}
pivot = {}
for table, design, angle, target, gear, quantity, value in rows[1:]:
    if table == "events":
        pivot.setdefault((design, angle), {"slide_angle": angle})[quantity] = value
for design, name in (("A", "events_a.csv"), ("B", "events_b.csv")):
    with open(name, newline="") as f:
        alone = list(csv.DictReader(f))
    assert len(alone) == 3
    for row in alone:
        assert pivot[(design, row["slide_angle"])] == row, (design, row)
assert pivot[("B", "-28.000000")]["failure"].startswith("lever gh cannot reach the slide arc")
# A port that never opens: no cut-off, release or compression for that end, and the note says so.
with open("shut.csv", newline="") as f:
    header, row = list(csv.reader(f))
shut = dict(zip(header, row))
assert float(shut["front_port"]) <= 0 and float(shut["front_lead"]) < 0, shut
assert shut["front_cutoff"] == shut["front_release"] == shut["front_compression"] == "", shut
assert float(shut["back_cutoff"]) > 0 and shut["failure"] == "" and shut["note"] == "front port never opens", shut
row = json.load(open("shut.json"))["rows"][0]
assert [row["front"][k] for k in ("cutoff", "release", "compression")] == [None, None, None], row
assert row["back"]["cutoff"] is not None and row["note"] == "front port never opens", row

# The mid-gear row says so; without a mid gear 0 comes once and nothing is called mid gear.
default = json.load(open("default.json"))
assert default["rows"][0]["note"] == "mid gear" and all(r["note"] == "" for r in default["rows"][1:]), default
no_mid = json.load(open("no-mid-gear.json"))
# Full gear from slide angle 0: the 75 % mean cut-off angles, the multiples of 5 between.
# (Where 75 % is not reached, full gear is the farthest angle within 30 degrees at which the gear works.)
full = {r["gear"]: r["mean_angle"] for r in json.load(open("no-mid-gear-cutoff-75.json"))["rows"]}
back, forward = (full["backward"] if full["backward"] is not None else -30,
                 full["forward"] if full["forward"] is not None else 30)
between = [m for m in range(-30, 35, 5) if back < m < forward]
assert [r["slide_angle"] for r in no_mid["rows"]] == [back] + between + [forward], no_mid["rows"]
assert all("mid gear" not in r["note"] and r["failure"] is None for r in no_mid["rows"]), no_mid["rows"]
# A design whose formula has no answer for another reason, f far beyond the crank pin, cannot be
# assembled at all: its one row, at 0, says so.
failing = json.load(open("no-mid-gear-failing.json"))["rows"]
assert [r["slide_angle"] for r in failing] == [0] and failing[0]["failure"]["text"] == \
    "link fg too long at crank 0 of the dead-centre pair", failing
no_mid_cutoff = json.load(open("no-mid-gear-cutoff.json"))
assert no_mid_cutoff["w_mid"] is None, no_mid_cutoff["w_mid"]
assert all("mid gear" not in r["note"] for r in no_mid_cutoff["rows"]), no_mid_cutoff["rows"]
# No two rows of a default list print the same slide angle; the mid-gear row is marked.
for name in ["example1", "example2", "example3", "example4", "no-mid-gear"]:
    rows = [line.split() for line in open(f"{name}-events.txt").read().splitlines()[2:]]
    angles = [row[0] for row in rows]
    assert len(set(float(a) for a in angles)) == len(angles), (name, angles)
    marked = [row[0] for row in rows if row[-2:] == ["mid", "gear"]]
    assert marked == ([] if name == "no-mid-gear" else [angles[0]]), (name, marked)
print("CSV and JSON read back")
PY
