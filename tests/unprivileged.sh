#!/bin/sh
# Runs a test program once more as an ordinary user (uid and gid 65534), for
# the checks whose outcome hangs on permissions: the superuser reads and
# writes where others may not, so run as root those checks prove little.
# Run as an ordinary user already, the suite has checked them (77: skipped).
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
    exit 77
fi
cd /tmp || exit 1
exec setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
