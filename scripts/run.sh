#!/usr/bin/env bash
# Starts the window, or explains what to do when there is no display.
set -euo pipefail
build=${1:-build/release}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<TXT
corvina: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the
window cannot open here. The same extraction works from the shell:

  $build/src/cli/corvina-extract -x '<title>' -y '</title>' page1.html page2.html

Run '$build/src/cli/corvina-extract --help' for every option, or start the
window under a virtual display: xvfb-run $build/src/qt/corvina
TXT
  exit 1
fi
exec "$build/src/qt/corvina"
