#!/bin/sh
# The report's texts read back by independent readers: the PDF through pdftotext, the SVG through
# Python's XML parser. The title block, every dimension and every line of `zovkcal events` and
# `zovkcal cutoff --format text` are on the page, figure for figure; each cut-off imbalance over
# 3 % of the stroke or lead over 10 % is said in words, one sentence per run of neighbouring rows; the
# gear is drawn beside mid gear; a failing slide angle is left out of the drawings and listed; a
# design that fails at crank 0 still gets its page; each example design's report has at most two
# pages, holding every row of its tables.
#
#   report_text.sh ZOVKCAL WORKDIR
set -eu
zovkcal=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
designs="$here/../data/analysis_designs"
mkdir -p "$work"
cd "$work"
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
command -v python3 >/dev/null || { echo "python3 is missing (scripts/setup.sh test installs it)"; exit 1; }
command -v pdftotext >/dev/null || { echo "pdftotext is missing (scripts/setup.sh test installs poppler-utils)"; exit 1; }

"$zovkcal" report -o default.pdf
"$zovkcal" report -o default.svg
"$zovkcal" events >events.txt
"$zovkcal" events --format json >events.json
"$zovkcal" cutoff >cutoff.txt
"$zovkcal" cutoff --format json >cutoff.json
"$zovkcal" design --format json >design.json
pdftotext -layout default.pdf default.txt

status=0
"$zovkcal" report -o failing.pdf --file "$designs" --design 3 --angles 10,-10,-28 || status=$?
[ "$status" -eq 1 ] || { echo "a failing slide angle gave status $status, not 1"; exit 1; }
"$zovkcal" report -o failing.svg --file "$designs" --design 3 --angles 10,-10,-28 || true
"$zovkcal" events --file "$designs" --design 3 --angles 10,-10,-28 --format json >failing-events.json || true
pdftotext -layout failing.pdf failing.txt

# The opt-in pages, and the indicator's own drawings.
steam="--bore 11.5 --pressure 174.7 --back-pressure 17.7 --wheel 33.5"
"$zovkcal" report -o pages.pdf --indicator $steam --setting --cutoffs 25,75
"$zovkcal" indicator $steam --cutoffs 25,75 | tail -n +2 >indicator.txt   # the table without its line of units
"$zovkcal" indicator $steam --cutoffs 25,50,75 --gears forward -o drawn.pdf | tail -n +2 >drawn.txt
"$zovkcal" setting --cutoffs 25,75 >setting.txt
pdftotext -layout pages.pdf pages.txt
pdftotext -layout drawn.pdf drawn-pdf.txt

status=0
"$zovkcal" report -o closes.pdf --file "$designs" --design Closes_not || status=$?
[ "$status" -eq 1 ] || { echo "a design failing at crank 0 gave status $status, not 1"; exit 1; }
pdftotext -layout closes.pdf closes.txt

# Each example design's default report: at most two pages, holding every row of its tables.
examples="$here/../../examples/zovkdat"
command -v pdfinfo >/dev/null || { echo "pdfinfo is missing (scripts/setup.sh test installs poppler-utils)"; exit 1; }
count=$("$zovkcal" designs --file "$examples" --format csv | tail -n +2 | wc -l)
n=1
while [ "$n" -le "$count" ]; do
    "$zovkcal" report --file "$examples" --design "$n" -o "example$n.pdf" || [ $? -eq 1 ]
    pages=$(pdfinfo "example$n.pdf" | sed -n 's/^Pages: *//p')
    [ "$pages" -le 2 ] || { echo "example design $n: the report has $pages pages, not at most 2"; exit 1; }
    pdftotext -layout "example$n.pdf" "example$n.txt"
    "$zovkcal" events --file "$examples" --design "$n" --format json >"example$n-events.json" || [ $? -eq 1 ]
    "$zovkcal" cutoff --file "$examples" --design "$n" >"example$n-cutoff.txt" || [ $? -eq 1 ]
    "$zovkcal" cutoff 75 --file "$examples" --design "$n" --format json >"example$n-cutoff75.json"
    n=$((n + 1))
