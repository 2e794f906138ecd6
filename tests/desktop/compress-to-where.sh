#!/usr/bin/env bash
# The file manager's "compress to…" as a person answers it, under a real X server (Xvfb) and
# window manager (openbox): `qorvex QorCompress://` with a hand-off list opens the compression
# options dialog, painted, with the archive's path proposed; Return confirms it; the archive is
# written, 7zz accepts it, the folder is opened and the program ends.
#
#   compress-to-where.sh QORVEX [SCREENSHOT_DIR]
#
# Everything runs in a private display and a temporary home; all of it ends with the script.
# Without the X tools it says what is missing and exits 77 (a skip for ctest).
set -euo pipefail

QORVEX=${1:?usage: compress-to-where.sh QORVEX [SCREENSHOT_DIR]}
SHOTS=${2:-}
SKIP=77
TIMEOUT_S=${QORVEX_DESKTOP_TIMEOUT:-20}

skip() {
    echo "SKIP: $*" >&2
    exit "$SKIP"
}

for tool in Xvfb openbox xdotool xprop import 7zz; do
    command -v "$tool" >/dev/null ||
        skip "$tool is missing (apt-get install xvfb openbox xdotool x11-utils imagemagick 7zip)"
done
# Another program named convert may come first in PATH.
CONVERT=
for candidate in magick convert-im6.q16 convert; do
    if command -v "$candidate" >/dev/null && "$candidate" -version 2>/dev/null | grep -q ImageMagick; then
        CONVERT=$candidate
        break
    fi
done
[ -n "$CONVERT" ] || skip "ImageMagick's convert is missing (apt-get install imagemagick)"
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
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s/opened.txt"\n' "$WORK" >"$QORVEX_FOLDER_OPENER"
chmod +x "$QORVEX_FOLDER_OPENER"

openbox >"$WORK/openbox.log" 2>&1 &
PIDS+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for wm_running || fail "openbox did not start: $(cat "$WORK/openbox.log")"

# --- two files of a folder, handed over as the file manager does --------------------------------
mkdir -p "$WORK/Reports"
echo "first report" >"$WORK/Reports/one.txt"
echo "second report" >"$WORK/Reports/two.txt"
cat >"$QORVEX_GROUP_DIR/SharedData.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>outPath</key><string>$WORK/Reports</string><key>files</key><array><string>$WORK/Reports/one.txt</string><string>$WORK/Reports/two.txt</string></array></dict></plist>
PLIST

"$QORVEX" QorCompress:// >"$WORK/qorvex.log" 2>&1 &
QORVEX_PID=$!
PIDS+=("$QORVEX_PID")

# The options dialog is the one window of the request.
DIALOG=
find_dialog() {
    DIALOG=$(xdotool search --onlyvisible --pid "$QORVEX_PID" --name . 2>/dev/null | head -n1)
    [ -n "$DIALOG" ]
}
wait_for find_dialog || fail "no options dialog came"

SHOT="$WORK/screen.png"
# Painted: most of the dialog is the light grey of a window, not the black of nothing drawn.
painted() {
    import -window "$DIALOG" "$SHOT" 2>/dev/null || return 1
    local mean
    mean=$($CONVERT "$SHOT" -colorspace gray -format '%[fx:mean]' info: 2>/dev/null) || return 1
    awk -v m="$mean" 'BEGIN { exit !(m > 0.5) }'
}
wait_for painted || fail "the options dialog stayed unpainted"
[ -n "$SHOTS" ] && mkdir -p "$SHOTS" && import -window root "$SHOTS/desktop_compress_to_where.png"
[ ! -e "$WORK/Reports/Reports.zip" ] || fail "something was written before the user confirmed"
! xprop -id "$DIALOG" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE || fail "the dialog can be maximised"

# Return, the dialog's default button, confirms.
xdotool windowactivate --sync "$DIALOG" key --clearmodifiers Return

wait_for test -s "$WORK/opened.txt" || fail "the archive's folder was never opened"
exited() { ! kill -0 "$QORVEX_PID" 2>/dev/null; }
wait_for exited || fail "qorvex did not end after the compression"
wait "$QORVEX_PID" || fail "qorvex ended with status $?"

[ -f "$WORK/Reports/Reports.zip" ] || fail "no archive at Reports/Reports.zip: $(ls "$WORK/Reports")"
7zz t "$WORK/Reports/Reports.zip" >"$WORK/test.log" 2>&1 || fail "7zz rejects the archive: $(cat "$WORK/test.log")"
listing=$(7zz l -slt "$WORK/Reports/Reports.zip")
for name in one.txt two.txt; do
    grep -qx "Path = $name" <<<"$listing" || fail "$name is not in the archive"
done
[ "$(cat "$WORK/opened.txt")" = "$WORK/Reports" ] || fail "opened $(cat "$WORK/opened.txt")"
echo "compress to…: the dialog came, Return compressed, 7zz accepts Reports.zip"
