#!/bin/sh
# Installs what is missing, builds the program and starts it in the working directory, where it keeps
# its data file. Arguments are passed to the program.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" run
cmake -S "$root" -B "$root/build" -G Ninja -DZOVK_TESTS=OFF -DZOVK_BENCH=OFF >/dev/null
cmake --build "$root/build" --target zovkcal
exec "$root/build/zovkcal" "$@"