done

# With mid gear alone in the diagrams the gear is drawn in full forward gear.
mid=$(python3 -c 'import json; print(repr(json.load(open("design.json"))["w_mid"]))')
"$zovkcal" report -o mid.svg --angles "$mid"

EXAMPLES=$count python3 - <<'PY'
import os
import json
import re
import xml.etree.ElementTree as ET

def pdf_lines(path):
    return [line.split() for line in open(path, encoding="utf-8").read().splitlines()]

def svg_lines(path):
    # The SVG's texts, gathered into lines by their baseline and read left to right.
    rows = {}
    for element in ET.parse(path).getroot().iter("{http://www.w3.org/2000/svg}text"):
        rows.setdefault(round(float(element.get("y")), 1), []).append((float(element.get("x")), element.text or ""))
    return [" ".join(text for _, text in sorted(cells)).split() for _, cells in sorted(rows.items())]

def holds(lines, words):
    n = len(words)
    return any(line[i:i + n] == words for line in lines for i in range(len(line) - n + 1))

def expect_table(lines, table_path, where):
    for text in open(table_path, encoding="utf-8").read().splitlines():
        assert holds(lines, text.split()), f"{where}: no line holds {text!r}"

def number(value, decimals):
    # As the program prints a figure: never a negative zero.
    if value is None:
        return "---"
    text = "%.*f" % (decimals, value)
    return text[1:] if text.startswith("-") and float(text) == 0 else text

def expect_events(lines, events_path, where):
    # Each row of `zovkcal events` in the report's two tables: the events with max die and the
    # failure, then the die block's and the valve's travel, the die balance (up + down) and the
    # over-travel where there is some.
    rows = json.load(open(events_path))["rows"]
    angles = [row["slide_angle"] for row in rows]
    def angle_text(w):
        # As the tables print it: three decimals, more while another angle of the table reads alike.
        for decimals in range(3, 18):
            text = "%.*f" % (decimals, w)
            if float(text) == w or not any(v != w and "%.*f" % (decimals, v) == text for v in angles):
                return "0.000" if float(text) == 0 and decimals == 3 else text
        return text
    for row in rows:
        head = [angle_text(row["slide_angle"]), row["direction"]]
        figures = [number(row[end][f], d) for end in ("front", "back")
                   for f, d in (("lead", 3), ("port", 3), ("cutoff", 1), ("release", 1), ("compression", 1))]
        failure = row["failure"]["text"].split() if row["failure"] else []
        events = head + figures + [number(row["max_die"], 3)] + failure
        assert holds(lines, events), f"{where}: no line holds {events}"
        if failure:
            continue
        travel = head + [number(row[k], 3) for k in ("max_die", "die_up", "die_down")]
        travel += [number(row["die_up"] + row["die_down"], 3), number(row["travel"], 3)]
        travel += [number(row[end + "_overtravel"], 3) for end in ("front", "back") if row[end + "_overtravel"] is not None]
        assert holds(lines, travel), f"{where}: no line holds {travel}"
        # Over-travel and an unbalanced die block are said in words too, where the reverser reaches.
        said = [" ".join(line) for line in lines if "over-travels" in line]
        angle = "at slide angle %.3f:" % row["slide_angle"]
        reached = "beyond full gear" not in row["note"]
        over = [end for end in ("front", "back") if row[end + "_overtravel"] is not None and reached]
        matching = [line for line in said if angle in line]
        assert len(matching) == (1 if over else 0), (where, row["slide_angle"], matching)
        for end in over:
            assert "%s port by %.3f (opened %.3f)" % (end, row[end + "_overtravel"], row[end]["port"]) in matching[0], matching
        total = row["die_up"] - row["die_down"]
        rides = [" ".join(line) for line in lines if "rides" in line and angle in " ".join(line)]
        assert len(rides) == (1 if reached and abs(row["die_up"] + row["die_down"]) > 0.1 * total else 0), (where, rides)

design = json.load(open("design.json"))
cutoff = json.load(open("cutoff.json"))
events = json.load(open("events.json"))

