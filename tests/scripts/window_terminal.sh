#!/bin/sh
# The text phase on a real terminal (a pseudo-terminal made by script(1)), as a person at the
# keyboard meets it: while the program waits for a single key the terminal is without echo and line
# editing, one key without RETURN is enough, the key is not echoed, Ctrl+C ends the program with
# status 0, and the terminal's settings are as before after a normal end and after a kill.
#
#   window_terminal.sh ZOVKCAL WORKDIR
set -u

zovkcal=$1
work=$2

say() { echo "window_terminal: $*" >&2; }
fail() {
    say "FAILED: $*"
    [ -s "$run/typescript" ] && { say "--- what the terminal showed"; tail -c 600 "$run/typescript" >&2; echo >&2; }
    exit 1
}

for tool in script stty timeout; do
    command -v "$tool" >/dev/null 2>&1 || { say "SKIPPED: $tool is not installed"; exit 77; }
done

rm -rf "$work"
mkdir -p "$work" || fail "cannot make $work"
# No window: should the program get as far as graphics, it says so on the terminal.
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER

# Waits until the program's terminal is in single-key mode (it waits for a key), at most 10 s.
wait_for_single_key_mode() {
    i=0
    while :; do
        if [ -s "$run/tty" ]; then
            mode=$(stty -a -F "$(cat "$run/tty")" 2>/dev/null)
            case $mode in *-icanon*) case $mode in *-echo\ *) return 0 ;; esac ;; esac
        fi
        i=$((i + 1))
        [ $i -gt 100 ] && return 1
        sleep 0.1
    done
}

# Runs the program on a new terminal in $run; what the keyboard sends comes from the commands that
# are standard input of this function. The terminal's settings are kept before and after.
run_on_terminal() {
    mkdir -p "$run"
    timeout 30 script -qec "tty > tty; stty -g > before; sh -c 'echo \$\$ > pid; exec \"$zovkcal\"'; \
echo \$? > status; stty -g > after" /dev/null >"$run/typescript" 2>&1
}

# 1. A single key, then Ctrl+C.
run=$work/keys
mkdir -p "$run"
(
    cd "$run" || exit 1
    {
        wait_for_single_key_mode || echo "never waited for a single key" >"$run/problem"
        printf 'Q'
        sleep 0.5
        printf '\003'
        sleep 0.5
    } | run_on_terminal
)
[ -f "$run/problem" ] && fail "$(cat "$run/problem")"
[ -f "$run/status" ] || fail "the program did not end"
grep -q "any key to continue" "$run/typescript" || fail "the preface was not shown"
grep -q Q "$run/typescript" && fail "the key was echoed"
[ "$(cat "$run/status")" = 0 ] || fail "status $(cat "$run/status") after a key and Ctrl+C, not 0"
cmp -s "$run/before" "$run/after" || fail "the terminal's settings were not restored"

# 2. Killed while it waits for a key: the terminal is restored all the same.
run=$work/killed
mkdir -p "$run"
(
    cd "$run" || exit 1
    {
        wait_for_single_key_mode || echo "never waited for a single key" >"$run/problem"
        kill -TERM "$(cat "$run/pid")"
        sleep 0.5
    } | run_on_terminal
)
[ -f "$run/problem" ] && fail "$(cat "$run/problem")"
[ "$(cat "$run/status")" = 143 ] || fail "status $(cat "$run/status") after SIGTERM, not 143"
cmp -s "$run/before" "$run/after" || fail "the terminal's settings were not restored after SIGTERM"

say "passed"
exit 0
