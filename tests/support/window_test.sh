# What the real-window tests share, sourced by tests/scripts/window_*.sh once they have set `work`
# (the test's own work folder) and `test_name`: the tools they need (a test is skipped, status 77,
# when one is missing outside CI), the work folder made afresh with headless/ and window/ in it,
# the X server and the program under test (program_pid) ended on every way out, and their waits.
# A test may set xvfb_screen (WxHxD, default 1600x1200x24) before it sources this.

say() { echo "$test_name: $*" >&2; }
# In CI the set-up has installed the tools, so a missing one is a failure there, never a silent skip.
skip() {
    [ "${CI:-}" = true ] && fail "$*"
    say "SKIPPED: $*"
    exit 77
}
fail() {
    say "FAILED: $*"
    for f in "$work"/window/out.txt "$work"/window/err.txt "$work"/headless/err.txt; do
        [ -s "$f" ] && { say "--- $f"; tail -n 20 "$f" >&2; }
    done
    exit 1
}

import=/usr/bin/import
compare=/usr/bin/compare
convert=/usr/bin/convert

for tool in Xvfb xdotool timeout; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/setup.sh test installs it)"
done
for tool in "$import" "$compare" "$convert"; do
    [ -x "$tool" ] || skip "$tool is not installed (scripts/setup.sh test installs imagemagick)"
done

rm -rf "$work"
mkdir -p "$work/headless" "$work/window" || fail "cannot make $work"

xvfb_pid=""
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && stop "$program_pid"
    [ -n "$xvfb_pid" ] && stop "$xvfb_pid"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Ends a process this script started and waits until it has gone (at most 5 s, then SIGKILL): an X
# server still shutting down removes its socket last, and would remove the socket of the next
# test's server if that one had the same display number.
stop() {
    kill "$1" 2>/dev/null || return 0
    j=0
    while kill -0 "$1" 2>/dev/null && [ $j -lt 50 ]; do
        j=$((j + 1))
        sleep 0.1
    done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# Waits (at most 20 s) until the program sits waiting, as a person waits to see the screen before
# pressing the next key: a field throws away keys typed before it is ready, as it should.
wait_until_idle() {
    quiet=0
    i=0
    while [ $quiet -lt 3 ] && [ $i -lt 400 ]; do
        state=$(sed 's/.*) //' "/proc/$program_pid/stat" 2>/dev/null | cut -c1)
        case $state in S | D) quiet=$((quiet + 1)) ;; *) quiet=0 ;; esac
        i=$((i + 1))
        sleep 0.05
    done
}

# Waits (at most 10 s) for the program to end after what `$1` names ("Ctrl+C"), checks that it ended
# with status 0, ends the X server and passes the test.
end_and_pass() {
    i=0
    while kill -0 "$program_pid" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 100 ] && fail "the program did not end after $1"
        sleep 0.1
    done
    wait "$program_pid"
    status=$?
    program_pid=""
    [ "$status" -eq 0 ] || fail "the program ended with status $status, not 0"
    stop "$xvfb_pid"
    xvfb_pid=""
    say "passed"
    exit 0
}

# Starts the X server as xvfb_pid, on a display number of this test's own: one from the test's name
# (each window test has its own work folder), or the next free one after it when another run holds
# that one. A number whose lock file or socket is still there is never taken, so no server that is
# still ending can take the socket of this one away. DISPLAY names it afterwards.
start_x_server() {
    number=$(($(basename "$work" | cksum | cut -d ' ' -f 1) % 500 * 8 + 1000))
    tries=0
    while :; do
        tries=$((tries + 1))
        [ $tries -gt 40 ] && fail "no free display number from $((number - tries + 1)) on: $(cat "$work/xvfb.log" 2>/dev/null)"
        if [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; then
            number=$((number + 1))
            continue
        fi
        : >"$work/display"
        # -noreset: a server resets when its last client leaves, and a client that connects meanwhile
        # is refused; the check below and each search for the window connect and leave while the
        # program may be opening its window.
        Xvfb ":$number" -displayfd 3 -noreset -screen 0 "${xvfb_screen:-1600x1200x24}" -nolisten tcp 3>"$work/display" \
            >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        i=0
        # Xvfb writes the number once it takes connections; it ends at once when the number is taken.
        while [ ! -s "$work/display" ] && kill -0 "$xvfb_pid" 2>/dev/null; do
            i=$((i + 1))
            [ $i -gt 100 ] && fail "Xvfb did not start on :$number within 10 s: $(cat "$work/xvfb.log")"
            sleep 0.1
        done
        [ -s "$work/display" ] && break
        wait "$xvfb_pid"
        xvfb_pid=""
        number=$((number + 1))
    done
    DISPLAY=:$number
    export DISPLAY
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# The server takes a client. It must before the program is started; otherwise the failure is the
# server's, and said as such.
reachable() { xdotool getdisplaygeometry >/dev/null 2>&1; }
