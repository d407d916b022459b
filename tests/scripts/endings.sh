#!/bin/sh
# Every way out of the program goes through the platform's endings (src/platform/exits.cpp): no
# other source file calls exit(), _Exit() or quick_exit(), so no path forgets the terminal, the
# screenshot or the transcript.
#
#   endings.sh ZOVKCAL WORKDIR
set -eu
src="$(cd "$(dirname "$0")/../../src" && pwd)"
found=$(grep -rnE '(^|[^_[:alnum:].])(std::)?(_Exit|quick_exit|exit)[[:space:]]*\(' "$src" --include='*.cpp' --include='*.h' |
    grep -v "^$src/platform/exits.cpp:" | grep -vE ':[0-9]+:[[:space:]]*//' || true)
if [ -n "$found" ]; then
    echo "exit calls outside src/platform/exits.cpp:"
    echo "$found"
    exit 1
fi
