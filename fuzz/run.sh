#!/bin/sh
# Builds the fuzz target of the designs file reader and store with clang and runs it for a while.
#   fuzz/run.sh [SECONDS]     (default 300)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-300}
cmake -S "$root/fuzz" -B "$root/build-fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$root/build-fuzz"
work="$root/build-fuzz/corpus"
mkdir -p "$work"
"$root/build-fuzz/datafile_fuzz" "$work" "$root/fuzz/corpus/datafile" \
    -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 -artifact_prefix="$root/build-fuzz/"
