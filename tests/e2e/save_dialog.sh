#!/usr/bin/env bash
# The save dialog under a real X server and window manager, typed into as a person types: the
# name of a folder beside the recording, then Enter, opens that folder and saves nothing;
# Escape then closes the dialog at once; a name typed in the opened folder is saved there.
# Usage: save_dialog.sh PROGRAM DISTORT-TOOL WORKDIR
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
    echo "no display: run under scripts/test-session"
    exit 77
fi
for tool in xdotool sox import; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 77; }
done

program=$1
distort=$2
work=$3
caption="WENDROX Sprach-Knautscher 1.0"
dialog_title="Speichern unter"

scratch=$(mktemp -d /tmp/knautscher-e2e-save.XXXXXX)
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    import -window root "$work/save_dialog-failure.png" 2>/dev/null || true
    echo "screen: $work/save_dialog-failure.png" >&2
    exit 1
}

# Waits for a window whose title is exactly $1 and prints its id.
wait_window() {
    local id
    id=$(timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) ||
        fail "no window \"$1\""
    echo "$id"
}

no_window() {
    ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

wait_gone() {
    for _ in $(seq 100); do no_window "$1" && return 0; sleep 0.1; done
    fail "\"$1\" stayed open"
}

# Clicks at client coordinates of the main window.
click() {
    xdotool mousemove --window "$main" "$1" "$2" sleep 0.2 click 1
    sleep 0.3
}

# Answers the box titled $1 with the key $2 and waits until it is gone.
answer() {
    local box
    box=$(wait_window "$1")
    xdotool windowactivate --sync "$box" key "$2"
    wait_gone "$1"
}

# Presses Go on the distortion page and waits for the save dialog.
open_save_dialog() {
    click 278 181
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
cp "$program" "$folder/Knautscher"
sox -q -n -r 22050 -c 1 -b 16 "$folder/Grüße.wav" synth 1.2 sine 220-880 vol 0.5

# A user of its own, so that no view or folder kept by an earlier dialog plays a part.
XDG_CONFIG_HOME="$scratch/config" LANG=de_DE.UTF-8 LANGUAGE=de "$folder/Knautscher" &
pid=$!
main=$(wait_window "$caption")
sleep 1

# Open page: the program folder's one recording is the first row.
xdotool mousemove --window "$main" 280 229 sleep 0.2 click --repeat 2 --delay 80 1
answer "Erfolg" Return
# The folder comes now, so that the recording stays the list's first row above.
mkdir "$folder/Ausgabe"
click 198 14

# The folder's name and Enter: the dialog opens the folder and saves nothing.
open_save_dialog
xdotool type --delay 40 "Ausgabe"
xdotool key Return
sleep 1.5
import -window root "$work/save_dialog-folder.png"
no_window "Erfolg" || fail "Enter on a folder's name saved"
xdotool search --onlyvisible --name "^$dialog_title\$" >/dev/null || fail "the dialog closed"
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

click 563 438
answer "Programm beenden" Return
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "OK did not end the program"
wait "$pid" || fail "the program ended with an error"
pid=
echo "save dialog walked"
