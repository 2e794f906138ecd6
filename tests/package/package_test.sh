#!/usr/bin/env bash
# The Debian packages as a machine gets them: unpacked with dpkg-deb, each holds its files in
# their Debian places; qorvex-cli, qorvex-server and qorvex answer --help from the unpacked tree;
# every manual page renders without a warning; the control data carries the linked libraries'
# dependencies, the server's conffile and the script that makes its user; the unit's own command
# line, run by hand, serves and stops cleanly. Lintian, where installed, must report no error.
#
#   package_test.sh PACKAGE_DIR
#
# Without packages (`./build.sh package` makes them) it exits 77 (a skip for ctest).
set -euo pipefail

PACKAGES=${1:?usage: package_test.sh PACKAGE_DIR}
shopt -s nullglob
client=("$PACKAGES"/qorvex_*.deb)
server=("$PACKAGES"/qorvex-server_*.deb)
shopt -u nullglob
if [ ${#client[@]} -ne 1 ] || [ ${#server[@]} -ne 1 ]; then
    echo "SKIP: no packages in $PACKAGES (./build.sh package makes them)" >&2
    exit 77
fi
for tool in dpkg-deb man; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing" >&2; exit 77; }
done

WORK=$(mktemp -d)
SERVER_PID=
cleanup() {
    [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

ROOT="$WORK/root"
dpkg-deb -x "${client[0]}" "$ROOT"
dpkg-deb -x "${server[0]}" "$ROOT"

# --- every file in its place ---------------------------------------------------------------------
check_files() {
    local deb=$1 file
    shift
    local listing
    listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')
    for file in "$@"; do
        grep -qx "$file" <<<"$listing" || fail "$(basename "$deb") lacks $file"
    done
}
check_files "${client[0]}" /usr/bin/qorvex /usr/bin/qorvex-cli /usr/bin/qorvex-action \
    /usr/share/applications/qorvex.desktop /usr/share/metainfo/io.qorvex.Qorvex.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/qorvex.svg /usr/share/mime/packages/qorvex.xml \
    /usr/share/nautilus-python/extensions/qorvex_nautilus.py \
    /usr/share/bash-completion/completions/qorvex-cli \
    /usr/share/man/man1/qorvex.1.gz /usr/share/man/man1/qorvex-cli.1.gz \
    /usr/share/man/man1/qorvex-action.1.gz /usr/share/doc/qorvex/copyright
check_files "${server[0]}" /usr/bin/qorvex-server /lib/systemd/system/qorvex-server.service \
    /etc/qorvex/services.conf /usr/share/man/man1/qorvex-server.1.gz \
    /usr/share/doc/qorvex-server/copyright
if dpkg-deb -c "${client[0]}" | grep -q 'qorvex-server'; then fail "qorvex holds server files"; fi

# --- the programs answer from the unpacked tree ---------------------------------------------------
help_of() {
    local program=$1 expected=$2 out
    out=$(QT_QPA_PLATFORM=offscreen "$ROOT/usr/bin/$program" --help 2>&1) || fail "$program --help: status $?"
    grep -q "$expected" <<<"$out" || fail "$program --help does not say \"$expected\": $out"
}
help_of qorvex-cli "usage: qorvex-cli a"
help_of qorvex-server "usage: qorvex-server"
help_of qorvex "usage: qorvex"

for page in "$ROOT"/usr/share/man/man1/*.1.gz; do
    name=$(basename "$page" .1.gz)
    rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$WORK/man.log") ||
        fail "man -l $name: status $?"
    [ ! -s "$WORK/man.log" ] || fail "man -l $name warns: $(cat "$WORK/man.log")"
    grep -q "^NAME" <<<"$rendered" && grep -q "$name" <<<"$rendered" || fail "man -l $name: no page"
done

# --- control data -------------------------------------------------------------------------------
depends=$(dpkg-deb -f "${client[0]}" Depends)
for library in libqt6widgets6 libqt6core6 libplist3 libboost-thread1.74.0 qt6-qpa-plugins libqt6svg6; do
    grep -q "$library" <<<"$depends" || fail "qorvex does not depend on $library: $depends"
done
server_depends=$(dpkg-deb -f "${server[0]}" Depends)
for library in libsqlite3-0 adduser; do
    grep -q "$library" <<<"$server_depends" || fail "qorvex-server does not depend on $library"
done
grep -q 'libqt6' <<<"$server_depends" && fail "qorvex-server depends on Qt: $server_depends"
dpkg-deb -e "${server[0]}" "$WORK/control"
[ "$(cat "$WORK/control/conffiles")" = /etc/qorvex/services.conf ] ||
    fail "conffiles: $(cat "$WORK/control/conffiles")"
grep -q 'adduser --system' "$WORK/control/postinst" || fail "postinst makes no system user"

# --- the unit's command line, by hand -------------------------------------------------------------
UNIT="$ROOT/lib/systemd/system/qorvex-server.service"
grep -qx 'User=qorvex-server' "$UNIT" || fail "the unit does not run as qorvex-server"
grep -qx 'StateDirectory=qorvex-server' "$UNIT" || fail "the unit has no StateDirectory"
exec_start=$(sed -n 's/^ExecStart=//p' "$UNIT")
read -r -a command <<<"$exec_start"
[ "${command[0]}" = /usr/bin/qorvex-server ] || fail "ExecStart runs ${command[0]}"
command[0]="$ROOT/usr/bin/qorvex-server"
# The same arguments but the address and the data, which are the machine's.
for i in "${!command[@]}"; do
    case "${command[$i]}" in
    127.0.0.1:8080) command[$i]=127.0.0.1:0 ;;
    /var/lib/qorvex-server) command[$i]="$WORK/data" ;;
    esac
done
QORVEX_REPORT_MASK=0x5A QORVEX_EXCHANGE_KEY=0123456789abcdef QORVEX_SIGNING_KEY=test-signing-key \
    XDG_CONFIG_HOME="$WORK/config" "${command[@]}" >"$WORK/server.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 100); do
    grep -q 'listening on' "$WORK/server.log" && break
    kill -0 "$SERVER_PID" 2>/dev/null || break
    sleep 0.1
done
if grep -q 'listening on' "$WORK/server.log"; then
    kill -TERM "$SERVER_PID"
    wait "$SERVER_PID" || fail "the server stopped with status $?"
else
    fail "the unit's command line did not serve: $(cat "$WORK/server.log")"
fi
SERVER_PID=

# systemd reads the unit without a complaint, and its sandbox leaves little exposed (1.6 when
# written; systemd's scale goes from 0, locked down, to 10).
if command -v systemd-analyze >/dev/null; then
    mkdir -p "$WORK/unit"
    sed "s|^ExecStart=/usr/bin/qorvex-server|ExecStart=$ROOT/usr/bin/qorvex-server|" "$UNIT" \
        >"$WORK/unit/qorvex-server.service"
    systemd-analyze verify --man=no "$WORK/unit/qorvex-server.service" >"$WORK/verify.log" 2>&1 ||
        fail "systemd-analyze verify: $(cat "$WORK/verify.log")"
    systemd-analyze security --offline=yes --threshold=20 "$WORK/unit/qorvex-server.service" \
        >"$WORK/security.log" 2>&1 || fail "the unit exposes too much: $(tail -n1 "$WORK/security.log")"
fi

if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "${client[0]}" "${server[0]}" >"$WORK/lintian.log" 2>&1 || true
    cat "$WORK/lintian.log"
    if grep -q '^E:' "$WORK/lintian.log"; then fail "lintian reports errors"; fi
else
    echo "lintian is not installed: not run"
fi

[ "$failures" = 0 ] || exit 1
echo "packages: ok"
