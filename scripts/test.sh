#!/bin/sh
# Installs what is missing, then builds and runs every test twice: in a normal build (with the
# real-window test under Xvfb) and under AddressSanitizer and UndefinedBehaviorSanitizer. A test that
# hangs fails after two minutes instead of stopping the run. Last, the data file reader's fuzz target
# is built with clang and run briefly, so that it keeps building and its checks keep holding.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" test
jobs=$(nproc)

cmake -S "$root" -B "$root/build" -G Ninja -DZOVK_TESTS=ON >/dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure --timeout 120 -j "$jobs"

cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DZOVK_TESTS=ON -DZOVK_BENCH=OFF -DZOVK_SANITIZE=ON >/dev/null
cmake --build "$root/build-sanitize" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp":print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-sanitize" --output-on-failure --timeout 120 -j "$jobs" -LE script

"$root/fuzz/run.sh" 20
