#!/usr/bin/env bash
# The play dialog under a real X server and window manager, as a person uses it: a recording
# in the program folder is double-clicked on the play page, the dialog is closed with a click
# on OK, the recording is double-clicked again, and the space bar then plays it: the dialog
# opens with the player focused every time, not on the OK button of its last showing.
# Usage: play_focus.sh PROGRAM PLACES-TOOL WORKDIR
set -euo pipefail

program=$1
placer=$2
. "$(dirname "$0")/walk.sh"
begin_walk play_focus "$3" sox
require_sound_server

dialog_caption="WAV-Datei abspielen..."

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
    click "JamShellList2[0]" 2
    dialog=$(wait_window "$dialog_caption")
    for _ in $(seq 50); do
        [ "$(xdotool getactivewindow)" = "$dialog" ] && return 0
        sleep 0.1
    done
    fail "the play dialog did not become the active window"
}

folder="$scratch/Programm"
mkdir "$folder"
put_program "$folder"
sox -q -n -r 22050 -c 1 -b 16 "$folder/Ton.wav" synth 8 sine 440 vol 0.3

start_program
take_places "$folder"

click "PageControl2[2]"
sleep 0.2

# First showing: nothing plays; OK, clicked, takes the focus and closes the dialog.
open_recording
sleep 0.5
playing && fail "the recording plays before the user pressed play"
click_in "$dialog" "TPlayWavForm/BitBtn1"
wait_gone "$dialog_caption"

# Second showing: the space bar presses the player's play button.
open_recording
sleep 0.3
xdotool key space
sleep 1
no_window "$dialog_caption" && fail "the space bar closed the dialog instead of playing"
import -window root "$work/play_focus-playing.png"
playing || fail "the space bar did not play the recording"

# Closing the dialog ends the sound at once.
xdotool key Tab sleep 0.2 key space
wait_gone "$dialog_caption"
sleep 0.3
playing && fail "the sound went on after the dialog closed"
kill -0 "$pid" || fail "the program ended"
echo "play dialog focus walked"
