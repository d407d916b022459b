#!/bin/sh
# The display library is opened only by the window: the program is not linked against SDL2, and
# neither the subcommands nor a headless session load it (the dynamic loader's own account of the
# files it maps, LD_DEBUG=files). So too the drawing library: the program is not linked against
# cairo or fontconfig, the answers that draw nothing (the version, events, the cut-off table) map
# neither, and a report maps them.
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
if ldd "$zovkcal" | grep -Ei 'cairo|fontconfig'; then fail "the program is linked against the drawing library"; fi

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

# draws COMMAND...: whether the run maps the drawing library.
draws() {
    LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loader" "$@" </dev/null >/dev/null 2>&1 || true
    mapped=no
    if cat "$work"/loader.* | grep -Eq 'file=libcairo\.so|file=libfontconfig\.so'; then mapped=yes; fi
    rm -f "$work"/loader.*
    echo $mapped
}
for command in "--version" "events --design default --angles 10" "cutoff --design default 25" \
    "design --design default"; do
    # shellcheck disable=SC2086
    [ "$(draws "$zovkcal" $command)" = no ] || fail "zovkcal $command loads the drawing library"
done
[ "$(draws "$zovkcal" report --design default -o "$work/drawn.pdf")" = yes ] ||
    fail "a report did not load the drawing library: is the test looking at the right names?"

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
# Without the drawing library a report cannot be drawn, and says why in one line, status 1.
library=$(ldconfig -p | sed -n 's/^[[:space:]]*libcairo\.so\.2 .*=> //p' | head -n 1)
if [ -n "$library" ] && unshare -m true 2>/dev/null; then
    : >"$work/empty.so"
    status=0
    unshare -m sh -c 'mount --bind "$1" "$2" && exec "$3" report --design default -o "$4"' sh "$work/empty.so" \
        "$library" "$zovkcal" "$work/missing.pdf" >"$work/missing.out" 2>&1 || status=$?
    grep -q "^zovkcal: the drawing library libcairo.so.2 cannot be loaded" "$work/missing.out" ||
        fail "no word of the missing drawing library: $(cat "$work/missing.out")"
    [ "$status" -eq 1 ] || fail "status $status without the drawing library"
    [ ! -e "$work/missing.pdf" ] || fail "a report was written without the drawing library"
fi
echo "display_library: no display library mapped, the drawing library only where something is drawn"
