#!/bin/sh
# The text phase on a real terminal (a pseudo-terminal made by script(1)), as a person at the
# keyboard meets it: while the program waits for a single key the terminal is without echo and line
# editing, one key without RETURN is enough, the key is not echoed, Ctrl+C ends the program with
# status 0 (also while a line is typed), and the terminal's settings are as before after a normal
# end and after a kill. Between
# two single keys, the choice of a design by number is typed as a line, with echo.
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

# Waits until the terminal has shown `text`, at most 10 s.
wait_for_output() {
    i=0
    until grep -q "$1" "$run/typescript" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 100 ] && return 1
        sleep 0.1
    done
}

# Runs the program on a new terminal in $run; what the keyboard sends comes from the commands that
# are standard input of this function. The terminal's settings are kept before and after.
# The shell that script(1) starts has no job control, so the program shares its process group and
# a Ctrl+C reaches the shell too: the trap keeps that shell alive to write down the program's status
# (a shell that does not wait cooperatively would otherwise die with the keystroke).
run_on_terminal() {
    mkdir -p "$run"
    SHELL=/bin/sh timeout 30 script -qec "trap : INT; tty > tty; stty -g > before; \
sh -c 'echo \$\$ > pid; exec \"$zovkcal\"'; echo \$? > status; stty -g > after" /dev/null \
        >"$run/typescript" 2>&1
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

# 2. Killed while it waits for a key: the terminal is restored all the same, and the signal shows in
# the status.
for killed in TERM:143 QUIT:131; do
    signal=${killed%:*}
    run=$work/killed-$signal
    mkdir -p "$run"
    (
        cd "$run" || exit 1
        {
            wait_for_single_key_mode || echo "never waited for a single key" >"$run/problem"
            kill -"$signal" "$(cat "$run/pid")"
            sleep 0.5
        } | run_on_terminal
    )
    [ -f "$run/problem" ] && fail "$(cat "$run/problem")"
    [ "$(cat "$run/status")" = "${killed#*:}" ] || fail "status $(cat "$run/status") after SIG$signal, not ${killed#*:}"
    cmp -s "$run/before" "$run/after" || fail "the terminal's settings were not restored after SIG$signal"
done

# 3. Keys and a line in turn: the preface key, the number of a design typed as a line with its echo,
# then L without echo; graphics cannot start without a display, and a last key ends the program.
run=$work/choice
mkdir -p "$run"
printf 'first\n-1\n8\n43\n21.9375\n5.5\n0.5\n0.875\n12\n40\n12.6875\n3.75\n16.4375\n1.8125\n0\n40\n21.25\n' >"$run/zovkdat"
sed 's/^first$/second/' "$run/zovkdat" >>"$run/zovkdat"
(
    cd "$run" || exit 1
    {
        { wait_for_single_key_mode && printf 'x' &&
            wait_for_output "select loco" && sleep 0.3 && printf '2\r' &&
            wait_for_output "Load or Delete" && wait_for_single_key_mode && printf 'L' &&
            wait_for_output "Press any key" && wait_for_single_key_mode && printf 'q'; } ||
            echo "the program did not ask what was expected" >"$run/problem"
        sleep 0.5
    } | run_on_terminal
)
[ -f "$run/problem" ] && fail "$(cat "$run/problem")"
grep -q "second" "$run/typescript" || fail "the designs were not listed"
tr -d '\r' <"$run/typescript" | grep -q "select loco.2$" || fail "the design's number was not echoed"
grep -q "Graphics error: " "$run/typescript" || fail "no graphics error without a display"
tr -d '\r' <"$run/typescript" | grep "Load or Delete" -A3 | grep -q '^L$\|^L[^o]' && fail "the L was echoed"
[ "$(cat "$run/status")" = 1 ] || fail "status $(cat "$run/status") after the graphics error, not 1"
cmp -s "$run/before" "$run/after" || fail "the terminal's settings were not restored"

# 4. Ctrl+C while a line is being typed (the terminal in line mode, so it becomes SIGINT): the
# program ends at once with status 0, as Ctrl+C does at a single key, and the terminal is restored.
run=$work/interrupted
mkdir -p "$run"
cp "$work/choice/zovkdat" "$run/zovkdat"
(
    cd "$run" || exit 1
    {
        { wait_for_single_key_mode && printf 'x' && wait_for_output "select loco" && sleep 0.3 &&
            printf '\003'; } || echo "the program did not ask for a design" >"$run/problem"
        sleep 0.5
    } | run_on_terminal
)
[ -f "$run/problem" ] && fail "$(cat "$run/problem")"
[ -f "$run/status" ] || fail "the program did not end after Ctrl+C in line input"
[ "$(cat "$run/status")" = 0 ] || fail "status $(cat "$run/status") after Ctrl+C in line input, not 0"
cmp -s "$run/before" "$run/after" || fail "the terminal's settings were not restored after Ctrl+C"

say "passed"
exit 0
