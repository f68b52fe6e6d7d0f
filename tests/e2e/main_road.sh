#!/usr/bin/env bash
# The main road under a real X server and window manager, as a person walks it: load a
# recording from the program folder with a double-click, distort it lower and faster with
# the Go button, save it under a typed name, and end the program after the question. Controls
# are found by their names in the window laid out on this display (PLACES-TOOL), so that a
# control that is gone fails the walk with its name.
# Usage: main_road.sh PROGRAM DISTORT-TOOL PLACES-TOOL WORKDIR
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
    echo "no display: run under scripts/test-session"
    exit 77
fi
for tool in xdotool xprop xwininfo sox import; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 77; }
done

program=$1
distort=$2
placer=$3
work=$4
caption="WENDROX Sprach-Knautscher 1.0"

scratch=$(mktemp -d /tmp/knautscher-e2e.XXXXXX)
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    import -window root "$work/main_road-failure.png" 2>/dev/null || true
    echo "screen: $work/main_road-failure.png" >&2
    exit 1
}

# Waits for a window whose title is exactly $1 and prints its id. Generous: a loaded machine
# and the sanitizer build make everything slow, the synced write above all. Polled rather than
# "search --sync": a search gives up at once when a window it looks at goes away meanwhile.
wait_window() {
    local id
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    fail "no window \"$1\""
}

no_window() {
    ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

# Prints the screen position of the control named $1 (see tests/e2e/ControlPlaces.cpp), moved
# by $2 $3 from its centre.
at() {
    local x= y=
    read -r x y < <(awk -v name="$1" '$1 == name { print $2, $3; exit }' "$places") || true
    [ -n "$x" ] || fail "the main window has no control named $1"
    echo "$((origin_x + x + ${2:-0})) $((origin_y + y + ${3:-0}))"
}

# Clicks the control named $1.
click() {
    local point
    point=$(at "$1") || exit 1
    xdotool mousemove $point sleep 0.2 click 1
    sleep 0.3
}

# Answers the box titled $1 with the key $2 and waits until it is gone.
answer() {
    local box
    box=$(wait_window "$1")
    xdotool windowactivate --sync "$box" key "$2"
    for _ in $(seq 200); do no_window "$1" && return 0; sleep 0.1; done
    fail "box \"$1\" stayed open"
}

# A program folder and a recording whose names need more than ASCII.
folder="$scratch/Proben Ördner"
mkdir "$folder"
cp "$program" "$folder/Knautscher"
sox -q -n -r 22050 -c 1 -b 16 "$folder/Grüße.wav" synth 1.2 sine 220-880 vol 0.5

LANG=de_DE.UTF-8 LANGUAGE=de "$folder/Knautscher" &
pid=$!
main=$(wait_window "$caption")
sleep 1

# Where the controls lie: the window as laid out here, from the client area's place on screen.
places=$scratch/places
"$placer" "$folder" >"$places" 2>"$scratch/places.log" || fail "$placer: $(cat "$scratch/places.log")"
read -r origin_x origin_y width < <(xwininfo -id "$main" |
    awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
         /Width:/ { w = $NF } END { print x, y, w }')
centre=$(awk '$1 == "TMainForm" { print $2 }' "$places")
off_by=$((width - 2 * centre - 1))
[ "${off_by#-}" -le 1 ] || fail "the window is $width wide, laid out about $((2 * centre)) wide"

# The title is exactly the caption: nothing appended by the toolkit.
[ "$(xprop -id "$main" WM_NAME)" = "WM_NAME(STRING) = \"$caption\"" ] ||
    [ "$(xprop -id "$main" WM_NAME)" = "WM_NAME(COMPOUND_TEXT) = \"$caption\"" ] ||
    fail "title: $(xprop -id "$main" WM_NAME)"

# Open page: the list shows the program folder; its one recording is the first row.
row=$(at "JamShellList1[0]") || exit 1
xdotool mousemove $row sleep 0.2 click --repeat 2 --delay 80 1
answer "Erfolg" Return

# A press on Ende dragged off the picture (it is 30 high) and released there does not end the
# program.
ende=$(at EndeBtn) && above=$(at EndeBtn 0 -38) && away=$(at EndeBtn 137 -138) || exit 1
xdotool mousemove $ende sleep 0.2 mousedown 1 sleep 0.2 \
    mousemove $above sleep 0.2 mousemove $away sleep 0.2 mouseup 1
sleep 0.5
no_window "Programm beenden" || fail "a release off the Ende picture asked to end"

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
answer "Programm beenden" Escape
kill -0 "$pid" || fail "Cancel ended the program"

# Ende: Escape and Cancel keep the program, OK ends it.
click EndeBtn
answer "Programm beenden" Escape
kill -0 "$pid" || fail "Cancel ended the program"
click EndeBtn
answer "Programm beenden" Return
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "OK did not end the program"
wait "$pid" || fail "the program ended with an error"
pid=
echo "main road walked"
