#!/usr/bin/env bash
# Logging off while the program runs, under a session manager of the test's own: the program
# asks once; OK lets the session end it, with no second question; Cancel refuses the log-off
# and the program goes on; a log-off that allows no question ends it unasked.
# Usage: logoff.sh PROGRAM SESSION-MANAGER WORKDIR
set -euo pipefail

program=$1
manager=$2
. "$(dirname "$0")/walk.sh"
begin_walk logoff "$3"

log=$work/logoff-session.log
: >"$log"
tell_more() {
    echo "the session manager said:"
    sed 's/^/    /' "$log"
}
sm_pid=
sm_in=
clean_more() {
    # Its input closed, the session manager ends and removes its socket.
    [ -n "$sm_in" ] && exec {sm_in}>&-
    if [ -n "$sm_pid" ]; then
        for _ in $(seq 20); do kill -0 "$sm_pid" 2>/dev/null || break; sleep 0.1; done
        kill "$sm_pid" 2>/dev/null || true
    fi
}

# Waits for the session manager to report the line $1; every line goes to the log.
expect_sm() {
    local line
    while IFS= read -r -t 30 line <&"$sm_out"; do
        echo "$line" >>"$log"
        [ "$line" = "$1" ] && return 0
        case $line in
            interact-request | error*) fail "\"$line\" while waiting for \"$1\"" ;;
        esac
    done
    fail "the session manager never said \"$1\""
}

tell_sm() {
    echo "$1" >>"$log"
    echo "$1" >&"$sm_in"
}

# Starts the session manager and the program as its client, and waits until both are ready.
start() {
    echo "--- $1" >>"$log"
    rm -f "$scratch/to-sm" "$scratch/from-sm"
    mkfifo "$scratch/to-sm" "$scratch/from-sm"
    "$manager" <"$scratch/to-sm" >"$scratch/from-sm" &
    sm_pid=$!
    exec {sm_in}>"$scratch/to-sm" {sm_out}<"$scratch/from-sm"
    local line
    IFS= read -r -t 10 line <&"$sm_out" || fail "the session manager did not start"
    echo "$line" >>"$log"
    start_program SESSION_MANAGER="${line#address }"
    expect_sm registered
    expect_sm "save-done success=1"  # a new client's first save, with nothing ending
}

# After the session's order to end: the process ends within a few seconds, and asks nothing.
ends_unasked() {
    for _ in $(seq 100); do
        no_window "$question" || fail "asked again after the session's order to end"
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "still running after the session's order to end"
    wait "$pid" || fail "the program ended with an error"
    pid=
    expect_sm closed
    wait "$sm_pid" 2>/dev/null || true
    sm_pid=
    exec {sm_out}<&- {sm_in}>&-
    sm_in=
}

put_program "$scratch"

# OK: the session ends the program, without a second question.
start "log-off, OK"
tell_sm "save any"
expect_sm interact-request
answer "$question" Return
expect_sm "interact-done cancel=0"
expect_sm "save-done success=1"
tell_sm die
ends_unasked

# Cancel: the log-off is refused, the program runs on; a later log-off that allows no
# question ends it unasked.
start "log-off, Cancel"
tell_sm "save any"
expect_sm interact-request
answer "$question" Escape
expect_sm "interact-done cancel=1"
expect_sm "save-done success=0"
expect_sm shutdown-cancelled
sleep 1
kill -0 "$pid" 2>/dev/null || fail "Cancel ended the program"
windows_titled "$caption" >/dev/null || fail "the main window is gone"
tell_sm "save none"
expect_sm "save-done success=1"
no_window "$question" || fail "asked although the session allows no question"
tell_sm die
ends_unasked

# A log-off that allows no question, first thing.
start "log-off, no question allowed"
tell_sm "save none"
expect_sm "save-done success=1"
no_window "$question" || fail "asked although the session allows no question"
tell_sm die
ends_unasked

echo "log-off walked"
