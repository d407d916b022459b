#!/bin/sh
# The end of the interactive program in its real window, many times over on a busy machine: the
# display library's close meets the X server's answers at a different moment in each run, and a
# run whose close went wrong once ended in an X error and a crash. Each run: two blanks on the
# terminal, then N, O, 15 RETURN, 99 RETURN and a last key in the window; the program must end by
# itself with status 0, nothing of the X library's on its standard error. The machine is kept busy
# by loops of this script's own, one a core it runs on.
#
#   window_ends.sh ZOVKCAL WORKDIR
#
#   ZOVK_END_RUNS   how many runs (default 50)
#   ZOVK_END_CORES  the cores (a taskset list such as 0,1) the X server, the program and the load are
#                   held to; default: wherever the system puts them
#   ZOVK_END_LOAD   how many busy loops make the load (default: two a core of ZOVK_END_CORES, else 4)
# Exit status 77 (skipped) when Xvfb, xdotool or ImageMagick is not installed, unless CI=true.
set -u

zovkcal=$1
work=$2
runs=${ZOVK_END_RUNS:-50}
cores=${ZOVK_END_CORES:-}

test_name=window_ends
# The screen of the report that found the crash.
xvfb_screen=1280x1024x24
. "$(dirname "$0")/../support/window_test.sh"

# Held to the cores, this script passes them on to everything it starts.
if [ -n "$cores" ]; then
    command -v taskset >/dev/null 2>&1 || skip "taskset is not installed"
    taskset -p -c "$cores" $$ >/dev/null || fail "cannot hold the test to the cores $cores"
    loads=${ZOVK_END_LOAD:-$(($(nproc) * 2))}
else
    loads=${ZOVK_END_LOAD:-4}
fi

load_pids=""
stop_load() {
    for pid in $load_pids; do kill "$pid" 2>/dev/null; done
    for pid in $load_pids; do wait "$pid" 2>/dev/null; done
    load_pids=""
}
trap 'stop_load; cleanup' EXIT

start_x_server
reachable || fail "cannot reach the X server on $DISPLAY: $(cat "$work/xvfb.log")"

k=0
while [ $k -lt "$loads" ]; do
    sh -c 'while :; do :; done' &
    load_pids="$load_pids $!"
    k=$((k + 1))
done

# Waits (at most 20 s) for the window; its id in `window`.
find_window() {
    window=""
    i=0
    while [ -z "$window" ]; do
        kill -0 "$program_pid" 2>/dev/null || fail "run $run: the program ended without opening its window"
        i=$((i + 1))
        [ $i -gt 200 ] && fail "run $run: no window after 20 s"
        window=$(xdotool search --onlyvisible --name '^zovkcal$' 2>/dev/null | head -n 1)
        [ -z "$window" ] && sleep 0.1
    done
}

send_key() {
    wait_until_idle
    case $1 in
    type:*) xdotool type --delay 30 -- "${1#type:}" ;;
    key:*) xdotool key -- "${1#key:}" ;;
    esac
}

printf '  ' >"$work/text_keys"
run=1
while [ "$run" -le "$runs" ]; do
    (cd "$work/window" && ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
        exec "$zovkcal" <"$work/text_keys" >out.txt 2>err.txt) 2>/dev/null &
    program_pid=$!
    find_window
    xdotool windowfocus --sync "$window" 2>/dev/null || fail "run $run: cannot give the window the keyboard"
    for key in type:N type:O type:15 key:Return type:99 key:Return type:q; do send_key "$key"; done
    i=0
    while kill -0 "$program_pid" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 200 ] && fail "run $run: the program did not end within 20 s of its last key"
        sleep 0.1
    done
    wait "$program_pid"
    status=$?
    program_pid=""
    [ "$status" -eq 0 ] || fail "run $run: the program ended with status $status, not 0"
    if grep -q "X Error\|X_SendEvent\|BadWindow" "$work/window/err.txt"; then
        fail "run $run: the X library spoke on standard error"
    fi
    run=$((run + 1))
done
stop_load
say "$runs runs ended with status 0 under a load of $loads loops${cores:+ on cores $cores}"
stop "$xvfb_pid"
xvfb_pid=""
say "passed"
exit 0
