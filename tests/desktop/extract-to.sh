#!/usr/bin/env bash
# Extract-to as the file manager asks for it, under a real X server (Xvfb) and window manager
# (openbox): `qorvex QorDecompress://` with a hand-off list shows the options dialog, painted,
# proposing the hand-off's folder less its extension; Enter, as a person presses it, confirms;
# each archive ends up in a folder of its own, the folders are opened, and the program ends.
#
#   extract-to.sh QORVEX [SCREENSHOT_DIR]
#
# Everything runs in a private display and a temporary home; all of it ends with the script.
# Without the X tools it says what is missing and exits 77 (a skip for ctest).
set -euo pipefail

QORVEX=${1:?usage: extract-to.sh QORVEX [SCREENSHOT_DIR]}
SHOTS=${2:-}
SKIP=77
TIMEOUT_S=${QORVEX_DESKTOP_TIMEOUT:-20}

skip() {
    echo "SKIP: $*" >&2
    exit "$SKIP"
}

for tool in Xvfb openbox xprop xdotool import 7zz; do
    command -v "$tool" >/dev/null ||
        skip "$tool is missing (apt-get install xvfb openbox x11-utils xdotool imagemagick 7zip)"
done
[ -x "$QORVEX" ] || { echo "FAIL: no program at $QORVEX" >&2; exit 1; }

WORK=$(mktemp -d)
PIDS=()
cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$WORK"
}
trap cleanup EXIT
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

# --- a private X server and window manager ------------------------------------------------------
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
printf '#!/bin/sh\necho "$1" >>"%s"\n' "$WORK/opened" >"$QORVEX_FOLDER_OPENER"
chmod +x "$QORVEX_FOLDER_OPENER"

openbox >"$WORK/openbox.log" 2>&1 &
PIDS+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for wm_running || fail "openbox did not start: $(cat "$WORK/openbox.log")"

# --- two archives, handed off to be extracted under a folder with an extension ------------------
mkdir -p "$WORK/src"
echo "one" >"$WORK/src/one.txt"
echo "two" >"$WORK/src/two.txt"
(cd "$WORK/src" && 7zz a -bd -bso0 ../a.zip one.txt && 7zz a -bd -bso0 ../b.7z two.txt) ||
    fail "7zz could not make the archives"
cat >"$QORVEX_GROUP_DIR/SharedData.plist" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>outPath</key><string>$WORK/out.2024</string><key>files</key><array><string>$WORK/a.zip</string><string>$WORK/b.7z</string></array></dict></plist>
EOF

"$QORVEX" QorDecompress:// >"$WORK/qorvex.log" 2>&1 &
QORVEX_PID=$!
PIDS+=("$QORVEX_PID")

# --- the dialog, looked at, then confirmed from the keyboard -------------------------------------
clients() { xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ','; }
DIALOG=
one_window() {
    local windows
    windows=$(clients)
    [ "$(wc -w <<<"$windows")" = 1 ] && DIALOG=$windows
}
wait_for one_window || fail "expected the options dialog alone, saw: $(clients)"
# Painted: the screenshot is more than the black of an empty screen.
SHOT="$WORK/screen.png"
painted() {
    import -window root "$SHOT" 2>/dev/null &&
        [ "$(import -window "$DIALOG" -format '%[fx:mean>0.5]' info: 2>/dev/null)" = 1 ]
}
wait_for painted || fail "the dialog stayed unpainted"
[ -z "$SHOTS" ] || { mkdir -p "$SHOTS" && cp "$SHOT" "$SHOTS/desktop_extract_to.png"; }
echo "options dialog $DIALOG: $(xprop -id "$DIALOG" _NET_WM_NAME | sed 's/.*= //')"
! xprop -id "$DIALOG" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE || fail "the dialog can be maximised"

xdotool windowactivate --sync "$DIALOG" 2>/dev/null || xdotool windowfocus --sync "$DIALOG"
xdotool key --clearmodifiers Return

extracted() { [ -f "$WORK/out/a/one.txt" ] && [ -f "$WORK/out/b/two.txt" ]; }
wait_for extracted || fail "the archives were not extracted into $WORK/out/a and $WORK/out/b"
ended() { ! kill -0 "$QORVEX_PID" 2>/dev/null; }
wait_for ended || fail "qorvex did not end once its windows were gone"
wait "$QORVEX_PID" || fail "qorvex ended with status $?"
[ "$(cat "$WORK/src/one.txt")" = "$(cat "$WORK/out/a/one.txt")" ] || fail "a.zip's file differs"
opened() { grep -qx "$WORK/out/a" "$WORK/opened" && grep -qx "$WORK/out/b" "$WORK/opened"; }
wait_for opened || fail "the folders were not opened: $(cat "$WORK/opened" 2>/dev/null)"
echo "extracted into out/a and out/b, both opened, qorvex ended"
