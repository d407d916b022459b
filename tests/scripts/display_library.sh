#!/bin/sh
# The display library is opened only by the window: the program is not linked against SDL2, and
# neither the subcommands nor a headless session load it (the dynamic loader's own account of the
# files it maps, LD_DEBUG=files).
#
#   display_library.sh ZOVKCAL WORKDIR
set -eu
zovkcal=$1
work=$2
mkdir -p "$work"
cd "$work"
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER

fail() { echo "display_library: $*"; exit 1; }

if ldd "$zovkcal" | grep -i sdl; then fail "the program is linked against the display library"; fi

# loads COMMAND...: fails when the run maps the display library.
loads() {
    LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loader" "$@" </dev/null >/dev/null 2>&1 || true
    if cat "$work"/loader.* | grep -i 'file=libSDL2'; then fail "$* loads the display library"; fi
    rm -f "$work"/loader.*
}
loads "$zovkcal" --version
loads "$zovkcal" events --design default --angles 10
loads "$zovkcal" cutoff --design default 25
loads "$zovkcal" report --design default -o "$work/report.pdf"
loads "$zovkcal" --headless
loads "$zovkcal" view --headless --design default

# Without the library the window cannot start, and says why: where this user may hide the library
# in a mount namespace of its own (root, as CI runs), an empty file is laid over it.
library=$(ldconfig -p | sed -n 's/^[[:space:]]*libSDL2-2\.0\.so\.0 .*=> //p' | head -n 1)
if [ -n "$library" ] && unshare -m true 2>/dev/null; then
    : >"$work/empty.so"
    status=0
    printf 'xxx' | DISPLAY=:0 unshare -m sh -c 'mount --bind "$1" "$2" && exec "$3"' sh "$work/empty.so" "$library" \
        "$zovkcal" >"$work/missing.out" 2>&1 || status=$?
    grep -q "^Graphics error: the display library libSDL2-2.0.so.0 cannot be loaded" "$work/missing.out" ||
        fail "no word of the missing display library: $(cat "$work/missing.out")"
    [ "$status" -eq 1 ] || fail "status $status without the display library"
fi
echo "display_library: no display library mapped"
