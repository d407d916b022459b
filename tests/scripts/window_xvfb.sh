#!/bin/sh
# The program in its real window, used as a person would: on a private X server (Xvfb), the keys of
# the text phase typed on standard input, the keys of the graphics phase sent to the window with
# xdotool (each once the program sits waiting, as a person looks before the next key), a screenshot
# of the window taken while the program waits, scaled back to 640 x 480 and compared pixel for pixel
# with the screenshot of a headless run of the same keys. F12 in the window
# must save the same screen as a PNG; a last key must still be taken, and Ctrl+C must end the program
# with status 0.
#
#   window_xvfb.sh ZOVKCAL WORKDIR
#
# The keys can be changed through the environment:
#   ZOVK_TEXT_KEYS      bytes for the text phase (printf format)               default: two blanks
#   ZOVK_GRAPHICS_KEYS  keys for the graphics phase before the screenshot,
#                       "type:TEXT" or "key:NAME" (X key names), blank-separated  default: a refused
#                       key and F12, which leave the first graphics screen as it is
#   ZOVK_FINAL_KEY      key sent after the screenshot ("key:NAME" or "type:T")   default: key:n
#   ZOVK_EXPECT_TEXT    a text the screen must show, as a line "X Y C TEXT" of the headless run's
#                       transcript; the window, showing that screen exactly, shows it too
# Exit status 77 (skipped) when Xvfb, xdotool or ImageMagick is not installed, unless CI=true.
set -u

zovkcal=$1
work=$2
text_keys=${ZOVK_TEXT_KEYS-'  '}
graphics_keys=${ZOVK_GRAPHICS_KEYS-'type:x key:F12'}
final_key=${ZOVK_FINAL_KEY-'key:n'}
expect_text=${ZOVK_EXPECT_TEXT-}

test_name=window_xvfb
. "$(dirname "$0")/../support/window_test.sh"

# The bytes a headless run reads for a graphics-phase key: an extended key is 0 and its scan code.
key_bytes() {
    case $1 in
    type:*) printf '%s' "${1#type:}" ;;
    key:Return | key:KP_Enter) printf '\r' ;;
    key:BackSpace) printf '\010' ;;
    key:Escape) printf '\033' ;;
    key:Tab) printf '\t' ;;
    key:space) printf ' ' ;;
    key:Up) printf '\000H' ;;
    key:Down) printf '\000P' ;;
    key:Left) printf '\000K' ;;
    key:Right) printf '\000M' ;;
    key:Home) printf '\000G' ;;
    key:End) printf '\000O' ;;
    key:Prior) printf '\000I' ;;
    key:Next) printf '\000Q' ;;
    key:Insert) printf '\000R' ;;
    key:Delete) printf '\000S' ;;
    key:F1) printf '\000;' ;;
    key:F12) printf '\000\206' ;;
    key:?) printf '%s' "${1#key:}" ;;
    *) fail "no headless bytes known for the key $1" ;;
    esac
}


send_key() {
    wait_until_idle
    case $1 in
    type:*) xdotool type --delay 30 -- "${1#type:}" ;;
    key:*) xdotool key -- "${1#key:}" ;;
    esac
}

# A screenshot of the window in $work/$1_full.png, and in $work/$1.out.png the part $2 of it
# (a crop geometry; the whole window when empty) scaled back to 640 x 480. A window that closes
# while it is read can hold import up: it gets a few seconds.
window_picture() {
    timeout 5 "$import" -window "$window" "$work/$1_full.png" 2>/dev/null || return 1
    if [ -n "$2" ]; then
        "$convert" "$work/$1_full.png" -crop "$2" +repage -filter point -resize '640x480!' "$work/$1.out.png"
    else
        "$convert" "$work/$1_full.png" -filter point -resize '640x480!' "$work/$1.out.png"
    fi
}

# How many pixels of picture $1 differ from the headless screen (the differing ones drawn into $2
# when given). Only the figure counts: compare ends with status 1 whenever the pictures differ.
pixels_differing() {
    "$compare" -metric AE "$expected" "$1" "${2:-null:}" 2>&1
}

# 1. The headless run: the same keys, then the input ends while the program waits for the next key,
# and the screen at that moment is written.
printf "$text_keys" >"$work/text_keys" || fail "bad ZOVK_TEXT_KEYS"
cp "$work/text_keys" "$work/all_keys"
for key in $graphics_keys; do key_bytes "$key" >>"$work/all_keys"; done
(cd "$work/headless" && timeout 60 "$zovkcal" --headless --screenshot expected.png \
    --transcript transcript.txt <"$work/all_keys" >out.txt 2>err.txt)
headless_status=$?

# 2. The X server (tests/support/window_test.sh).
start_x_server
reachable || fail "cannot reach the X server on $DISPLAY that Xvfb announced: $(cat "$work/xvfb.log")"

