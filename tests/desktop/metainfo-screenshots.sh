#!/usr/bin/env bash
# The screenshots the AppStream metainfo names, taken of the real program under a real X server
# (Xvfb) and window manager (openbox): each image address's file name says which window to show,
# its xml:lang the language (English without one), and the window must be painted before it is
# taken. The image goes to the address's path below /screenshots/ in OUT_DIR. A name this script
# does not know fails, so the metainfo and its images cannot drift apart.
#
#   metainfo-screenshots.sh QORVEX METAINFO OUT_DIR
#
# Everything runs in a private display and a temporary home; all of it ends with the script.
# Without the X tools it says what is missing and exits 77 (a skip for ctest).
set -euo pipefail

QORVEX=${1:?usage: metainfo-screenshots.sh QORVEX METAINFO OUT_DIR}
METAINFO=${2:?usage: metainfo-screenshots.sh QORVEX METAINFO OUT_DIR}
OUT=${3:?usage: metainfo-screenshots.sh QORVEX METAINFO OUT_DIR}
source "$(dirname "$0")/desktop-session.sh"
desktop_tools
desktop_start
unset LC_ALL LC_MESSAGES LANGUAGE
mkdir -p "$OUT"

# --- what the windows show -----------------------------------------------------------------------
mkdir -p "$WORK/Holiday photos"
for name in beach harbour market; do
    head -c 200000 /dev/urandom >"$WORK/Holiday photos/$name.jpg"
done
echo "Flight at 9:40, gate B12" >"$WORK/Holiday photos/notes.txt"
(cd "$WORK" && 7zz a -bd -bso0 "Holiday photos.7z" "Holiday photos") || fail "7zz could not make the archive"

hand_off() {
    cat >"$QORVEX_GROUP_DIR/SharedData.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>outPath</key><string>$WORK</string><key>files</key><array><string>$WORK/Holiday photos</string></array></dict></plist>
PLIST
}

# --- one window a shot ---------------------------------------------------------------------------
WINDOW=
QORVEX_PID=
find_window() {
    WINDOW=$(xdotool search --onlyvisible --pid "$QORVEX_PID" --name . 2>/dev/null | head -n1)
    [ -n "$WINDOW" ]
}
exited() { ! kill -0 "$QORVEX_PID" 2>/dev/null; }

# Opens the archive and the folder in it, by keyboard once the first row has the focus.
open_archive_tree() {
    xdotool mousemove --window "$WINDOW" 330 96 click 1 key Right
    sleep 0.5
    xdotool key Down Right
}

# shoot FILE ARRANGE [QORVEX ARGUMENTS...]: ARRANGE runs once the window is painted.
shoot() {
    local name=$1 arrange=$2
    shift 2
    LANG=$SHOT_LANG "$QORVEX" "$@" >"$WORK/qorvex.log" 2>&1 &
    QORVEX_PID=$!
    PIDS+=("$QORVEX_PID")
    wait_for find_window || fail "$name: no window came"
    wait_for painted "$WINDOW" || fail "$name: the window stayed unpainted"
    # The window settles (the archive's listing runs in the background) before it is taken.
    xdotool windowactivate --sync "$WINDOW" >/dev/null 2>&1 || true
    "$arrange"
    sleep 1
    mkdir -p "$(dirname "$OUT/$name")"
    import -frame -window "$WINDOW" "$OUT/$name" || fail "$name: import failed"
    painted "$WINDOW" || fail "$name: the window is not painted"
    kill "$QORVEX_PID"
    wait_for exited || fail "$name: qorvex did not end"
}

# One line an image: its language (- for none) and its path below /screenshots/.
mapfile -t images < <(sed -n 's|.*<image\( xml:lang="\([^"]*\)"\)\?>[^<]*/screenshots/\([^<]*\.png\)</image>.*|\2 \3|p' "$METAINFO" |
    sed 's/^ /- /')
[ ${#images[@]} -gt 0 ] || fail "the metainfo names no PNG screenshots"
for image in "${images[@]}"; do
    read -r lang file <<<"$image"
    case "$lang" in
    -) SHOT_LANG=en_US.UTF-8 ;;
    zh-CN) SHOT_LANG=zh_CN.UTF-8 ;;
    *) fail "no interface in the language $lang of $file" ;;
    esac
    case "$(basename "$file" .png)" in
    main-window) shoot "$file" true ;;
    file-manager) shoot "$file" open_archive_tree -- "$WORK/Holiday photos.7z" ;;
    compress-options) hand_off && shoot "$file" true QorCompress:// ;;
    *) fail "no way to take the screenshot $file the metainfo names" ;;
    esac
    echo "$OUT/$file"
done
