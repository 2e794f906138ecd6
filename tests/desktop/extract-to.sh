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
source "$(dirname "$0")/desktop-session.sh"
desktop_tools
desktop_start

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
DIALOG=
one_window() {
    local windows
    windows=$(clients)
    [ "$(wc -w <<<"$windows")" = 1 ] && DIALOG=$windows
}
wait_for one_window || fail "expected the options dialog alone, saw: $(clients)"
wait_for painted "$DIALOG" || fail "the dialog stayed unpainted"
[ -z "$SHOTS" ] || { mkdir -p "$SHOTS" && import -window root "$SHOTS/desktop_extract_to.png"; }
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
