#!/usr/bin/env bash
# Benchmarks corvina-extract against ripgrep: speed on a dense and a sparse
# corpus, growth of the time with the input size, and peak memory on a 2 GB
# input. Generates its corpora into bench/corpus/ (reused on later runs).
#
#   bash bench/run.sh [BUILD_DIR] [--runs N] [--mib N] [--no-big]
#
# BUILD_DIR defaults to build/release and must hold a release build.
set -euo pipefail
build=${1:-build/release}
shift || true
if ! command -v python3 >/dev/null; then
  echo "bench/run.sh: python3 is needed to generate the corpora and time the runs" >&2
  exit 2
fi
python3 "$(dirname "$0")/bench.py" "$build" "$@"
# The file list in the window over a large folder tree.
python3 "$(dirname "$0")/file_list_check.py" "$build" "$@"
# corvina-cluster over the same tree, with Debian's python3, which has Dask.
if /usr/bin/python3 -c 'import distributed' 2>/dev/null; then
  /usr/bin/python3 "$(dirname "$0")/cluster_bench.py" "$build" "$@"
else
  echo "corvina-cluster: not timed; /usr/bin/python3 cannot import Dask's distributed" \
       "(bash scripts/setup.sh installs python3-distributed)"
fi
