#!/usr/bin/env bash
# The desktop entry and the MIME package as the desktop reads them: desktop-file-validate accepts
# the entry; update-mime-database accepts the package in a private tree, where xdg-mime (through
# GLib, as on GNOME) maps each extension we add to its type; and the entry claims the type of
# every declared archive extension (VHDL sources, which share ".vhd", excepted).
#
#   desktop_entry_test.sh RESOURCES_DIR
#
# Without desktop-file-utils, shared-mime-info, xdg-utils or gio it exits 77 (a skip for ctest).
set -euo pipefail

RESOURCES=${1:?usage: desktop_entry_test.sh RESOURCES_DIR}
for tool in desktop-file-validate update-mime-database xdg-mime gio; do
    command -v "$tool" >/dev/null || {
        echo "SKIP: $tool is missing (apt-get install desktop-file-utils shared-mime-info xdg-utils libglib2.0-bin)" >&2
        exit 77
    }
done

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

ENTRY="$RESOURCES/qorvex.desktop"
desktop-file-validate "$ENTRY" || fail "desktop-file-validate rejects $ENTRY"
grep -qx 'Exec=qorvex %U' "$ENTRY" || fail "Exec takes no files and URLs"

mkdir -p "$WORK/data/mime/packages" "$WORK/files"
cp "$RESOURCES/mime/qorvex.xml" "$WORK/data/mime/packages/"
update-mime-database "$WORK/data/mime" 2>"$WORK/mime.log" || fail "update-mime-database: $(cat "$WORK/mime.log")"
if grep -qi 'error\|warning' "$WORK/mime.log"; then fail "update-mime-database: $(cat "$WORK/mime.log")"; fi

export XDG_DATA_HOME="$WORK/data" XDG_CURRENT_DESKTOP=GNOME
type_of() {
    head -c 64 /dev/urandom >"$WORK/files/$1"
    xdg-mime query filetype "$WORK/files/$1"
}

# Ours: every glob of the package maps to its type.
while read -r type pattern; do
    got=$(type_of "sample${pattern#\*}")
    [ "$got" = "$type" ] || fail "sample${pattern#\*}: $got, not $type"
done < <(awk -F'"' '/<mime-type type=/ { t = $2 } /<glob pattern=/ { print t, $2 }' \
    "$RESOURCES/mime/qorvex.xml")

# The entry claims the type of every declared archive extension.
claimed=";$(sed -n 's/^MimeType=//p' "$ENTRY")"
grep -v '^#' "$RESOURCES/archive-extensions.txt" | tr 'A-Z' 'a-z' | sort -u | while read -r ext; do
    type=$(type_of "x.$ext")
    case "$type" in text/x-vhdl) continue ;; esac
    case "$claimed" in *";$type;"*) ;; *) echo "FAIL: .$ext is $type, which the entry does not claim" >&2; exit 1 ;; esac
done || failures=$((failures + 1))

for scheme in qorcompress qordecompress qorpreview; do
    case "$claimed" in *";x-scheme-handler/$scheme;"*) ;; *) fail "no x-scheme-handler/$scheme" ;; esac
done

[ "$failures" = 0 ] || exit 1
echo "desktop entry and MIME package: ok"
