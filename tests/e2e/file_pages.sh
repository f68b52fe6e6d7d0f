#!/usr/bin/env bash
# The open page under a real X server and window manager, with real mouse and keys: a file
# whose read never ends in the program folder leaves the window answering; only a left
# double-click loads; a Ctrl+click on the tree's selected folder keeps it selected, so that
# the list's recording still loads.
# Usage: file_pages.sh PROGRAM WORKDIR
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
    echo "no display: run under scripts/test-session"
    exit 77
fi
for tool in xdotool xprop sox import convert; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 77; }
done

program=$1
work=$2
caption="WENDROX Sprach-Knautscher 1.0"

scratch=$(mktemp -d /tmp/knautscher-e2e.XXXXXX)
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    import -window root "$work/file_pages-failure.png" 2>/dev/null || true
    echo "screen: $work/file_pages-failure.png" >&2
    exit 1
}

# Waits for a window titled exactly $1, $2 seconds at most, and prints its id; fails with $3.
wait_window() {
    local id
    id=$(timeout "${2:-60}" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null |
        head -n 1) || fail "${3:-no window \"$1\"}"
    echo "$id"
}

no_window() {
    ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

answer() {
    local box
    box=$(wait_window "$1")
    xdotool windowactivate --sync "$box" key "$2"
    for _ in $(seq 200); do no_window "$1" && return 0; sleep 0.1; done
    fail "box \"$1\" stayed open"
}

# No box of the page shows up within a second and a half.
no_box() {
    sleep 1.5
    no_window "Erfolg" || fail "$1 loaded the recording"
    no_window "Fehler" || fail "$1 tried to load"
}

# The y of the middle of the highlighted row in a one-pixel column of the main window's
# client area, from x,top down to top+height; empty if no row there is highlighted.
highlighted_row() {
    import -window "$main" "$scratch/shot.png"
    convert "$scratch/shot.png" -crop "1x$3+$1+$2" +repage txt:- |
        awk -F'[,:() ]+' -v top="$2" '
            /^[0-9]/ { r = $3; b = $5
                       if (b > 150 && r < 120 && b - r > 80) { if (first == "") first = $2; last = $2 } }
            END { if (first != "") print top + int((first + last) / 2) }'
}

# The first file row of the list, a strip of the tree to the right of its names.
list_row_x=280
list_row_y=229
tree_x=560
tree_top=62
tree_height=136

folder="$scratch/Proben Ördner"
mkdir "$folder"
cp "$program" "$folder/Knautscher"
sox -q -n -r 22050 -c 1 -b 16 "$folder/Grüße.wav" synth 0.5 sine 440 vol 0.5
# Only root may open the kernel's log; reading it waits for the next message once drained.
if [ "$(id -u)" = 0 ] && [ -f /proc/kmsg ]; then
    ln -s /proc/kmsg "$folder/kmsg"
else
    echo "not root: no link to the kernel's log in the program folder"
fi

LANG=de_DE.UTF-8 LANGUAGE=de "$folder/Knautscher" &
pid=$!
main=$(wait_window "$caption" 30)
sleep 1

# The window answers: the question before the end comes, and Escape keeps the program.
xdotool mousemove --window "$main" 563 438 sleep 0.2 click 1
wait_window "Programm beenden" 10 "the window does not answer" >/dev/null
answer "Programm beenden" Escape
kill -0 "$pid" || fail "Cancel ended the program"
sleep 0.5

# Right and middle double-clicks on the recording load nothing.
xdotool mousemove --window "$main" "$list_row_x" "$list_row_y" sleep 0.2 click --repeat 2 --delay 80 3
no_box "a right double-click"
xdotool mousemove --window "$main" "$list_row_x" "$list_row_y" sleep 0.2 click --repeat 2 --delay 80 2
no_box "a middle double-click"

# Ctrl+click on the folder the tree has selected: it stays selected.
row=$(highlighted_row "$tree_x" "$tree_top" "$tree_height")
[ -n "$row" ] || fail "the tree shows no selected folder at start"
xdotool mousemove --window "$main" "$tree_x" "$row" sleep 0.2 keydown ctrl click 1 keyup ctrl
sleep 0.5
[ "$(highlighted_row "$tree_x" "$tree_top" "$tree_height")" = "$row" ] ||
    fail "Ctrl+click took the selection off the tree's folder"

# And the recording in the list still loads.
xdotool mousemove --window "$main" "$list_row_x" "$list_row_y" sleep 0.2 click --repeat 2 --delay 80 1
answer "Erfolg" Return
no_window "Fehler" || fail "the load failed after the Ctrl+click"

# OK on the question ends the program.
xdotool mousemove --window "$main" 563 438 sleep 0.2 click 1
answer "Programm beenden" Return
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "OK did not end the program"
wait "$pid" || fail "the program ended with an error"
pid=
echo "file pages walked"
