#!/usr/bin/env bash
# The desktop parts as `cmake --install` lays them out under a private prefix: every file in its
# freedesktop place, the installed desktop entry valid, the installed helper's menus pointing at
# itself, and "Add to «name».zip" run from the installed tree writing its archive through the
# installed qorvex (offscreen).
#
#   installed_tree_test.sh BUILD_DIR
set -euo pipefail

BUILD=${1:?usage: installed_tree_test.sh BUILD_DIR}
command -v 7zz >/dev/null || { echo "SKIP: apt-get install 7zip" >&2; exit 77; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for file in bin/qorvex bin/qorvex-action bin/qorvex-cli \
    share/applications/qorvex.desktop share/mime/packages/qorvex.xml \
    share/icons/hicolor/scalable/apps/qorvex.svg \
    share/nautilus-python/extensions/qorvex_nautilus.py \
    share/bash-completion/completions/qorvex-cli; do
    [ -e "$PREFIX/$file" ] || fail "$file is not installed"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$PREFIX/share/applications/qorvex.desktop" || fail "installed entry"
fi

export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/data" XDG_CONFIG_HOME="$WORK/home/config"
export XDG_RUNTIME_DIR="$WORK/runtime" QORVEX_GROUP_DIR="$WORK/home/group" QT_QPA_PLATFORM=offscreen
export QORVEX_FOLDER_OPENER=true
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# A user who asked not to be reminded of the association: the launch's reminder would keep the
# installed qorvex running after its archive is written.
mkdir -p "$XDG_CONFIG_HOME/qorvex"
cp "$(dirname "$0")/../support/no-reminder-defaults.plist" "$XDG_CONFIG_HOME/qorvex/defaults.plist"

"$PREFIX/bin/qorvex-action" write-menus
grep -qF "Exec=\"$PREFIX/bin/qorvex-action\" open -- %F" "$XDG_DATA_HOME/kio/servicemenus/qorvex.desktop" ||
    fail "Dolphin's menu does not run the installed helper"
grep -qF "<command>'$PREFIX/bin/qorvex-action' extract-here -- %F</command>" "$XDG_CONFIG_HOME/Thunar/uca.xml" ||
    fail "Thunar's menu does not run the installed helper"

mkdir -p "$WORK/files/my folder"
echo "inside" >"$WORK/files/my folder/a.txt"
"$PREFIX/bin/qorvex-action" compress-here -- "$WORK/files/my folder" >"$WORK/qorvex.log" 2>&1 ||
    fail "compress-here: $(cat "$WORK/qorvex.log")"
7zz t "$WORK/files/my folder.zip" >/dev/null || fail "no valid my folder.zip"

[ "$failures" = 0 ] || exit 1
echo "installed tree: ok"
