#!/bin/sh
# Compares two builds of the program over many designs: the headless transcripts, exit statuses,
# error output and screenshot pixels of an oval-diagram session and a moving-picture session of
# every design (five slide angles each), the solver's joints, failures, anchor-link results and
# moving-picture frames as solver_dump writes them, and the answers of every subcommand the program
# lists (standard output, standard error and exit status, byte for byte, the report's and the compare
# page's SVG, and a scripted live view's transcript and screenshot) on the first SUBCOMMAND_COUNT
# designs (default 40; the tuner on the first quarter of them).
#
# Usage: tools/identity/compare.sh BEFORE_TREE BEFORE_BUILD AFTER_TREE AFTER_BUILD WORK [COUNT [SEED]]
# A tree is a source tree of the program, a build its CMake build folder (with zovkcal and the
# static libraries of the program's layers). WORK is made afresh. Exit status 0 when everything is
# identical (the joints to a relative 1e-12), 1 otherwise.
set -eu
[ $# -ge 5 ] || { sed -n 2,10p "$0"; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
before_tree=$(cd "$1" && pwd); before_build=$(cd "$2" && pwd)
after_tree=$(cd "$3" && pwd); after_build=$(cd "$4" && pwd)
work=$5; count=${6:-260}; seed=${7:-15}
rm -rf "$work"; mkdir -p "$work"; work=$(cd "$work" && pwd)

# The tools link the build's static libraries of the program's layers (or its one core library),
# with the layers' include folders (or the tree's src) on the include path; the linker takes the
# libraries in a group, so their order does not matter.
build_tool() {   # tree build source output
    # With layers, only their libraries: a build folder that once held the one core library may still
    # keep that stale archive beside them, whose old objects would be linked in its place.
    if [ -d "$2/layers" ]; then
        includes=$(for dir in "$2"/layers/*; do printf ' -I%s' "$dir"; done)
        libraries=$(for dir in "$2"/layers/*; do printf ' %s/lib%s.a' "$2" "$(basename "$dir")"; done)
    else
        includes="-I$1/src"
        libraries=$(find "$2" -maxdepth 1 -name 'libzovk_*.a' | sort)
    fi
    # shellcheck disable=SC2086
    g++ -std=c++20 -O2 $includes -include "$1/src/locodata/joint_names.h" "$3" \
        -Wl,--start-group $libraries -Wl,--end-group -lpng -lm -o "$4"
}
for side in before after; do
    eval tree=\$${side}_tree build=\$${side}_build
    build_tool "$tree" "$build" "$here/solver_dump.cpp" "$work/solver_dump_$side"
done
build_tool "$after_tree" "$after_build" "$here/screen_pixels.cpp" "$work/screen_pixels"

python3 "$here/designs.py" "$count" "$seed" > "$work/designs.txt"

# The data file of one design line: the record's 17 fields one a line.
record() { echo "$1" | awk '{ for (i = 1; i <= 17; i++) print $i }'; }
angles() { echo "$1" | awk '{ for (i = 18; i <= 22; i++) print $i }'; }

# Preface key, N to "Any changes?", the mode, five slide angles; in the moving picture each angle
# is stopped after one revolution (the key hold of 181 frames of 20 ms); then the key to quit.
oval_keys() { printf ' NO'; for w in $(angles "$1"); do printf '%s\r' "$w"; done; printf 'q'; }
movie_keys() { printf ' NM'; for w in $(angles "$1"); do printf '%s\rs' "$w"; done; printf 'q'; }

session() {   # side dir mode keys-function line
    out="$2/$1_$3"
    mkdir -p "$out"
    record "$5" > "$out/zovkdat"
    $4 "$5" > "$out/keys"
    status=0
    (cd "$out" && "$(eval echo \$${1}_build)/zovkcal" --headless --key-hold 3620 --transcript transcript.txt \
        --screenshot screen.png < keys > console.txt 2> errors.txt) || status=$?
    echo "$status" > "$out/status"
}

n=0
while IFS= read -r line; do
    n=$((n + 1))
    dir="$work/runs/$n"
    for side in before after; do
        session $side "$dir" oval oval_keys "$line"
        session $side "$dir" movie movie_keys "$line"
    done
done < "$work/designs.txt"

failed=0
sessions=0
for dir in "$work"/runs/*; do
    for mode in oval movie; do
        sessions=$((sessions + 1))
        for file in transcript.txt console.txt errors.txt status; do
            if ! cmp -s "$dir/before_$mode/$file" "$dir/after_$mode/$file"; then
                echo "differs: $dir $mode $file"; failed=1
            fi
        done
        a=$("$work/screen_pixels" "$dir/before_$mode/screen.png" | cut -d' ' -f2-)
        b=$("$work/screen_pixels" "$dir/after_$mode/screen.png" | cut -d' ' -f2-)
        [ "$a" = "$b" ] || { echo "differs: $dir $mode screen.png"; failed=1; }
    done
done
echo "$sessions sessions compared: transcripts, console output, errors, exit statuses, screenshots"
echo "exit statuses: $(cat "$work"/runs/*/after_*/status | sort | uniq -c | tr '\n' ' ')"

for side in before after; do
    "$work/solver_dump_$side" "$work/designs.txt" "$work/joints_$side.bin" "$work/figures_$side.txt"
done
if cmp -s "$work/figures_before.txt" "$work/figures_after.txt"; then
    echo "solver figures identical: failures, anchor-link results, moving-picture frames"
else
    echo "solver figures differ:"; diff "$work/figures_before.txt" "$work/figures_after.txt" | head -20; failed=1
fi
tail -1 "$work/figures_after.txt"
echo "frames hashed: $(grep -c ' frame ' "$work/figures_after.txt"), failures met: $(grep -c 'failed' "$work/figures_after.txt")"
python3 "$here/compare_joints.py" "$work/joints_before.bin" "$work/joints_after.bin" 1e-12 || failed=1

# The subcommands: each design as the only record of a data file, and a file of all of them for the
# list; every command's standard output, standard error and status kept.
subcommand_count=${SUBCOMMAND_COUNT:-40}
# The program's own list of subcommands, from its usage line; each must have its runs below (the
# names in `covered`), so that a new subcommand fails the comparison until it is covered.
program_subcommands=$("$after_build/zovkcal" --help | sed -n 's/.*| zovkcal \([a-z|]*\) \[OPTIONS\].*/\1/p' | tr '|' ' ')
covered="designs design events cutoff indicator torque setting notches report sensitivity tolerance tune compare clearance view"
[ -n "$program_subcommands" ] || { echo "no subcommands found in the usage line"; exit 1; }
for name in $program_subcommands; do
    case " $covered " in
        *" $name "*) ;;
        *) echo "not covered by the comparison: $name"; failed=1 ;;
    esac
