#!/usr/bin/env bash
# Three extractions at once under a real X server (Xvfb) and window manager (openbox), worked
# from the keyboard as a person would, with a desktop notification service on a session bus of
# the check's own:
#   - a fourth extraction, handed over later, asks for its password: the three others say they
#     wait for that question (the program's log tells what the screen shows), and a wrong then a
#     right password typed into the prompt extracts the archive whole; its success, the folder
#     not being opened, reaches the notification service naming the archive and its folder;
#   - the focused 暂停 of one window holds that extraction alone: the other two go on writing;
#     pressed again, it goes on;
#   - Escape on a running window asks whether to stop, in a window of its own; Escape on that
#     question answers 继续 and the extraction goes on.
# Nothing is timed: each step waits for what it expects, up to a deadline, and "goes on writing"
# means its folder grows by some megabytes while the paused one does not grow at all.
#
#   three-jobs.sh QORVEX RECORD_NOTIFICATIONS [SCREENSHOT_DIR]
#
# Everything runs in a private display, session bus and temporary home; all of it ends with the
# script. Without the X tools or dbus-daemon it says what is missing and exits 77 (a skip).
set -euo pipefail

QORVEX=${1:?usage: three-jobs.sh QORVEX RECORD_NOTIFICATIONS [SCREENSHOT_DIR]}
RECORDER=${2:?usage: three-jobs.sh QORVEX RECORD_NOTIFICATIONS [SCREENSHOT_DIR]}
SHOTS=${3:-}
source "$(dirname "$0")/desktop-session.sh"
desktop_tools dbus-daemon du cmp
[ -x "$RECORDER" ] || fail "no notification service at $RECORDER"
desktop_start

# --- a session bus of the check's own, and the desktop's notification service on it -------------
dbus-daemon --session --nofork --print-address=3 3>"$WORK/bus" 2>"$WORK/bus.log" &
PIDS+=($!)
wait_for grep -qs . "$WORK/bus" || fail "dbus-daemon did not start: $(cat "$WORK/bus.log")"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus")
export DBUS_SESSION_BUS_ADDRESS
"$RECORDER" "$WORK/notified" 2>"$WORK/recorder.log" &
PIDS+=($!)
wait_for test -e "$WORK/notified" ||
    fail "the notification service did not start: $(cat "$WORK/recorder.log")"

# --- the archives ---------------------------------------------------------------------------------
# PPMd decodes as slowly as it encodes: about a second of a core for every few megabytes, so the
# three take long enough to be watched, and the one archive is made once and copied.
mkdir -p "$WORK/big" "$WORK/secret"
head -c 36000000 /dev/urandom | base64 >"$WORK/big/data.txt"
(cd "$WORK/big" && 7zz a -bd -bso0 -m0=PPMd -mx1 ../one.7z data.txt) ||
    fail "7zz could not make one.7z"
cp "$WORK/one.7z" "$WORK/two.7z"
cp "$WORK/one.7z" "$WORK/three.7z"
mkdir -p "$WORK/secret/notes"
echo "the right password opens it" >"$WORK/secret/notes/read me.txt"
head -c 3000000 /dev/urandom >"$WORK/secret/payload.bin"
(cd "$WORK/secret" && 7zz a -bd -bso0 -pright ../secret.7z notes payload.bin) ||
    fail "7zz could not make secret.7z"

# The list the file manager's menu writes: OUTPATH then the archives.
hand_off() {
    local out=$1 files= file
    shift
    for file in "$@"; do files="$files<string>$file</string>"; done
    cat >"$QORVEX_GROUP_DIR/SharedData.plist" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>outPath</key><string>$out</string><key>files</key><array>$files</array></dict></plist>
EOF
}
# "Open the folder after extracting" off, so that a success is told by a notification.
cat >"$QORVEX_GROUP_DIR/shared.plist" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>Automatically open the folder after decompression</key><false/></dict></plist>
EOF