def sentences(rows):
    """rows: (front cut, back cut, front lead, back lead, place, unit, joins) in table order."""
    out = []
    for kind in ("cutoff", "lead"):
        marks = []
        for fc, bc, fl, bl, place, unit, joins in rows:
            mark = None
            if kind == "cutoff" and fc is not None and bc is not None and abs(bc - fc) > 3:
                mark = ("front" if bc < fc else "back", abs(bc - fc))
            if kind == "lead" and fl is not None and bl is not None:
                larger = max(abs(fl), abs(bl))
                if larger > 0 and abs(fl - bl) > 0.1 * larger:
                    mark = ("front" if fl < bl else "back", 100 * abs(fl - bl) / larger)
            marks.append(mark)
        k = 0
        while k < len(rows):
            if marks[k] is None:
                k += 1
                continue
            last = k
            while (last + 1 < len(rows) and marks[last + 1] and marks[last + 1][0] == marks[k][0] and rows[k][6]
                   and rows[last + 1][6] and rows[last + 1][5] == rows[k][5]):
                last += 1
            figures = [marks[j][1] for j in range(k, last + 1)]
            decimals = 1 if kind == "cutoff" else 0
            low, high = "%.*f" % (decimals, min(figures)), "%.*f" % (decimals, max(figures))
            span = low if low == high else low + "-" + high
            where = (f"at {rows[k][4]}{rows[k][5]}" if k == last else f"from {rows[k][4]} to {rows[last][4]}{rows[k][5]}")
            end = marks[k][0]
            if kind == "cutoff":
                out.append(f"{end} cuts off {span} % later {where}")
            else:
                out.append(f"{end} has {span} % less lead than {'back' if end == 'front' else 'front'} {where}")
            k = last + 1
    return out

def short(text):
    return text.rstrip("0").rstrip(".") if "." in text else text

angle_texts = [line.split()[0] for line in open("events.txt", encoding="utf-8").read().splitlines()[2:]]
event_rows = []
for text, row in zip(angle_texts, events["rows"]):
    mid = row["note"].startswith("mid gear")
    # A row beyond full gear is left out of the warnings.
    figures = ((None,) * 4 if "beyond full gear" in row["note"] else
               (row["front"]["cutoff"], row["back"]["cutoff"], row["front"]["lead"], row["back"]["lead"]))
    event_rows.append(figures + ("mid gear" if mid else short(text), "" if mid else " degrees", not mid))
cutoff_rows = [(r["front_cutoff"], r["back_cutoff"], r["front_lead"], r["back_lead"], "%g" % r["target"],
                " % " + r["gear"], True) for r in cutoff["rows"]]
expected = sentences(event_rows) + sentences(cutoff_rows)
assert expected, "the built-in design has imbalances to say"
for where, lines in (("pdf", pdf_lines("default.txt")), ("svg", svg_lines("default.svg"))):
    assert holds(lines, "Lynton & Barnstaple".split()), where
    assert holds(lines, "from: built-in design".split()), where
    assert holds(lines, ["zovkcal", "0.1.0"]), where
    for name in ("ab", "cb", "fg", "af", "lap", "pw", "aq", "pn", "at", "dg", "gh", "mh", "mn", "rs", "cd"):
        assert holds(lines, [name, "%.6f" % design["design"][name]]), (where, name)
    assert holds(lines, ["w_mid", "%.6f" % design["w_mid"]]), where
    expect_events(lines, "events.json", where)
    expect_table(lines, "cutoff.txt", where)
    for check in design["checks"]:
        assert holds(lines, check["check"].split() + check["measure"].split() +
                     ["%.4f" % check["value"], "%.4f" % check["limit"], "pass"]), (where, check)
    # One sentence per end and run of neighbouring rows over the limits (cut-offs more than 3 % of
    # the stroke apart, leads more than 10 % of the larger), and no other.
    said = [line for line in lines if "later" in line or "less lead" in " ".join(line)]
    assert len(said) == len(expected), (where, said, expected)
    for sentence in expected:
        # pdftotext may set the drawings' texts on the same line, to the left.
        assert any(line[-len(sentence.split()):] == sentence.split() for line in said), (where, sentence, said)