# 3. The program in its window; the text phase reads its keys from standard input.
# In a sanitizer build leak checking is off for this run only: the display libraries that the window
# loads keep memory until the end, in modules already unloaded then, which no suppression can name.
# The program's own memory is checked by the headless runs.
(cd "$work/window" && ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    exec "$zovkcal" <"$work/text_keys" >out.txt 2>err.txt) &
program_pid=$!

window=""
i=0
while [ -z "$window" ]; do
    if ! kill -0 "$program_pid" 2>/dev/null; then
        wait "$program_pid"
        status=$?
        program_pid=""
        if grep -q "Graphics error" "$work/window/out.txt"; then
            reachable || fail "the X server on $DISPLAY could no longer be reached (server $(kill -0 "$xvfb_pid" 2>/dev/null && echo running || echo ended)): $(cat "$work/xvfb.log")"
            fail "the window could not be opened on $DISPLAY, which takes clients"
        fi
        fail "the program ended (status $status) without opening its window"
    fi
    i=$((i + 1))
    [ $i -gt 300 ] && fail "no window after 30 s"
    window=$(xdotool search --onlyvisible --name '^zovkcal$' 2>/dev/null | head -n 1)
    [ -z "$window" ] && sleep 0.1
done
say "window $window on display $DISPLAY"
[ "$headless_status" -eq 3 ] || fail "the headless run ended with status $headless_status, not waiting for a key"
# What is compared must be a drawn graphics screen, not an empty one that any blank window matches.
colours=$("$convert" "$work/headless/expected.png" -format '%k' info: 2>/dev/null)
[ "${colours:-0}" -gt 1 ] || fail "the headless screen to compare is blank (${colours:-no} colours)"
if [ -n "$expect_text" ]; then
    grep -Fxq -- "$expect_text" "$work/headless/transcript.txt" ||
        fail "the screen does not show \"$expect_text\" (see $work/headless/transcript.txt)"
fi

# Keys go where a person's would: to the window that has the keyboard.
xdotool windowfocus --sync "$window" || fail "cannot give the window the keyboard"
for key in $graphics_keys; do send_key "$key"; done

# 4. The window shows the screen once the program waits; until then it may still be drawing.
expected="$work/headless/expected.png"
shown="$work/window.out.png"
i=0
while :; do
    if window_picture window ""; then
        difference=$(pixels_differing "$shown" "$work/window.diff.png")
        [ "$difference" = 0 ] && break
    fi
    i=$((i + 1))
    [ $i -gt 50 ] && fail "the window does not show the headless screen: ${difference:-no screenshot} pixels differ (see $shown, $work/window.diff.png)"
    sleep 0.2
done
say "the window shows the headless screen exactly ($("$convert" "$work/window_full.png" -format '%wx%h' info:) scaled to 640x480)"

# F12 in the window saved the screen as the headless run did.
case " $graphics_keys " in
*" key:F12 "*)
    [ -f "$work/window/zovkshot-001.png" ] || fail "F12 saved no screenshot in the working directory"
    difference=$("$compare" -metric AE "$work/headless/zovkshot-001.png" "$work/window/zovkshot-001.png" \
        null: 2>&1)
    [ "$difference" = 0 ] || fail "the F12 screenshot differs from the headless one in $difference pixels"
    ;;
esac

# A window made larger by hand shows the same screen, still enlarged by the whole factor 2 (square
# pixels) and centred on black, while the program goes on waiting.
xdotool windowsize "$window" 1400 1000 || fail "cannot resize the window"
i=0
while :; do
    if window_picture resized 1280x960+60+20 &&
        [ "$("$convert" "$work/resized_full.png" -format '%wx%h' info:)" = 1400x1000 ] &&
        [ "$(pixels_differing "$work/resized.out.png")" = 0 ] &&
        border=$("$convert" "$work/resized_full.png" -crop 60x1000+0+0 +repage -format '%[fx:maxima]' info:) &&
        [ "$border" = 0 ]; then
        break
    fi
    i=$((i + 1))
    [ $i -gt 50 ] && fail "the resized window does not show the screen at twice its size, centred (see $work/resized_full.png)"
    sleep 0.2
done
say "the resized window shows the same screen, twice its size, centred"

# 5. The program still takes keys: the final key ends the program or changes the screen; then
# Ctrl+C ends it at once with status 0.
send_key "$final_key"
i=0
while sleep 0.2 && kill -0 "$program_pid" 2>/dev/null; do
    if window_picture final 1280x960+60+20; then
        case $(pixels_differing "$work/final.out.png") in '' | 0 | *[!0-9]*) ;; *) break ;; esac
    fi
    i=$((i + 1))
    [ $i -gt 50 ] && fail "the final key $final_key was not taken: the screen stayed as it was"
done
if kill -0 "$program_pid" 2>/dev/null; then
    xdotool key ctrl+c
fi
end_and_pass "Ctrl+C"
