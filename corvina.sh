#!/usr/bin/env bash
# One entry point for a fresh machine: installs what is missing (make and the
# compiler included), then hands over to the Makefile.
#
#   bash corvina.sh run     build and start the window
#   bash corvina.sh test    build and run the whole test suite
#   bash corvina.sh bench   build and run the benchmarks
#   bash corvina.sh package build the Debian package and check it with lintian
#   bash corvina.sh windows build corvina.exe and corvina-extract.exe and their zip (build/windows)
set -euo pipefail
cd "$(dirname "$0")"
target=${1:-run}
if [ "$target" = bench ] || [ "$target" = package ]; then
  bash scripts/setup.sh "--$target"
else
  bash scripts/setup.sh
fi
exec make "$target"
