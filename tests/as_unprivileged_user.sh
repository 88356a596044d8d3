#!/bin/sh
# Runs a test program as an ordinary user. Permissions do not stop the
# superuser, so what a read-only file or folder does can only be seen by
# someone else: as root, the program runs as the unprivileged user nobody
# (uid 65534); any other user runs it as they are.
if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi
exec setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp "$@"
