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
source "$(dirname "$0")/desktop-session.sh"
desktop_tools
desktop_start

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

wait_for painted "$DIALOG" || fail "the options dialog stayed unpainted"
[ -n "$SHOTS" ] && mkdir -p "$SHOTS" && import -window root "$SHOTS/desktop_compress_to_where.png"
[ ! -e "$WORK/Reports/Reports.zip" ] || fail "something was written before the user confirmed"
! xprop -id "$DIALOG" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE || fail "the dialog can be maximised"

# Return, the dialog's default button, confirms.
xdotool windowactivate --sync "$DIALOG" key --clearmodifiers Return

wait_for test -s "$WORK/opened" || fail "the archive's folder was never opened"
exited() { ! kill -0 "$QORVEX_PID" 2>/dev/null; }
wait_for exited || fail "qorvex did not end after the compression"
wait "$QORVEX_PID" || fail "qorvex ended with status $?"

[ -f "$WORK/Reports/Reports.zip" ] || fail "no archive at Reports/Reports.zip: $(ls "$WORK/Reports")"
7zz t "$WORK/Reports/Reports.zip" >"$WORK/test.log" 2>&1 || fail "7zz rejects the archive: $(cat "$WORK/test.log")"
listing=$(7zz l -slt "$WORK/Reports/Reports.zip")
for name in one.txt two.txt; do
    grep -qx "Path = $name" <<<"$listing" || fail "$name is not in the archive"
done
[ "$(cat "$WORK/opened")" = "$WORK/Reports" ] || fail "opened $(cat "$WORK/opened")"
echo "compress to…: the dialog came, Return compressed, 7zz accepts Reports.zip"