done
tune_count=$(( (subcommand_count + 3) / 4 ))
comma_angles() { angles "$1" | paste -sd, -; }
run_command() {   # side dir name args...
    side=$1 out=$2/$1 name=$3
    shift 3
    status=0
    (cd "$out" && "$(eval echo \$${side}_build)/zovkcal" "$@" > "$name.out" 2> "$name.err") || status=$?
    echo "$status" > "$out/$name.status"
}
subcommands() {   # side dir line number
    mkdir -p "$2/$1"
    record "$3" > "$2/$1/zovkdat"
    a=$(comma_angles "$3")
    for format in text csv json; do
        run_command "$1" "$2" "design_$format" design --format "$format"
        run_command "$1" "$2" "events_$format" events --angles "$a" --format "$format"
        run_command "$1" "$2" "events_default_$format" events --format "$format"
        run_command "$1" "$2" "sensitivity_$format" sensitivity --angles "$(echo "$a" | cut -d, -f1-2)" \
            --format "$format"
    done
    run_command "$1" "$2" events_range events --range -30:30:5 --exhaust-lap 0.05 --format csv
    run_command "$1" "$2" design_set design --set lap=0.55 --set at=13 --format json
    for format in text json; do
        run_command "$1" "$2" "cutoff_$format" cutoff 15 25 50 75 --format "$format"
        run_command "$1" "$2" "sensitivity_cutoffs_$format" sensitivity --cutoffs 25,50 --format "$format"
    done
    run_command "$1" "$2" cutoff_limit cutoff 20 40 --limit 12
    for format in text csv json; do
        run_command "$1" "$2" "tolerance_$format" tolerance --cutoffs 25,50 --samples 200 --pin-play 0.002 \
            --format "$format"
    done
    run_command "$1" "$2" designs designs --format json
    run_command "$1" "$2" report report -o report.svg --cutoffs 25,50,75
    printf 'unit = in\nreverser = lever\nreverser_arm = 8\nreverser_arm_angle = 90\nreach_rod = 60\nlever_pivot_x = -62\nlever_pivot_y = -4\nlever_pin = 6\nlever_handle = 30\n' > "$2/$1/lever.engine"
    printf 'unit = mm\nreverser = screw\nreverser_arm = 8\nreverser_arm_angle = 100\nreach_rod = 58\nscrew_x = -60\nscrew_y = 10\nscrew_angle = 0\nscrew_pitch = 0.25\n' > "$2/$1/screw.engine"
    for format in text csv json; do
        run_command "$1" "$2" "compare_$format" compare --with default --angles "$a" --cutoffs 25,50 \
            --format "$format"
        run_command "$1" "$2" "indicator_$format" indicator --cutoffs 25,50 --bore 10 --pressure 174.7 \
            --back-pressure 17 --wheel 36 --format "$format"
        run_command "$1" "$2" "torque_$format" torque --cutoffs 25,50 --bore 10 --pressure 174.7 \
            --back-pressure 17 --wheel 36 --format "$format"
        run_command "$1" "$2" "setting_$format" setting --format "$format"
        run_command "$1" "$2" "notches_$format" notches --engine lever.engine --format "$format"
    done
    run_command "$1" "$2" notches_screw notches --engine screw.engine --cutoffs 25,50,75
    cp "$(eval echo \$${1}_tree)/examples/lynton.engine" "$2/$1/lynton.engine" 2>/dev/null || :
    for format in text csv json; do
        run_command "$1" "$2" "clearance_$format" clearance --engine lynton.engine --step 5 --format "$format"
    done
    run_command "$1" "$2" setting_measured setting --cutoffs 75 --valve-offset 0.01 \
        --measured front_lead_forward=0.1 back_lead_forward=0.1 front_lead_backward=0.1 back_lead_backward=0.1
    run_command "$1" "$2" compare_page compare --with default --angles "$a" -o compare.svg
    run_command "$1" "$2" indicator_angles indicator --angles "$a" --bore 10 --pressure 174.7 --back-pressure 17
    printf 'key Right 3\nkey PageUp\nkey Tab 2\nkey PageDown\nframes 20\nkey u\n' > "$2/$1/view_script"
    run_command "$1" "$2" view view --headless --size 800x600 --transcript view_transcript.txt \
        --screenshot view.png < "$2/$1/view_script"
    if [ "$4" -eq 1 ]; then   # the helps and the refusals of a bad command line, once
        run_command "$1" "$2" help --help
        run_command "$1" "$2" unknown nosuch
        for name in $program_subcommands; do
            run_command "$1" "$2" "help_$name" "$name" --help
        done
        run_command "$1" "$2" bad_set design --set zz=1
        run_command "$1" "$2" bad_value design --set lap=x
        run_command "$1" "$2" bad_angle events --angles 1,nan
        run_command "$1" "$2" bad_target cutoff 0
        run_command "$1" "$2" bad_format events --format xml
    fi
    if [ "$4" -le "$tune_count" ]; then
        run_command "$1" "$2" tune tune --vary at,gh --cutoffs 25,50 --max-evals 40
        run_command "$1" "$2" tune_json tune --vary mh,af --no-keep-lead --gears forward --max-evals 30 \
            --format json
    fi
}
n=0
while IFS= read -r line && [ "$n" -lt "$subcommand_count" ]; do
    n=$((n + 1))
    for side in before after; do
        subcommands $side "$work/commands/$n" "$line" "$n"
    done
done < "$work/designs.txt"
outputs=0
for dir in "$work"/commands/*; do
    for file in "$dir"/before/*; do
        name=$(basename "$file")
        outputs=$((outputs + 1))
        cmp -s "$file" "$dir/after/$name" || { echo "differs: $dir $name"; failed=1; }
    done
done
echo "$n designs through the subcommands: $outputs outputs compared (standard output, errors, statuses, reports)"
echo "subcommand statuses: $(cat "$work"/commands/*/after/*.status | sort | uniq -c | tr '\n' ' ')"
exit $failed
