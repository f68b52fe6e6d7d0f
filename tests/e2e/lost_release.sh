#!/usr/bin/env bash
# An image button held while a modal box opens: the release goes to the box, and the pressed
# picture stays. A click on it then, with the pointer not moved in between, works the button
# once: one close question, one information dialog, one save dialog.
# Usage: lost_release.sh PROGRAM PLACES-TOOL WORKDIR
set -euo pipefail

program=$1
placer=$2
. "$(dirname "$0")/walk.sh"
begin_walk lost_release "$3" sox

put_program "$scratch"
sox -q -n -r 22050 -c 1 -b 16 "$scratch/Probe.wav" synth 1 sine 440 vol 0.3
start_program
take_places "$scratch"

# Holds the picture $1 (on the page of the tab $2, if any), makes the box $4 open with the key
# $3, lets go while the box shows, answers it with $5, then clicks the pressed picture where
# the pointer still is: the window $6 must show once, and is answered with $7.
held_through_a_box() {
    local picture=$1 tab=$2 key=$3 box=$4 box_answer=$5 opened=$6 opened_answer=$7 point
    [ -z "$tab" ] || click "$tab"
    point=$(at "$picture") || exit 1
    xdotool mousemove $point sleep 0.3 mousedown 1 sleep 0.3 key "$key"
    wait_window "$box" >/dev/null
    xdotool mouseup 1
    sleep 0.3
    answer "$box" "$box_answer"
    sleep 0.3
    xdotool click 1
    local count
    count=$(count_showings "$opened" "$opened_answer")
    [ "$count" -eq 1 ] || fail "$picture held through \"$box\": \"$opened\" came $count times"
    kill -0 "$pid" || fail "$picture held through \"$box\": the program ended"
}

# The open page's list takes the keyboard: a click on its first row, the recording.
click "JamShellList1[0]"
# Enter loads the recording while Ueber is held; the save dialog needs it loaded.
held_through_a_box ueberbtn "" Return "Erfolg" Return "Info" alt+F4
held_through_a_box EndeBtn "" alt+F4 "$question" Escape "$question" Escape
held_through_a_box GoBtn1 "PageControl2[1]" alt+F4 "$question" Escape "Speichern unter" Escape

# The buttons are up and work as ever: Ende, OK.
click EndeBtn
answer "$question" Return
program_ends OK
echo "lost releases walked"