# The gear is drawn in full forward gear, the 75 % mean cut-off angle, and says so; the legend names
# mid gear.
full_forward = "%.3f" % [r for r in cutoff["rows"] if r["target"] == 75 and r["gear"] == "forward"][0]["mean_angle"]
for where, lines in (("pdf", pdf_lines("default.txt")), ("svg", svg_lines("default.svg"))):
    assert holds(lines, f"crank 0, slide angle {full_forward} (forward), full forward gear".split()), where
legend = svg_lines("default.svg")
assert holds(legend, ["mid", "gear", "(3.103\u00b0)"]) and not holds(legend, ["3.103\u00b0", "forward"]), legend
lines = svg_lines("mid.svg")
assert holds(lines, f"crank 0, slide angle {full_forward} (forward), full forward gear".split()), lines
assert holds(lines, ["mid", "gear", "(3.103\u00b0)"])

for n in range(1, int(os.environ["EXAMPLES"]) + 1):
    lines = pdf_lines(f"example{n}.txt")
    expect_events(lines, f"example{n}-events.json", f"example {n}")
    expect_table(lines, f"example{n}-cutoff.txt", f"example {n}")
    # The default rows run from full backward to full forward gear and none lies beyond it; the gear
    # is drawn in full forward gear, and no warning names an angle beyond it.
    full = {r["gear"]: r["mean_angle"] for r in json.load(open(f"example{n}-cutoff75.json"))["rows"]}
    rows = json.load(open(f"example{n}-events.json"))["rows"]
    angles = [r["slide_angle"] for r in rows]
    assert min(angles) == full["backward"] and max(angles) == full["forward"], (n, angles, full)
    assert all("beyond full gear" not in r["note"] for r in rows), n
    assert holds(lines, f"crank 0, slide angle {full['forward']:.3f} (forward), full forward gear".split()), n
    for line in lines:
        text = " ".join(line)
        for found in re.findall(r"at slide angle (-?[0-9.]+)", text):
            assert full["backward"] - 5e-4 <= float(found) <= full["forward"] + 5e-4, (n, text)

# A slide angle whose sweep fails: out of the diagrams, listed with its reason, its row in the table.
lines = pdf_lines("failing.txt")
assert holds(lines, "Left out of the diagrams, the gear failing:".split())
assert holds(lines, "slide angle -28.000: lever gh cannot reach the slide arc at crank -224".split())
expect_events(lines, "failing-events.json", "failing pdf")
legend = svg_lines("failing.svg")
assert holds(legend, ["10.000\u00b0", "forward"]) and holds(legend, ["-10.000\u00b0", "backward"])
assert not holds(legend, ["-28.000\u00b0", "backward"])

# A design that cannot be placed at crank 0: title block, dimensions, checks and the reason.
lines = pdf_lines("closes.txt")
assert holds(lines, ["Closes_not"])
assert holds(lines, "from:".split())
assert holds(lines, "link fg too short at crank 0 of the dead-centre pair".split())
assert holds(lines, ["fg", "18.000000"])
assert holds(lines, ["dg", "swing"])
assert not holds(lines, ["Valve", "events"])
# The indicator and setting pages: the tables figure for figure, the sheet's lines word for word.
lines = pdf_lines("pages.txt")
expect_table(lines, "indicator.txt", "indicator page")
assert holds(lines, ["Notching", "curve"]) and holds(lines, "Forward gear, front end".split())
for text in open("setting.txt", encoding="utf-8").read().splitlines()[1:]:
    if text.startswith("valve mid position") or text.startswith("crosshead"):
        continue   # said on the page as the marks to set by, with their reason
    assert holds(lines, text.split()), f"setting page: no line holds {text!r}"
assert holds(lines, "valve mid position: x = -18.677".split())
lines = pdf_lines("drawn-pdf.txt")
expect_table(lines, "drawn.txt", "indicator drawing")
assert holds(lines, "Backward gear, back end".split()) and not holds(lines, ["Angle", "checks"])
print("report texts as the subcommands print them")
PY
