#!/bin/sh
# Builds the browser page into OUT (default: build/web under the project): the program's core
# compiled to WebAssembly with emscripten into one script, zovkcore.js (the module inlined, so the
# page opens from disk and node loads it without fetching a file beside it), the example designs
# as a script, and the page's own HTML, JavaScript and styles copied beside them.
#   web/build.sh [OUT]            the whole page
#   web/build.sh --module OUT     the module only;  web/build.sh --page OUT   the rest only
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
part=all
case "${1:-}" in
    --module) part=module; shift ;;
    --page) part=page; shift ;;
esac
out=${1:-$root/build/web}
mkdir -p "$out"

# emcc runs its JavaScript helpers with the node first on the path; they need the Debian-packaged
# modules when that node is not Debian's own.
NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
export NODE_PATH

src=$root/src
# The core the page needs, and nothing that draws, reads keys, touches files or links SDL or
# cairo: the gear solver, the record and its text, the derived quantities, the analysis layer, the
# design assistant's sensitivity, lead difference, tuner and tolerance bands (on one thread here),
# and the text and CSV forms of their tables and the option checks the subcommands share.
# The whole of the kinematics and analysis folders, so that what they gain the module gains.
sources="
    $src/kinematics/*.cpp $src/analysis/*.cpp
    $src/locodata/locodata.cpp $src/locodata/records.cpp $src/locodata/design_text.cpp $src/engine/*.cpp
    $src/assistant/sensitivity.cpp $src/assistant/dimensions.cpp $src/assistant/lead_difference.cpp
    $src/assistant/tune.cpp $src/assistant/constrained_step.cpp $src/assistant/tolerance.cpp
    $src/cli/analysis_tables.cpp $src/cli/figures_text.cpp $src/cli/comparison_tables.cpp $src/cli/tune_text.cpp
    $src/cli/option_checks.cpp $src/cli/save_title.cpp
    $src/platform/formatted.cpp $src/platform/shown_text.cpp $src/platform/check.cpp
    $root/web/module/core_module.cpp $root/web/module/endings.cpp"

if [ "$part" != page ]; then
# -fexceptions: the analysis layer turns the gear's failures into values by catching them.
# EMBIND_STD_STRING_IS_UTF8=0: texts pass as bytes, one character each, so a data file with bytes
# beyond ASCII comes back byte for byte.
# shellcheck disable=SC2086
em++ -std=c++20 -O2 -Wall -Wextra -Werror -fexceptions \
    -I"$src" -include "$src/locodata/joint_names.h" \
    $sources \
    --bind -sMODULARIZE=1 -sEXPORT_NAME=ZovkCore -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 \
    -sENVIRONMENT=web,worker,node -sFILESYSTEM=0 -sEMBIND_STD_STRING_IS_UTF8=0 \
    -o "$out/zovkcore.js"
fi
[ "$part" = module ] && exit 0

# The example designs, as the file holds them, for a page that makes no request.
node -e '
const fs = require("fs");
const text = fs.readFileSync(process.argv[1], "latin1");
fs.writeFileSync(process.argv[2], "// The example designs (examples/zovkdat), made by the build.\nconst ZOVK_EXAMPLES = " + JSON.stringify(text) + ";\n");
' "$root/examples/zovkdat" "$out/examples.js"

cp "$root/web/index.html" "$root/web/page.js" "$root/web/style.css" "$out/"
[ "$part" = all ] && echo "page built in $out: open $out/index.html"
exit 0
