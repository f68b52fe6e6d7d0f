#!/usr/bin/env bash
# The open page under a real X server and window manager, with real mouse and keys: a file
# whose read never ends in the program folder leaves the window answering; only a left
# double-click loads; a Ctrl+click on the tree's selected folder keeps it selected, so that
# the list's recording still loads.
# Usage: file_pages.sh PROGRAM PLACES-TOOL WORKDIR
set -euo pipefail

program=$1
placer=$2
. "$(dirname "$0")/walk.sh"
begin_walk file_pages "$3" sox convert

# A window thread stuck in a read takes no ending signal it handles itself.
clean_more() {
    if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
    if [ -n "${home:-}" ]; then rm -rf "$home"; fi
}

# No box of the page shows up within a second and a half.
no_box() {
    sleep 1.5
    no_window "Erfolg" || fail "$1 loaded the recording"
    no_window "Fehler" || fail "$1 tried to load"
}

# The screen's y of the middle of the highlighted row in a one-pixel column through the point
# $1 $2, 40 pixels up and down; empty if no row there is highlighted.
highlighted_row() {
    local top=$(($2 - 40))
    import -window root "$scratch/shot.png"
    convert "$scratch/shot.png" -crop "1x81+$1+$top" +repage txt:- |
        awk -F'[,:() ]+' -v top="$top" '
            /^[0-9]/ { r = $3; b = $5
                       if (b > 150 && r < 120 && b - r > 80) { if (first == "") first = $2; last = $2 } }
            END { if (first != "") print top + int((first + last) / 2) }'
}

# The tree shows the folders above the program's with their neighbours. In /tmp those come and
# go with other programs, and the rows would move between learning a place and clicking it;
# beside the walk's screens they stay.
home=$(mktemp -d "$work/file_pages.XXXXXX")
folder="$home/Proben Ördner"
mkdir "$folder"
put_program "$folder"
sox -q -n -r 22050 -c 1 -b 16 "$folder/Grüße.wav" synth 0.5 sine 440 vol 0.5
# Only root may open the kernel's log; reading it waits for the next message once drained.
if [ "$(id -u)" = 0 ] && [ -f /proc/kmsg ]; then
    ln -s /proc/kmsg "$folder/kmsg"
else
    echo "not root: no link to the kernel's log in the program folder"
fi

start_program
take_places "$folder"

# The window answers: the question before the end comes, and Escape keeps the program.
click EndeBtn
[ -n "$(find_window "$question" 100)" ] || fail "the window does not answer"
answer "$question" Escape
kill -0 "$pid" || fail "Cancel ended the program"
sleep 0.5

# Right and middle double-clicks on the recording load nothing.
click "JamShellList1[0]" 2 3
no_box "a right double-click"
click "JamShellList1[0]" 2 2
no_box "a middle double-click"

# Ctrl+click on the folder the tree has selected: it stays selected.
point=$(at "JamShellTree1[selected]") || exit 1
read -r x y <<<"$point"
row=$(highlighted_row "$x" "$y")
[ -n "$row" ] || fail "the tree shows no selected folder at start"
xdotool mousemove "$x" "$y" sleep 0.2 keydown ctrl click 1 keyup ctrl
sleep 0.5
[ "$(highlighted_row "$x" "$y")" = "$row" ] ||
    fail "Ctrl+click took the selection off the tree's folder"

# And the recording in the list still loads.
click "JamShellList1[0]" 2
answer "Erfolg" Return
no_window "Fehler" || fail "the load failed after the Ctrl+click"

# OK on the question ends the program.
click EndeBtn
answer "$question" Return
program_ends OK
echo "file pages walked"
