#!/bin/sh
# No answer of any subcommand, no report and no screen of the program prints a negative zero (a
# minus followed only by zeros and a point, as "-0.0" or "-0.000000"; "-0.0006" is a figure), on the
# example designs (the third has a mid gear of -0.0000003), the built-in design without a mid gear
# (af = 11.9) and the built-in design whose front port stays shut (ab = 2).
#
#   no_negative_zero.sh ZOVKCAL WORKDIR
set -u
zovkcal=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
examples="$here/../../examples/zovkdat"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
command -v pdftotext >/dev/null || { echo "pdftotext is missing (scripts/setup.sh test installs poppler-utils)"; exit 1; }

fail() {
    echo "no_negative_zero: FAILED: $*" >&2
    exit 1
}

# Every answer goes to its own file; a status of 1 (a slide angle that fails) is an answer too, and
# for the tuner, which does not take a design without a mid gear, a refusal (2) in one line.
answer() {
    file=$1
    shift
    "$zovkcal" "$@" >"$file.out" 2>"$file.err"
    status=$?
    most=1
    [ "$1" = tune ] && most=2
    [ "$status" -le "$most" ] || fail "$* ended with status $status: $(cat "$file.err")"
    cp "$file.err" "$file-err.out"
}

count=$("$zovkcal" designs --file "$examples" --format csv | tail -n +2 | wc -l)
set -- "example1:--file $examples --design 1"
n=2
while [ "$n" -le "$count" ]; do
    set -- "$@" "example$n:--file $examples --design $n"
    n=$((n + 1))
done
set -- "$@" "no_mid_gear:--design default --set af=11.9" "shut_port:--design default --set ab=2"

for entry in "$@"; do
    name=${entry%%:*}
    design=${entry#*:}
    for format in text csv json; do
        # shellcheck disable=SC2086
        answer "$name-events-$format" events $design --format $format
        # shellcheck disable=SC2086
        answer "$name-cutoff-$format" cutoff $design --format $format
        # shellcheck disable=SC2086
        answer "$name-design-$format" design $design --format $format
        # shellcheck disable=SC2086
        answer "$name-sensitivity-$format" sensitivity $design --format $format
    done
    # shellcheck disable=SC2086
    answer "$name-range" events $design --range -30:30:0.5 --format csv
    for format in text json; do
        # shellcheck disable=SC2086
        answer "$name-tune-$format" tune $design --vary mh,at --max-evals 40 --format $format
    done
    # shellcheck disable=SC2086
    answer "$name-report" report $design -o "$name.pdf"
    pdftotext -layout "$name.pdf" "$name-report-pdf.out"
    # shellcheck disable=SC2086
    answer "$name-report-svg" report $design -o "$name.svg"
    # The SVG's words are its text elements (the glyph outlines carry ids like "glyph0-0").
    sed -n 's|.*<text[^>]*>\(.*\)</text>.*|\1|p' "$name.svg" >"$name-report-svg.out"
    [ -s "$name-report-svg.out" ] || fail "$name: the SVG report holds no text"
done
for format in text csv json; do
    answer "designs-$format" designs --file "$examples" --format $format
done

# The screen: each example design loaded, unchanged, and its oval diagrams at 0, -1 and 10 degrees
# (typed figures are echoed as typed, so none is typed that reads as a negative zero part way).
n=1
while [ "$n" -le "$count" ]; do
    mkdir -p "screen$n"
    cp "$examples" "screen$n/zovkdat"
    (cd "screen$n" && printf 'k%s\nLNO0\r-1\r10\r99\rq' "$n" |
        "$zovkcal" --headless --transcript transcript.txt >/dev/null 2>&1)
    [ -s "screen$n/transcript.txt" ] || fail "design $n: the headless run drew no text"
    cp "screen$n/transcript.txt" "screen$n-transcript.out"
    n=$((n + 1))
done

found=$(grep -nE '(-0+(\.0*)?|-\.0+)([^0-9.]|$)' ./*.out | head -n 5)
[ -z "$found" ] || fail "a negative zero is printed: $found"
echo "no_negative_zero: $(ls ./*.out | wc -l) answers, reports and screens without a negative zero"
