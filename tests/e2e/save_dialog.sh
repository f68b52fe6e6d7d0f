#!/usr/bin/env bash
# The save dialog under a real X server and window manager, typed into as a person types: the
# name of a folder beside the recording, then Enter, opens that folder and saves nothing;
# Escape then closes the dialog at once; a name typed in the opened folder is saved there.
# Usage: save_dialog.sh PROGRAM DISTORT-TOOL PLACES-TOOL WORKDIR
set -euo pipefail

program=$1
distort=$2
placer=$3
. "$(dirname "$0")/walk.sh"
begin_walk save_dialog "$4" sox

dialog_title="Speichern unter"

# Presses Go on the distortion page and waits for the save dialog.
open_save_dialog() {
    click GoBtn1
    local dialog
    dialog=$(wait_window "$dialog_title")
    xdotool windowactivate --sync "$dialog"
    sleep 0.5
}

# Nothing but what is listed stays in the folder $1.
only_these() {
    local folder=$1
    shift
    [ "$(cd "$folder" && ls -A | sort)" = "$(printf '%s\n' "$@" | sort)" ] ||
        fail "$folder holds: $(ls -A "$folder")"
}

folder="$scratch/Proben Ördner"
mkdir "$folder"
put_program "$folder"
sox -q -n -r 22050 -c 1 -b 16 "$folder/Grüße.wav" synth 1.2 sine 220-880 vol 0.5

# A user of its own, so that no view or folder kept by an earlier dialog plays a part.
start_program XDG_CONFIG_HOME="$scratch/config"
sleep 0.5
take_places "$folder"

# Open page: the program folder's one recording is the first row.
click "JamShellList1[0]" 2
answer "Erfolg" Return
# The folder comes now, so that the recording stays the list's first row above.
mkdir "$folder/Ausgabe"
click "PageControl2[1]"

# The folder's name and Enter: the dialog opens the folder and saves nothing.
open_save_dialog
xdotool type --delay 40 "Ausgabe"
xdotool key Return
sleep 1.5
import -window root "$work/save_dialog-folder.png"
no_window "Erfolg" || fail "Enter on a folder's name saved"
windows_titled "$dialog_title" >/dev/null || fail "the dialog closed"
only_these "$folder" Ausgabe Grüße.wav Knautscher
only_these "$folder/Ausgabe"

# One Escape closes the dialog and ends the run without a word.
xdotool key Escape
wait_gone "$dialog_title"
sleep 0.5
no_window "Erfolg" || fail "Escape saved"
kill -0 "$pid" || fail "the program ended"

# Into the folder again, and a name typed there is saved there.
open_save_dialog
xdotool type --delay 40 "Ausgabe"
xdotool key Return
sleep 1
xdotool type --delay 40 "ergebnis"
xdotool key Return
answer "Erfolg" Return
only_these "$folder" Ausgabe Grüße.wav Knautscher
only_these "$folder/Ausgabe" ergebnis.WAV
"$distort" "$folder/Grüße.wav" higher normal "$scratch/erwartet.wav"
cmp "$folder/Ausgabe/ergebnis.WAV" "$scratch/erwartet.wav" || fail "the written file differs from the engine's"

click EndeBtn
answer "$question" Return
program_ends OK
echo "save dialog walked"
