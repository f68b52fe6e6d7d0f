#!/usr/bin/env bash
# The main road under a real X server and window manager, as a person walks it: load a
# recording from the program folder with a double-click, distort it lower and faster with
# the Go button, save it under a typed name, and end the program after the question.
# Usage: main_road.sh PROGRAM DISTORT-TOOL WORKDIR
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
    echo "no display: run under scripts/test-session"
    exit 77
fi
for tool in xdotool xprop sox import; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 77; }
done

program=$1
distort=$2
work=$3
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
# and the sanitizer build make everything slow, the synced write above all.
wait_window() {
    local id
    id=$(timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) ||
        fail "no window \"$1\""
    echo "$id"
}

no_window() {
    ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

# Clicks at client coordinates of the main window.
click() {
    xdotool mousemove --window "$main" "$1" "$2" sleep 0.2 click "${3:-1}"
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

# The title is exactly the caption: nothing appended by the toolkit.
[ "$(xprop -id "$main" WM_NAME)" = "WM_NAME(STRING) = \"$caption\"" ] ||
    [ "$(xprop -id "$main" WM_NAME)" = "WM_NAME(COMPOUND_TEXT) = \"$caption\"" ] ||
    fail "title: $(xprop -id "$main" WM_NAME)"

# Open page: the list shows the program folder; its one recording is the first row.
xdotool mousemove --window "$main" 280 229 sleep 0.2 click --repeat 2 --delay 80 1
answer "Erfolg" Return

# A press on Ende dragged off the picture and released there does not end the program.
xdotool mousemove --window "$main" 563 438 sleep 0.2 mousedown 1 sleep 0.2 \
    mousemove --window "$main" 563 400 sleep 0.2 mousemove --window "$main" 700 300 sleep 0.2 mouseup 1
sleep 0.5
no_window "Programm beenden" || fail "a release off the Ende picture asked to end"

# Distortion page: lower and faster, then Go!
click 198 14
click 252 131
click 452 131
click 278 181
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
xdotool mousemove --window "$main" 563 438 sleep 0.2 mousedown 1 sleep 0.2 \
    mousemove --window "$main" 563 380 sleep 0.2 mousemove --window "$main" 570 440 sleep 0.3
import -window root "$work/main_road-held.png"
xdotool mouseup 1
answer "Programm beenden" Escape
kill -0 "$pid" || fail "Cancel ended the program"

# Ende: Escape and Cancel keep the program, OK ends it.
click 563 438
answer "Programm beenden" Escape
kill -0 "$pid" || fail "Cancel ended the program"
click 563 438
answer "Programm beenden" Return
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "OK did not end the program"
wait "$pid" || fail "the program ended with an error"
pid=
echo "main road walked"
