#!/bin/sh
# Runs a test program once more as an ordinary user (uid and gid 65534), for
# the checks whose outcome hangs on permissions: the superuser reads and
# writes where others may not, so run as root those checks prove little.
# Run as an ordinary user already, the suite has checked them (77: skipped).
#
# The build may sit where that user cannot reach it (a clone under /root, or
# in a private temporary folder), so the test program, and the tool named by
# CORVINA_EXTRACT when it is set, are copied into a folder of their own that
# the user can read, and run from there.
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
    exit 77
fi
program=$1
shift
reach=$(mktemp -d /tmp/corvina-unprivileged-XXXXXX) || exit 1
trap 'rm -rf "$reach"' EXIT INT TERM
chmod 755 "$reach"
cp "$program" "$reach/" || exit 1
if [ -n "${CORVINA_EXTRACT:-}" ]; then
    cp "$CORVINA_EXTRACT" "$reach/" || exit 1
    CORVINA_EXTRACT=$reach/$(basename "$CORVINA_EXTRACT")
    export CORVINA_EXTRACT
fi
cd /tmp || exit 1
setpriv --reuid=65534 --regid=65534 --clear-groups -- "$reach/$(basename "$program")" "$@"
