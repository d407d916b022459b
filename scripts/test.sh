#!/bin/sh
# Installs what is missing, then builds and tests, every build with warnings as errors:
#   build/           the usual build: every test, with the real-window test under Xvfb, and the
#                    browser page (the core in WebAssembly) with its node and Chromium tests;
#   build-sanitize/  every test but the window scripts under AddressSanitizer and UndefinedBehaviorSanitizer;
#   build-release/   a packager's Release build (-O3): the tests once, then the Debian package is made,
#                    checked by lintian and installed into a scratch root;
#   build-clang/     the same sources with clang: the tests once.
# A test that hangs fails after two minutes instead of stopping the run. Last, the fuzz targets (the data
# file reader and store, the command line, the view's scripts) are built with clang and run briefly each, so that they keep
# building and their checks keep holding.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" test
jobs=$(nproc)

# build DIR CMAKE-OPTIONS...: configures and builds everything in DIR with warnings as errors.
build() {
    dir=$1
    shift
    cmake -S "$root" -B "$root/$dir" -G Ninja -DZOVK_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" >/dev/null
    cmake --build "$root/$dir" -j "$jobs"
}
# check DIR CTEST-OPTIONS...: runs the tests of DIR.
check() {
    dir=$1
    shift
    ctest --test-dir "$root/$dir" --output-on-failure --timeout 120 -j "$jobs" "$@"
}

build build -DZOVK_WEB=ON
check build -LE package

build build-sanitize -DZOVK_BENCH=OFF -DZOVK_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp":print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    check build-sanitize -LE 'script|package'

# The benchmarks are built (and kept building) in build/ alone.
build build-release -DCMAKE_BUILD_TYPE=Release -DZOVK_BENCH=OFF
check build-release -LE script

build build-clang -DCMAKE_CXX_COMPILER=clang++ -DZOVK_BENCH=OFF
check build-clang -LE 'script|package'

"$root/fuzz/run.sh" 20
