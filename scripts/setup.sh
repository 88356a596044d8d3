#!/usr/bin/env bash
# Installs what building and testing Corvina needs on Debian 12, and only what
# is missing. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-qpa-plugins libgl1-mesa-dev
  libgtest-dev libgmock-dev
  libicu-dev  # the text-table generator and its tests; the programs need no ICU
  fonts-liberation
  xvfb xauth
  help2man desktop-file-utils appstream
  python3-distributed
  python3
  # corvina-extract.exe: the cross compiler, wine to run it and its tests,
  # and GoogleTest's sources to build the tests with that compiler
  g++-mingw-w64-x86-64-posix wine64 googletest
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(ripgrep ugrep)
fi
if [ "${1:-}" = "--package" ]; then
  packages+=(lintian dpkg-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
