#!/usr/bin/env bash
# The play dialog under a real X server and window manager, as a person uses it: a recording
# in the program folder is double-clicked on the play page, the dialog is closed with a click
# on OK, the recording is double-clicked again, and the space bar then plays it: the dialog
# opens with the player focused every time, not on the OK button of its last showing.
# Usage: play_focus.sh PROGRAM WORKDIR
set -euo pipefail

if [ -z "${DISPLAY:-}" ] || [ -z "${PULSE_SERVER:-}" ]; then
    echo "no display or sound server: run under scripts/test-session"
    exit 77
fi
for tool in xdotool xwininfo sox pactl import; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 77; }
done

program=$1
work=$2
caption="WENDROX Sprach-Knautscher 1.0"
dialog_caption="WAV-Datei abspielen..."

scratch=$(mktemp -d /tmp/knautscher-e2e.XXXXXX)
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    import -window root "$work/play_focus-failure.png" 2>/dev/null || true
    echo "screen: $work/play_focus-failure.png" >&2
    exit 1
}

# Waits for a window whose title is exactly $1 and prints its id. The matches are taken
# whole: cutting the search's output short could end it by SIGPIPE, a failure under pipefail.
wait_window() {
    local ids
    ids=$(timeout 60 xdotool search --sync --onlyvisible --name "^${1//./\\.}\$" 2>/dev/null) ||
        fail "no window \"$1\""
    echo "${ids%%$'\n'*}"
}

shown() {
    xdotool search --onlyvisible --name "^${1//./\\.}\$" >/dev/null 2>&1
}

wait_gone() {
    for _ in $(seq 100); do shown "$1" || return 0; sleep 0.1; done
    fail "window \"$1\" stayed open"
}

# True while a stream of the program plays, not paused, on the session's sound server.
playing() {
    pactl list sink-inputs | awk -v pid="$pid" '
        /^Sink Input #/ { corked = "" }
        /Corked:/ { corked = $2 }
        index($0, "application.process.id = \"" pid "\"") && corked == "no" { found = 1 }
        END { exit !found }'
}

# Double-clicks the list's first row on the play page: the recording, the folder's one file.
open_recording() {
    sleep 0.6  # a fresh double-click, not the tail of the last clicks
    xdotool mousemove --window "$main" 280 229 sleep 0.2 click --repeat 2 --delay 80 1
    dialog=$(wait_window "$dialog_caption")
    for _ in $(seq 50); do
        [ "$(xdotool getactivewindow)" = "$dialog" ] && return 0
        sleep 0.1
    done
    fail "the play dialog did not become the active window"
}

folder="$scratch/Programm"
mkdir "$folder"
cp "$program" "$folder/Knautscher"
sox -q -n -r 22050 -c 1 -b 16 "$folder/Ton.wav" synth 8 sine 440 vol 0.3

LANG=de_DE.UTF-8 LANGUAGE=de "$folder/Knautscher" &
pid=$!
main=$(wait_window "$caption")
sleep 1

# The third tab, "WAV-Datei abspielen".
xdotool mousemove --window "$main" 340 14 sleep 0.2 click 1
sleep 0.5

# First showing: nothing plays; OK, clicked, takes the focus and closes the dialog. OK is
# BitBtn1 of the dialog's description: 113 x 25 at 97, 56.
open_recording
sleep 0.5
playing && fail "the recording plays before the user pressed play"
xdotool mousemove --window "$dialog" $((97 + 113 / 2)) $((56 + 25 / 2)) sleep 0.2 click 1
wait_gone "$dialog_caption"

# Second showing: the space bar presses the player's play button.
open_recording
sleep 0.3
xdotool key space
sleep 1
shown "$dialog_caption" || fail "the space bar closed the dialog instead of playing"
import -window root "$work/play_focus-playing.png"
playing || fail "the space bar did not play the recording"

# Closing the dialog ends the sound at once.
xdotool key Tab sleep 0.2 key space
wait_gone "$dialog_caption"
sleep 0.3
playing && fail "the sound went on after the dialog closed"
kill -0 "$pid" || fail "the program ended"
echo "play dialog focus walked"
