# What the walks under a real X server share; sourced, not run. The walk sets $work (where a
# failure's screen is kept) and $walk (its name) before it calls any of these.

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

# A walk may define tell_more, to add what it knows to a failure's report.
fail() {
    echo "FAIL: $*" >&2
    import -window root "$work/$walk-failure.png" 2>/dev/null || true
    echo "screen: $work/$walk-failure.png" >&2
    if declare -F tell_more >/dev/null; then tell_more >&2; fi
    exit 1
}

# Waits for a shown window whose title is exactly $1 and prints its id. Generous: a loaded
# machine and the sanitizer build make everything slow.
wait_window() {
    local id
    id=$(timeout "${2:-60}" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null |
        head -n 1) || fail "no window \"$1\""
    echo "$id"
}

no_window() {
    ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

# Answers the window titled $1 with the key $2 and waits until it is gone.
answer() {
    local box
    box=$(wait_window "$1")
    xdotool windowactivate --sync "$box" key "$2"
    for _ in $(seq 200); do no_window "$1" && return 0; sleep 0.1; done
    fail "\"$1\" stayed open"
}

# Prints how many times a window titled $1 shows up, one after another, each answered with
# the key $2; done when none has come for two seconds.
count_showings() {
    local count=0 box
    while box=$(timeout 2 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null |
        head -n 1) && [ -n "$box" ]; do
        count=$((count + 1))
        xdotool windowactivate --sync "$box" key "$2"
        for _ in $(seq 200); do no_window "$1" && break; sleep 0.1; done
    done
    echo "$count"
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
