#!/bin/sh
# Writes NAME.csv for every case of `cases` with the program given: how the reference files here
# were made (by the program as it was before the change they keep the old figures of).
#
#   make.sh ZOVKCAL
set -eu
zovkcal=$1
here=$(cd "$(dirname "$0")" && pwd)
examples="$here/../../../examples/zovkdat"
designs="$here/../analysis_designs"
grep -v '^#' "$here/cases" | while read -r name args; do
    args=$(echo "$args" | sed "s|EXAMPLES|$examples|; s|DESIGNS|$designs|")
    # shellcheck disable=SC2086
    "$zovkcal" events --format csv $args >"$here/$name.csv" || [ $? -eq 1 ]
done
