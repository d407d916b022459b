#!/bin/sh
# Builds the fuzz targets with clang and runs each for a while: the designs file reader and store
# (datafile), the command line with every subcommand (command_line), and the live view's scripts
# (view_script).
#   fuzz/run.sh [SECONDS [TARGET...]]     (default 300 seconds each, every target)
# The command-line target works in a scratch folder of its own, which it enters: every path given
# to it here is absolute.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-300}
[ $# -gt 0 ] && shift
targets=${*:-datafile command_line view_script}
cmake -S "$root/fuzz" -B "$root/build-fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$root/build-fuzz"
# The targets make their scratch folders in here, in memory where that can be, and remove them when
# they end; this removes whatever a finding (which ends a target at once) left.
base=/tmp
[ -w /dev/shm ] && base=/dev/shm
scratch=$(mktemp -d "$base/zovk-fuzz-run-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 1' INT TERM HUP
export ZOVK_FUZZ_DIR="$scratch"
for target in $targets; do
    work="$root/build-fuzz/corpus/$target"
    mkdir -p "$work"
    set -- "$work"
    # The committed corpus seeds a long run. A brief one (under a minute, as the test command's)
    # starts from its own folder alone: the command line's grown corpus takes minutes to replay
    # under the sanitizers before any fuzzing begins.
    if [ "$seconds" -ge 60 ] && [ -d "$root/fuzz/corpus/$target" ]; then set -- "$@" "$root/fuzz/corpus/$target"; fi
    case $target in
    datafile) set -- "$@" -max_len=4096 ;;
    # The program's answers and messages are caught in memory by the target; fontconfig keeps a
    # block it cannot free (scripts/lsan.supp). -timeout: a run may sweep many slide angles under
    # the sanitizers, but none may hang.
    command_line) set -- "$@" -max_len=512 -timeout=120 ;;
    # A script of a few dozen lines; a run draws the view after every step, so it may take a while
    # under the sanitizers, but none may hang.
    view_script) set -- "$@" -max_len=2048 -timeout=120 ;;
    *) echo "fuzz/run.sh: no fuzz target $target (datafile, command_line, view_script)" >&2; exit 2 ;;
    esac
    LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp":print_suppressions=0 \
        "$root/build-fuzz/${target}_fuzz" "$@" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$root/build-fuzz/$target-"
done
