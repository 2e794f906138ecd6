#!/usr/bin/env bash
# The AppStream metainfo as software centres read it: appstreamcli accepts it without a warning
# (offline), it launches our desktop entry, and its default screenshot comes first.
#
#   metainfo_test.sh RESOURCES_DIR
#
# Without appstreamcli it exits 77 (a skip for ctest).
set -euo pipefail

RESOURCES=${1:?usage: metainfo_test.sh RESOURCES_DIR}
command -v appstreamcli >/dev/null || { echo "SKIP: apt-get install appstream" >&2; exit 77; }
METAINFO="$RESOURCES/io.qorvex.Qorvex.metainfo.xml"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

appstreamcli validate --no-net "$METAINFO" || fail "appstreamcli rejects $METAINFO"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$METAINFO")
[ -n "$launchable" ] && [ -f "$RESOURCES/$launchable" ] || fail "launchable \"$launchable\" is not ours"
grep -m1 '<screenshot[ >]' "$METAINFO" | grep -q 'type="default"' || fail "the first screenshot is not the default"

[ "$failures" = 0 ] || exit 1
echo "metainfo: ok"
