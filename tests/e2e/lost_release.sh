#!/usr/bin/env bash
# An image button held while a modal box opens: the release goes to the box, and the pressed
# picture stays. A click on it then, with the pointer not moved in between, works the button
# once: one close question, one information dialog, one save dialog.
# Usage: lost_release.sh PROGRAM WORKDIR
set -euo pipefail

walk=lost_release
program=$1
work=$2
. "$(dirname "$0")/walk.sh"
require_display xdotool xwininfo sox import

caption="WENDROX Sprach-Knautscher 1.0"
question="Programm beenden"

scratch=$(mktemp -d /tmp/knautscher-lost.XXXXXX)
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

cp "$program" "$scratch/Knautscher"
sox -q -n -r 22050 -c 1 -b 16 "$scratch/Probe.wav" synth 1 sine 440 vol 0.3
LANG=de_DE.UTF-8 LANGUAGE=de "$scratch/Knautscher" >/dev/null 2>&1 &
pid=$!
main=$(wait_window "$caption")
sleep 0.5
read -r _ _ width height < <(client_of "$main")

# Where the pictures' middles lie in the client area: Ueber and Ende at the right end of the
# bottom strip, Go on the page "Sprache verzerren".
declare -A at=(
    [Ueber]="$((width - 163)) $((height - 41))"
    [Ende]="$((width - 59)) $((height - 41))"
    [Go]="278 181"
)
declare -A tab=([distort]="198 14")

# Holds the picture $1 (on the page $2 from the tabs, if any), makes the box $4 open with the key $3, lets go while the
# box shows, answers it with $5, then clicks the pressed picture where the pointer still is:
# the window $6 must show once, and is answered with $7.
held_through_a_box() {
    local picture=$1 page=$2 key=$3 box=$4 box_answer=$5 opened=$6 opened_answer=$7
    read -r x y <<<"${at[$picture]}"
    if [ -n "$page" ]; then
        xdotool mousemove --window "$main" ${tab[$page]} sleep 0.2 click 1
        sleep 0.3
    fi
    xdotool mousemove --window "$main" "$x" "$y" sleep 0.3 mousedown 1 sleep 0.3 key "$key"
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
xdotool mousemove --window "$main" 280 229 sleep 0.2 click 1
sleep 0.3
# Enter loads the recording while Ueber is held; the save dialog needs it loaded.
held_through_a_box Ueber "" Return "Erfolg" Return "Info" alt+F4
held_through_a_box Ende "" alt+F4 "$question" Escape "$question" Escape
held_through_a_box Go distort alt+F4 "$question" Escape "Speichern unter" Escape

# The buttons are up and work as ever: Ende, OK.
xdotool mousemove --window "$main" ${at[Ende]} sleep 0.2 click 1
answer "$question" Return
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "OK did not end the program"
wait "$pid" || fail "the program ended with an error"
pid=
echo "lost releases walked"
