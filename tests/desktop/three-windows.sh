#!/usr/bin/env bash
# Three extractions at once, as a person starts them, under a real X server (Xvfb) and window
# manager (openbox): every progress window is painted, none lies exactly on another or leaves the
# screen, none offers maximise, and the question sits in the middle of the window it belongs to,
# in full sight. Every archive is encrypted, so every extraction stops at its password question
# and the windows stay on screen as long as the check needs. (Extract-here never writes into a
# folder that is there, so a filled destination would ask nothing.)
#
#   three-windows.sh QORVEX [SCREENSHOT_DIR]
#
# Everything runs in a private display and a temporary home; all of it ends with the script.
# Without the X tools it says what is missing and exits 77 (a skip for ctest).
set -euo pipefail

QORVEX=${1:?usage: three-windows.sh QORVEX [SCREENSHOT_DIR]}
SHOTS=${2:-}
source "$(dirname "$0")/desktop-session.sh"
desktop_tools
desktop_start

# --- three archives that ask for their password ------------------------------------------------
echo "new" >"$WORK/a.txt"
files=
for name in one two three; do
    (cd "$WORK" && 7zz a -bd -bso0 -psecret "$name.7z" a.txt) || fail "7zz could not make $name.7z"
    files="$files<string>$WORK/$name.7z</string>"
done
cat >"$QORVEX_GROUP_DIR/SharedData.plist" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>outPath</key><string>$WORK/out</string><key>files</key><array>$files</array></dict></plist>
EOF

"$QORVEX" QorDecompress://Here >"$WORK/qorvex.log" 2>&1 &
PIDS+=($!)

# --- what is on screen ---------------------------------------------------------------------------
# The managed windows, bottom first.
# x y w h of the window's client area on the screen.
client_rect() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}
# x y w h of the window with its frame.
frame_rect() {
    local x y w h l r t b
    read -r x y w h < <(client_rect "$1")
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')
    echo "$((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))"
}

PROGRESS=()
ALERT=
classify() {
    PROGRESS=()
    ALERT=
    local w
    for w in $(clients); do
        if [ -n "$(owner_of "$w")" ]; then ALERT=$w; else PROGRESS+=("$w"); fi
    done
    [ "${#PROGRESS[@]}" -eq 3 ] && [ -n "$ALERT" ]
}
wait_for classify ||
    fail "expected three progress windows and the password question, saw: $(clients)"

# The share of the window's client area that no window above it covers, and how much of that is
# near black (never painted), measured on a screenshot of the whole screen.
SHOT="$WORK/screen.png"
dark_share() {
    local window=$1 above=0 w draw x y cw ch fx fy fw fh visible dark
    read -r x y cw ch < <(client_rect "$window")
    draw="-fill white -draw \"rectangle $x,$y $((x + cw - 1)),$((y + ch - 1))\" -fill black"
    for w in $(clients); do
        if [ "$above" = 1 ]; then
            read -r fx fy fw fh < <(frame_rect "$w")
            draw="$draw -draw \"rectangle $fx,$fy $((fx + fw - 1)),$((fy + fh - 1))\""
        fi
        [ "$((w))" = "$((window))" ] && above=1
    done
    eval "$CONVERT -size 1280x800 xc:black $draw $WORK/mask.png"
    visible=$($CONVERT "$WORK/mask.png" -format '%[fx:round(mean*w*h)]' info:)
    dark=$($CONVERT "$SHOT" -colorspace gray -threshold 6% -negate "$WORK/mask.png" \
        -compose multiply -composite -format '%[fx:round(mean*w*h)]' info:)
    echo "$visible $dark"
}

all_painted() {
    import -window root "$SHOT" 2>/dev/null || return 1
    local w visible dark
    # A window hidden whole by others cannot be seen; the overlap check below reports it.
    for w in "${PROGRESS[@]}" "$ALERT"; do
        read -r visible dark < <(dark_share "$w")
        [ $((dark * 10)) -lt "$visible" ] || [ "$visible" = 0 ] || return 1
    done
}

status=0
if ! wait_for all_painted; then
    for w in "${PROGRESS[@]}" "$ALERT"; do
        read -r visible dark < <(dark_share "$w")
        echo "window $w: $dark of its $visible visible pixels are black" >&2
    done
    echo "FAIL: a window stayed unpainted for ${TIMEOUT_S}s" >&2
    status=1
fi

# No progress window lies exactly on another or is hidden whole. (The window that asks is raised
# with its question, so the cascade's order on screen may differ from the order of opening.)
corners=()
for w in "${PROGRESS[@]}"; do
    read -r x y cw ch < <(frame_rect "$w")
    read -r visible dark < <(dark_share "$w")
    echo "progress window $w: frame ${cw}x${ch} at $x,$y, $visible client pixels in sight"
    for c in "${corners[@]}"; do
        [ "$c" != "$x,$y" ] || { echo "FAIL: two progress windows at $x,$y" >&2; status=1; }
    done
    corners+=("$x,$y")
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + cw)) -le 1280 ] && [ $((y + ch)) -le 800 ] ||
        { echo "FAIL: window $w leaves the screen" >&2; status=1; }
    [ "$visible" -gt 0 ] || { echo "FAIL: window $w is hidden whole" >&2; status=1; }
    ! xprop -id "$w" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE ||
        { echo "FAIL: window $w can be maximised" >&2; status=1; }
done

# The question sits in the middle of its window.
read -r ax ay aw ah < <(frame_rect "$ALERT")
read -r ox oy ow oh < <(frame_rect "$(owner_of "$ALERT")")
dx=$((2 * ax + aw - 2 * ox - ow))
dy=$((2 * ay + ah - 2 * oy - oh))
echo "password question: frame ${aw}x${ah} at $ax,$ay, off its window's middle by $((dx / 2)),$((dy / 2))"
[ "${dx#-}" -le 8 ] && [ "${dy#-}" -le 8 ] ||
    { echo "FAIL: the password question is not centred on its window" >&2; status=1; }
read -r visible dark < <(dark_share "$ALERT")
read -r _ _ cw ch < <(client_rect "$ALERT")
[ "$visible" = $((cw * ch)) ] ||
    { echo "FAIL: the password question is partly hidden by other windows" >&2; status=1; }

if [ -n "$SHOTS" ]; then
    mkdir -p "$SHOTS"
    cp "$SHOT" "$SHOTS/desktop_three_windows.png"
fi
[ "$status" = 0 ] || fail "see above"
echo "three windows painted and apart"