# --- windows, keys and folders --------------------------------------------------------------------
title_of() { xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^[^"]*"\(.*\)"$/\1/p'; }
# The progress window of ARCHIVE: titled after it, and no other window's question (a question
# bears its window's title too).
progress_of() {
    local w
    for w in $(clients); do
        [ -z "$(owner_of "$w")" ] && [ "$(title_of "$w")" = "$1 — Qorvex" ] &&
            { printf '%d\n' "$w"; return 0; }
    done
    return 1
}
# The question WINDOW shows.
question_of() {
    local w
    for w in $(clients); do
        [ "$(owner_of "$w")" = "$(($1))" ] && { printf '%d\n' "$w"; return 0; }
    done
    return 1
}
on_screen() {
    local w
    for w in $(clients); do [ "$((w))" = "$(($1))" ] && return 0; done
    return 1
}
activate() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
}
press() {
    activate "$1"
    shift
    xdotool key --clearmodifiers "$@"
}
type_into() {
    activate "$1"
    xdotool type --clearmodifiers --delay 20 "$2"
    xdotool key --clearmodifiers Return
}
size_of() { du -sb "$WORK/out/$1" 2>/dev/null | cut -f1 || echo 0; }
# Several of the decoder's output blocks: more than a job writes after its pause took hold.
GROWTH=2000000
# Each folder, given as NAME=SIZE, has grown by GROWTH past that size.
grown() {
    local pair
    for pair in "$@"; do
        [ "$(size_of "${pair%=*}")" -ge $((${pair#*=} + GROWTH)) ] || return 1
    done
}

# --- three extractions at once --------------------------------------------------------------------
hand_off "$WORK/out" "$WORK/one.7z" "$WORK/two.7z" "$WORK/three.7z"
QT_LOGGING_RULES='qorvex.shell.progress.info=true' "$QORVEX" QorDecompress://Here \
    >"$WORK/qorvex.log" 2>&1 &
PIDS+=($!)
declare -A WINDOW
three_windows() {
    local name
    for name in one two three; do
        WINDOW[$name]=$(progress_of "$name.7z") || return 1
    done
}
wait_for three_windows || fail "expected three progress windows, saw: $(clients)"
running() { on_screen "${WINDOW[$1]}" || fail "$1.7z ended before the check was done with it"; }

# --- a question in a fourth window holds the other three ------------------------------------------
hand_off "$WORK/vault" "$WORK/secret.7z"
"$QORVEX" QorDecompress:// >"$WORK/second-launch.log" 2>&1 ||
    fail "the second launch ended with $?: $(cat "$WORK/second-launch.log")"
DIALOG=
# The one window that is neither a progress window nor a question.
options_dialog() {
    local w
    for w in $(clients); do
        [ -z "$(owner_of "$w")" ] && [[ "$(title_of "$w")" != *" — Qorvex" ]] &&
            { DIALOG=$w; return 0; }
    done
    return 1
}
wait_for options_dialog || fail "the extraction options dialog did not show: $(clients)"
LOG_BEFORE_QUESTION=$(wc -l <"$WORK/qorvex.log")
press "$DIALOG" Return
SECRET=
PROMPT=
asking() {
    SECRET=$(progress_of secret.7z) && PROMPT=$(question_of "$SECRET")
}
wait_for asking || fail "secret.7z did not ask for its password: $(clients)"
# Each of the three windows logged "TEXT: its title" since the fourth was confirmed.
logged_by_three() {
    local name
    for name in one two three; do
        grep -qF "$1: $name.7z — Qorvex" \
            <(tail -n +"$((LOG_BEFORE_QUESTION + 1))" "$WORK/qorvex.log") || return 1
    done
}
wait_for logged_by_three "held behind another window's question" ||
    fail "the other windows did not say they wait for the question"
for name in one two three; do running "$name"; done
if [ -n "$SHOTS" ]; then
    # The fourth window and its prompt open over the cascade; moved aside, as a person would,
    # they leave the last of the three waiting windows in full sight.
    xdotool windowmove --sync "$SECRET" 20 520 windowmove --sync "$PROMPT" 20 520
    wait_for painted "${WINDOW[three]}" || fail "three.7z's window stayed unpainted"
    mkdir -p "$SHOTS"
    import -window root "$SHOTS/desktop_three_jobs.png"
fi
echo "secret.7z asks for its password; one, two and three wait for that question"

# --- a wrong password, asked again, then the right one --------------------------------------------
type_into "$PROMPT" wrong
FIRST_PROMPT=$PROMPT
asked_again() { PROMPT=$(question_of "$SECRET") && [ "$PROMPT" != "$FIRST_PROMPT" ]; }
wait_for asked_again || fail "the wrong password was not asked again: $(clients)"
type_into "$PROMPT" right
extracted() {
    ! on_screen "$SECRET" && cmp -s "$WORK/secret/payload.bin" "$WORK/vault/secret/payload.bin" &&
        cmp -s "$WORK/secret/notes/read me.txt" "$WORK/vault/secret/notes/read me.txt"
}
wait_for extracted || fail "secret.7z was not extracted whole into $WORK/vault/secret"
notified() {
    awk -F'\t' -v folder=" $WORK/vault/secret" '
        index($1, "secret.7z") && substr($2, length($2) - length(folder) + 1) == folder {
            found = 1
        }
        END { exit !found }' "$WORK/notified"
}
wait_for notified ||
    fail "no notification named secret.7z and $WORK/vault/secret: $(cat "$WORK/notified")"
wait_for logged_by_three "no longer held by another window's question" ||
    fail "the other windows did not go on once the question was answered"
echo "a wrong then the right password extracted secret.7z, told by: $(head -n1 "$WORK/notified")"

# --- pausing one holds it alone -------------------------------------------------------------------
press "${WINDOW[two]}" space
# The pause reaches the job at its next step: the others' progress, not a clock, says when the
# job has surely had its step.
settle=("one=$(size_of one)" "three=$(size_of three)")
wait_for grown "${settle[@]}" || fail "one and three did not go on while two was paused"
paused_size=$(size_of two)
watch=("one=$(size_of one)" "three=$(size_of three)")
wait_for grown "${watch[@]}" || fail "one and three did not go on while two was paused"
[ "$(size_of two)" = "$paused_size" ] ||
    fail "two.7z went on writing while paused: $paused_size, then $(size_of two) bytes"
running two
echo "two.7z paused at $paused_size bytes while one and three went on writing"
press "${WINDOW[two]}" space
wait_for grown "two=$paused_size" || fail "two.7z did not go on once resumed"
echo "two.7z resumed"

# --- Escape asks, and Escape on the question goes on ----------------------------------------------
running one
press "${WINDOW[one]}" Escape
STOP_QUESTION=
stop_asked() { STOP_QUESTION=$(question_of "${WINDOW[one]}"); }
wait_for stop_asked || fail "Escape on one.7z's window did not ask whether to stop"
press "$STOP_QUESTION" Escape
answered() { ! on_screen "$STOP_QUESTION"; }
wait_for answered || fail "Escape did not answer the stop question"
wait_for grown "one=$(size_of one)" || fail "one.7z did not go on after 继续"
running one
! grep -q "stop confirmed" "$WORK/qorvex.log" || fail "an extraction was stopped"
echo "Escape asked whether to stop one.7z; 继续 kept it going"
