#!/usr/bin/env bash
# The windows as the window manager frames them: the main window, the information dialog and
# the play dialog (at its first and a later showing) each open with the whole frame, title bar
# included, in the middle of the screen, wherever the main window stands; the taskbar entry
# reads the program's title while the title bar reads the main window's caption.
# Usage: frame.sh PROGRAM PLACES-TOOL WORKDIR
set -euo pipefail

program=$1
placer=$2
. "$(dirname "$0")/walk.sh"
begin_walk frame "$3" xprop sox

title="Sprach-Knautscher 1.0"

put_program "$scratch"
sox -q -n -r 22050 -c 1 -b 16 "$scratch/Probe.wav" synth 1 sine 440 vol 0.3
start_program

frame_centred "$main" "main window"

# Task bars read the icon name; the title bar keeps the caption.
icon_name=$(xprop -id "$main" _NET_WM_ICON_NAME)
[ "$icon_name" = "_NET_WM_ICON_NAME(UTF8_STRING) = \"$title\"" ] || fail "taskbar text: $icon_name"
window_name=$(xprop -id "$main" _NET_WM_NAME)
[ "$window_name" = "_NET_WM_NAME(UTF8_STRING) = \"$caption\"" ] || fail "title bar: $window_name"

take_places "$scratch"

# The dialogs centre on the screen, not on the main window: it stands in a corner from now on.
xdotool windowmove --sync "$main" 20 40
sleep 0.3

click ueberbtn
info=$(wait_window "Info")
frame_centred "$info" "information dialog"
answer "Info" alt+F4

# The play page, its list's first row: the recording, played twice.
click "PageControl2[2]"
sleep 0.2
for showing in first second; do
    click "JamShellList2[0]" 2
    play=$(wait_window "WAV-Datei abspielen...")
    frame_centred "$play" "play dialog, $showing showing"
    answer "WAV-Datei abspielen..." Return
    # Between the showings the main window moves again, to the other corner.
    xdotool windowmove --sync "$main" 600 500
    sleep 0.3
done

kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
echo "frames walked"
