#!/usr/bin/env bash
# Cross-builds the core, window-logic and command-line tests for Windows and
# runs them under wine, drives corvina.exe (the window) on a virtual display,
# then checks that corvina-extract.exe prints what the Linux build prints on
# the same inputs.
#   bash scripts/windows-tests.sh [LINUX_CORVINA_EXTRACT]
# Without the Linux tool given, the release build's is built and used.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/windows
jobs=${JOBS:-2}
linux_tool=${1:-}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCORVINA_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs" --target core_tests app_tests cli_tests corvina-extract \
  win32_tests corvina_window drive_window
if [ -z "$linux_tool" ]; then
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release -j "$jobs" --target corvina-extract
  linux_tool=build/release/src/cli/corvina-extract
fi

# A prefix of our own, its server kept running between the tests: a wine
# started cold costs seconds, and wine's services, when their first start
# inherits ctest's output pipes, keep ctest waiting for ever.
export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
first_found() {
  local program
  for program in "$@"; do
    command -v "$program" && return
  done
  echo "windows-tests: no $* here (scripts/setup.sh installs wine64)" >&2
  return 1
}
wine=$(first_found /usr/lib/wine/wine64 wine64 wine)
wineserver=$(first_found /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver wineserver)
mkdir -p "$WINEPREFIX"

# The window needs a display: a virtual one of our own, on a number Xvfb
# finds free, given to wine before its first program starts.
command -v Xvfb >/dev/null || { echo "windows-tests: no Xvfb here (scripts/setup.sh installs xvfb)" >&2; exit 1; }
display_file=$(mktemp)
Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$display_file" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "windows-tests: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$display_file")"
rm -f "$display_file"

"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
"$wine" cmd /c exit </dev/null >/dev/null 2>&1

# Now and then wine fails to start a test program at all (no output, not
# even the test framework's first line); such a test is started again.
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:3)

bash scripts/compare-windows-output.sh "$linux_tool" "$build/src/cli/corvina-extract.exe" "$wine"
