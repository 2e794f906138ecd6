# Sourced by the desktop checks: what they share to run the real program under a private X server
# (Xvfb) and window manager (openbox) with a temporary home, and to end all of it with the check.
#
#   desktop_tools TOOL...  exits 77 (a skip for ctest) unless every tool is there; sets CONVERT
#   desktop_start          starts the display and the window manager, exports the private home;
#                          folders qorvex opens are written, one a line, to $WORK/opened
#   fail, wait_for, clients, owner_of WINDOW, painted WINDOW
#
# The caller sets QORVEX (the program) before sourcing.

SKIP=77
TIMEOUT_S=${QORVEX_DESKTOP_TIMEOUT:-20}

skip() {
    echo "SKIP: $*" >&2
    exit "$SKIP"
}

desktop_tools() {
    local tool
    for tool in Xvfb openbox xprop xwininfo xdotool import 7zz "$@"; do
        command -v "$tool" >/dev/null ||
            skip "$tool is missing (apt-get install xvfb openbox x11-utils xdotool imagemagick 7zip)"
    done
    # Another program named convert may come first in PATH.
    CONVERT=
    local candidate
    for candidate in magick convert-im6.q16 convert; do
        if command -v "$candidate" >/dev/null &&
            "$candidate" -version 2>/dev/null | grep -q ImageMagick; then
            CONVERT=$candidate
            break
        fi
    done
    [ -n "$CONVERT" ] || skip "ImageMagick's convert is missing (apt-get install imagemagick)"
    [ -x "$QORVEX" ] || { echo "FAIL: no program at $QORVEX" >&2; exit 1; }
}

WORK=$(mktemp -d)
PIDS=()
desktop_cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$WORK"
}
trap desktop_cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAIL: $*" >&2
    [ -f "$WORK/qorvex.log" ] && sed 's/^/  qorvex: /' "$WORK/qorvex.log" >&2
    exit 1
}

# Polls until the command succeeds; false after TIMEOUT_S seconds.
wait_for() {
    local deadline=$((SECONDS + TIMEOUT_S))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

desktop_start() {
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
    PIDS+=($!)
    wait_for grep -qs '[0-9]' "$WORK/display" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=":$(head -n1 "$WORK/display")"

    export HOME="$WORK/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
    export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$WORK/runtime"
    export QORVEX_GROUP_DIR="$WORK/group" QORVEX_FOLDER_OPENER="$WORK/opener"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$QORVEX_GROUP_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$WORK/opened" >"$QORVEX_FOLDER_OPENER"
    chmod +x "$QORVEX_FOLDER_OPENER"
    # A user who asked not to be reminded of the association: these checks are about the windows
    # a request opens, and the launch's reminder would be one more.
    mkdir -p "$XDG_CONFIG_HOME/qorvex"
    cp "$(dirname "${BASH_SOURCE[0]}")/../support/no-reminder-defaults.plist" \
        "$XDG_CONFIG_HOME/qorvex/defaults.plist"

    openbox >"$WORK/openbox.log" 2>&1 &
    PIDS+=($!)
    wait_for desktop_wm_running || fail "openbox did not start: $(cat "$WORK/openbox.log")"
}

desktop_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# The managed windows, bottom to top.
clients() { xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ','; }

# The window it is transient for, when that is one of ours on screen.
owner_of() {
    local owner
    owner=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*# //p')
    [ -n "$owner" ] && clients | tr ' ' '\n' | grep -qix "$owner" && printf '%d\n' "$owner"
    return 0
}

# Painted: most of the window is the light grey of a window, not the black of nothing drawn.
painted() {
    local mean
    mean=$(import -window "$1" "$WORK/painted.png" 2>/dev/null &&
        $CONVERT "$WORK/painted.png" -colorspace gray -format '%[fx:mean]' info: 2>/dev/null) ||
        return 1
    awk -v m="$mean" 'BEGIN { exit !(m > 0.5) }'
}
