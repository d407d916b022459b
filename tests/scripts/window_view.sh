#!/bin/sh
# The live view in its real window, used as a person would: on a private X server (Xvfb), the view
# opened at 800 x 600, keys sent to it with xdotool (each once the program sits waiting), a
# screenshot of the window compared pixel for pixel with the headless screenshot of the same keys
# as a script. The window is then made larger: the picture is drawn again at the new size, as the
# headless run draws it after a size line. Escape with unsaved changes asks, and y ends the view
# with status 0.
#
#   window_view.sh ZOVKCAL WORKDIR
#
# Exit status 77 (skipped) when Xvfb, xdotool or ImageMagick is not installed, unless CI=true.
set -u

zovkcal=$1
work=$2

test_name=window_view
. "$(dirname "$0")/../support/window_test.sh"

# The keys, as xdotool names them and as the headless script's lines: pause, the crank to dead
# centre and two degrees on, notch to 1.5 degrees, the selected dimension 1 % and 0.1 % up, ghost.
keys="space Home period period Right Right Right Prior shift+Prior g"
script_line() {
    case $1 in
    space) echo "key Space" ;;
    period) echo "key ." ;;
    Prior) echo "key PageUp" ;;
    shift+Prior) echo "key shift+PageUp" ;;
    *) echo "key $1" ;;
    esac
}
for key in $keys; do script_line "$key"; done >"$work/script.txt"
cp "$work/script.txt" "$work/resized_script.txt"
echo "size 1000 700" >>"$work/resized_script.txt"
for name in script resized_script; do
    (cd "$work/headless" && timeout 60 "$zovkcal" view --design default --size 800x600 --headless \
        --screenshot "$name.png" <"$work/$name.txt" >out.txt 2>err.txt) ||
        fail "the headless run of $name.txt failed"
done

# The X server (tests/support/window_test.sh).
start_x_server
reachable || fail "cannot reach the X server on $DISPLAY: $(cat "$work/xvfb.log")"

(cd "$work/window" && ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    exec "$zovkcal" view --design default --size 800x600 </dev/null >out.txt 2>err.txt) &
program_pid=$!

window=""
i=0
while [ -z "$window" ]; do
    kill -0 "$program_pid" 2>/dev/null || fail "the view ended without opening its window"
    i=$((i + 1))
    [ $i -gt 300 ] && fail "no window after 30 s"
    window=$(xdotool search --onlyvisible --name '^zovkcal view$' 2>/dev/null | head -n 1)
    [ -z "$window" ] && sleep 0.1
done
say "window $window on display $DISPLAY"
xdotool windowfocus --sync "$window" || fail "cannot give the window the keyboard"

for key in $keys; do
    [ "$key" = space ] || wait_until_idle
    xdotool key --window "$window" -- "$key"
done

# The window shows the headless picture once the keys are handled and the balance made.
# shows NAME EXPECTED: the window's picture in $work/NAME.png equals EXPECTED, within 10 s.
shows() {
    i=0
    while :; do
        if timeout 5 "$import" -window "$window" "$work/$1.png" 2>/dev/null; then
            difference=$("$compare" -metric AE "$2" "$work/$1.png" "$work/$1.diff.png" 2>&1)
            [ "$difference" = 0 ] && return 0
        fi
        i=$((i + 1))
        [ $i -gt 50 ] && fail "the window does not show the headless picture: ${difference:-no screenshot} pixels differ (see $work/$1.png, $work/$1.diff.png)"
        sleep 0.2
    done
}
shows window "$work/headless/script.png"
say "the window shows the headless picture exactly (800x600)"
xdotool windowsize "$window" 1000 700 || fail "cannot resize the window"
shows resized "$work/headless/resized_script.png"
say "the resized window shows the headless picture at 1000x700"

# Escape asks about the unsaved changes; y ends the view.
wait_until_idle
xdotool key --window "$window" Escape
wait_until_idle
xdotool key --window "$window" y
end_and_pass "Escape and y"
