#!/usr/bin/env bash
# The main road under a real X server and window manager, as a person walks it: load a
# recording from the program folder with a double-click, distort it lower and faster with
# the Go button, save it under a typed name, and end the program after the question. Controls
# are found by their names in the window laid out on this display (PLACES-TOOL), so that a
# control that is gone fails the walk with its name.
# Usage: main_road.sh PROGRAM DISTORT-TOOL PLACES-TOOL WORKDIR
set -euo pipefail

program=$1
distort=$2
placer=$3
. "$(dirname "$0")/walk.sh"
begin_walk main_road "$4" xprop sox

# A program folder and a recording whose names need more than ASCII.
folder="$scratch/Proben Ördner"
mkdir "$folder"
put_program "$folder"
sox -q -n -r 22050 -c 1 -b 16 "$folder/Grüße.wav" synth 1.2 sine 220-880 vol 0.5

start_program
sleep 0.5
take_places "$folder"

# The title is exactly the caption: nothing appended by the toolkit.
[ "$(xprop -id "$main" WM_NAME)" = "WM_NAME(STRING) = \"$caption\"" ] ||
    [ "$(xprop -id "$main" WM_NAME)" = "WM_NAME(COMPOUND_TEXT) = \"$caption\"" ] ||
    fail "title: $(xprop -id "$main" WM_NAME)"

# Open page: the list shows the program folder; its one recording is the first row.
click "JamShellList1[0]" 2
answer "Erfolg" Return

# A press on Ende dragged off the picture (it is 30 high) and released there does not end the
# program.
ende=$(at EndeBtn) && above=$(at EndeBtn 0 -38) && away=$(at EndeBtn 137 -138) || exit 1
xdotool mousemove $ende sleep 0.2 mousedown 1 sleep 0.2 \
    mousemove $above sleep 0.2 mousemove $away sleep 0.2 mouseup 1
sleep 0.5
no_window "$question" || fail "a release off the Ende picture asked to end"

# Distortion page: lower and faster, then Go!
click "PageControl2[1]"
click RadioButton3
click RadioButton6
click GoBtn1
dialog=$(wait_window "Speichern unter")
xdotool windowactivate --sync "$dialog"
sleep 0.3
xdotool type --delay 40 "ergebnis"
xdotool key Return
answer "Erfolg" Return
import -window root "$work/main_road-distorted.png"

"$distort" "$folder/Grüße.wav" lower faster "$scratch/erwartet.wav"
[ -f "$folder/ergebnis.WAV" ] || fail "no ergebnis.WAV in the program folder: $(ls "$folder")"
cmp "$folder/ergebnis.WAV" "$scratch/erwartet.wav" || fail "the written file differs from the engine's"

# Ende held, dragged off and back on, released on it: the press's moves and release reach the
# hidden picture, so this is a click, and the question comes.
off=$(at EndeBtn 0 -58) && back=$(at EndeBtn 7 2) || exit 1
xdotool mousemove $ende sleep 0.2 mousedown 1 sleep 0.2 \
    mousemove $off sleep 0.2 mousemove $back sleep 0.3
import -window root "$work/main_road-held.png"
xdotool mouseup 1
answer "$question" Escape
kill -0 "$pid" || fail "Cancel ended the program"

# Ende: Escape and Cancel keep the program, OK ends it.
click EndeBtn
answer "$question" Escape
kill -0 "$pid" || fail "Cancel ended the program"
click EndeBtn
answer "$question" Return
program_ends OK
echo "main road walked"
