#!/bin/sh
# Runs a program in a private D-Bus session with its own gnome-keyring-daemon, whose new login
# keyring is unlocked with a random password, and with HOME and the XDG folders in a temporary
# folder (QORVEX_TEST_ROOT): the token tests use a real Secret Service without touching the
# user's session or keyring. Works without a desktop, as root, without X.
#
#   keyring-session.sh PROGRAM [ARGUMENTS...]
set -eu

root=$(mktemp -d "${TMPDIR:-/tmp}/qorvex-keyring.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -m 700 "$root/home" "$root/config" "$root/data" "$root/cache" "$root/runtime"
export QORVEX_TEST_ROOT="$root" HOME="$root/home" XDG_CONFIG_HOME="$root/config" \
    XDG_DATA_HOME="$root/data" XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

status=0
dbus-run-session -- sh -c '
    head -c 16 /dev/urandom | od -An -tx1 | tr -d " \n" |
        gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
    keyring=$!
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
        grep -q "boolean true"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 200 ]; then
            echo "keyring-session.sh: gnome-keyring-daemon did not start" >&2
            kill "$keyring" 2>/dev/null
            exit 1
        fi
        sleep 0.05
    done
    status=0
    "$@" || status=$?
    kill "$keyring"
    wait "$keyring" || true
    exit "$status"
' keyring-session "$@" || status=$?
exit "$status"
