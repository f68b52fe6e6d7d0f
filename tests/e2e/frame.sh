#!/usr/bin/env bash
# The windows as the window manager frames them: the main window, the information dialog and
# the play dialog (at its first and a later showing) each open with the whole frame, title bar
# included, in the middle of the screen, wherever the main window stands; the taskbar entry
# reads the program's title while the title bar reads the main window's caption.
# Usage: frame.sh PROGRAM WORKDIR
set -euo pipefail

walk=frame
program=$1
work=$2
. "$(dirname "$0")/walk.sh"
require_display xdotool xprop xwininfo sox import

caption="WENDROX Sprach-Knautscher 1.0"
title="Sprach-Knautscher 1.0"

scratch=$(mktemp -d /tmp/knautscher-frame.XXXXXX)
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

cp "$program" "$scratch/Knautscher"
sox -q -n -r 22050 -c 1 -b 16 "$scratch/Probe.wav" synth 1 sine 440 vol 0.3
LANG=de_DE.UTF-8 LANGUAGE=de "$scratch/Knautscher" >/dev/null 2>&1 &
pid=$!
main=$(wait_window "$caption")
sleep 0.5

frame_centred "$main" "main window"

# Task bars read the icon name; the title bar keeps the caption.
icon_name=$(xprop -id "$main" _NET_WM_ICON_NAME)
[ "$icon_name" = "_NET_WM_ICON_NAME(UTF8_STRING) = \"$title\"" ] || fail "taskbar text: $icon_name"
window_name=$(xprop -id "$main" _NET_WM_NAME)
[ "$window_name" = "_NET_WM_NAME(UTF8_STRING) = \"$caption\"" ] || fail "title bar: $window_name"

# The dialogs centre on the screen, not on the main window: it stands in a corner from now on.
xdotool windowmove --sync "$main" 20 40
sleep 0.3
read -r _ _ width height < <(client_of "$main")

# Ueber, at the right end of the bottom strip, left of Ende.
xdotool mousemove --window "$main" $((width - 163)) $((height - 41)) sleep 0.2 click 1
info=$(wait_window "Info")
frame_centred "$info" "information dialog"
answer "Info" alt+F4

# The play page, its list's first row: the recording, played twice.
xdotool mousemove --window "$main" 330 14 sleep 0.2 click 1
sleep 0.5
for showing in first second; do
    xdotool mousemove --window "$main" 280 229 sleep 0.2 click --repeat 2 --delay 80 1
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
