# What the walks under a real X server share; sourced, not run. A walk begins with
#     . "$(dirname "$0")/walk.sh"
#     begin_walk NAME WORKDIR TOOL...
# and then has a scratch folder ($scratch) that goes away at the end, with the program it starts
# ended too. It may define tell_more, to add what it knows to a failure's report, and
# clean_more, to end what else it started.

caption="WENDROX Sprach-Knautscher 1.0"
question="Programm beenden"

# Skips the walk (code 77) without a display or without one of the tools it names.
require_display() {
    if [ -z "${DISPLAY:-}" ]; then
        echo "no display: run under scripts/test-session"
        exit 77
    fi
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$tool missing"; exit 77; }
    done
}

# Skips the walk (code 77) without the test session's sound server.
require_sound_server() {
    command -v pactl >/dev/null || { echo "pactl missing"; exit 77; }
    if [ -z "${PULSE_SERVER:-}" ] || ! pactl info >/dev/null 2>&1; then
        echo "no sound server: run under scripts/test-session"
        exit 77
    fi
}

begin_walk() {
    walk=$1
    work=$2
    shift 2
    require_display xdotool xwininfo import "$@"
    scratch=$(mktemp -d "/tmp/knautscher-$walk.XXXXXX")
    pid=
    trap end_walk EXIT
}

end_walk() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
    if declare -F clean_more >/dev/null; then clean_more; fi
    rm -rf "$scratch"
}

fail() {
    echo "FAIL: $*" >&2
    import -window root "$work/$walk-failure.png" 2>/dev/null || true
    echo "screen: $work/$walk-failure.png" >&2
    if [ -s "$scratch/program.log" ]; then
        echo "the program said:" >&2
        tail -n 40 "$scratch/program.log" | sed 's/^/    /' >&2
    fi
    if declare -F tell_more >/dev/null; then tell_more >&2; fi
    exit 1
}

# The ids of the shown windows whose title is exactly $1 (its dots are dots), one a line.
windows_titled() {
    xdotool search --onlyvisible --name "^${1//./\\.}\$" 2>/dev/null
}

# Prints the id of a shown window whose title is exactly $1, looking for up to $2 tenths of a
# second; prints nothing when none came. Polled rather than "search --sync": a search gives up
# at once when a window it looks at goes away meanwhile. The search's output is taken whole:
# cut short, the search could end by SIGPIPE.
find_window() {
    local ids
    for _ in $(seq "$2"); do
        ids=$(windows_titled "$1") || true
        [ -n "$ids" ] && { echo "${ids%%$'\n'*}"; return 0; }
        sleep 0.1
    done
}

# Waits for a window whose title is exactly $1 and prints its id. Generous: a loaded machine
# and the sanitizer build make everything slow, the synced write above all.
wait_window() {
    local id
    id=$(find_window "$1" $((${2:-60} * 10)))
    [ -n "$id" ] || fail "no window \"$1\""
    echo "$id"
}

no_window() {
    ! windows_titled "$1" >/dev/null
}

wait_gone() {
    for _ in $(seq 200); do no_window "$1" && return 0; sleep 0.1; done
    fail "\"$1\" stayed open"
}

# Answers the window titled $1 with the key $2 and waits until it is gone.
answer() {
    local box
    box=$(wait_window "$1")
    xdotool windowactivate --sync "$box" key "$2"
    wait_gone "$1"
}

# Prints how many times a window titled $1 shows up, one after another, each answered with
# the key $2; done when none has come for two seconds.
count_showings() {
    local count=0 box
    while box=$(find_window "$1" 20) && [ -n "$box" ]; do
        count=$((count + 1))
        xdotool windowactivate --sync "$box" key "$2"
        for _ in $(seq 200); do no_window "$1" && break; sleep 0.1; done
    done
    echo "$count"
}

# Copies the program into the folder $1, as a user's program folder holds it.
put_program() {
    cp "$program" "$1/Knautscher"
    copy=$1/Knautscher
}

# Starts the copy in German, with the environment's settings $@ (VAR=value) added, and waits
# for its main window ($main).
start_program() {
    env "$@" LANG=de_DE.UTF-8 LANGUAGE=de "$copy" >"$scratch/program.log" 2>&1 &
    pid=$!
    main=$(wait_window "$caption")
    sleep 0.5
}

# After what ends the program: it ends within a few seconds, and without an error.
program_ends() {
    for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && fail "$1 did not end the program"
    wait "$pid" || fail "the program ended with an error: $(cat "$scratch/program.log")"
    pid=
}

# The client area of window $1 as "x y width height", in screen pixels.
client_of() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}

# The window manager's frame around window $1 as "x y width height"; fails when the window
# manager has not framed it.
frame_of() {
    local x y w h left right top bottom extents
    read -r x y w h < <(client_of "$1")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS)
    [[ $extents == *=* ]] || fail "window $1 has no frame: $extents"
    read -r left right top bottom < <(sed 's/.*= //; s/,/ /g' <<<"$extents")
    echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}

screen_size() {
    xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}'
}

# How far the frame of window $1 lies from the screen's centre, in half pixels, as "dx dy".
frame_off_centre() {
    local x y w h sw sh
    read -r x y w h < <(frame_of "$1")
    read -r sw sh < <(screen_size)
    echo $((2 * x + w - sw)) $((2 * y + h - sh))
}

# Fails unless the frame of window $1 (called $2) settles centred on the screen, to a pixel.
frame_centred() {
    local dx dy
    for _ in $(seq 50); do
        read -r dx dy < <(frame_off_centre "$1")
        [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] && return 0
        sleep 0.1
    done
    fail "$2: frame off the screen's centre by ($dx, $dy) half pixels: $(frame_of "$1")"
}

# Learns where the main window's controls lie from the places tool ($placer, see
# tests/e2e/ControlPlaces.cpp), with the rows of the folder $1 in its file lists, and checks
# that the window on screen is laid out as wide as the tool's.
take_places() {
    places=$scratch/places
    "$placer" "$@" >"$places" 2>"$scratch/places.log" || fail "$placer: $(cat "$scratch/places.log")"
    local width centre off_by
    read -r _ _ width _ < <(client_of "$main")
    centre=$(awk '$1 == "TMainForm" { print $2 }' "$places")
    off_by=$((width - 2 * centre - 1))
    [ "${off_by#-}" -le 1 ] || fail "the window is $width wide, laid out about $((2 * centre)) wide"
}

# Prints the screen position of the control named $2, moved by $3 $4 from its centre, in the
# window $1 where it stands now.
at_in() {
    local x='' y='' origin_x origin_y
    read -r x y < <(awk -v name="$2" '$1 == name { print $2, $3; exit }' "$places") || true
    [ -n "$x" ] || fail "no control named $2"
    read -r origin_x origin_y _ < <(client_of "$1")
    echo "$((origin_x + x + ${3:-0})) $((origin_y + y + ${4:-0}))"
}

# The same in the main window.
at() {
    at_in "$main" "$@"
}

# Clicks the control named $2 in the window $1 ($3 clicks in a row, one by default, with the
# mouse button $4, the left one by default).
click_in() {
    local point
    point=$(at_in "$1" "$2") || exit 1
    xdotool mousemove $point sleep 0.2 click --repeat "${3:-1}" --delay 80 "${4:-1}"
    sleep 0.3
}

# The same in the main window.
click() {
    click_in "$main" "$@"
}
