"""corvina-cluster's own options; the rest are corvina-extract's and go to
each corvina-extract of the run as they are, so a new option of
corvina-extract needs nothing here."""

from __future__ import annotations

import math
from dataclasses import dataclass

from .extract_tables import LONG_WITH_VALUE as EXTRACT_LONG_WITH_VALUE
from .extract_tables import SHORT_WITH_VALUE as EXTRACT_SHORT_WITH_VALUE

USAGE = """\
Usage: corvina-cluster [--scheduler ADDRESS] [OPTION...] -x START -y END [FILE...]
Runs corvina-extract over the machines of a Dask cluster and prints byte for
byte what one corvina-extract run with the same options prints: the same
results in the same order, the duplicate rule applied across all files, the
same messages on standard error and the same exit status.

The file list (FILE, --files-from, -r and --ext) is formed once, on this
machine, exactly as corvina-extract forms it, and handed out in chunks of
whole files. Each chunk is searched by corvina-extract on a worker, which
writes what it found into the scratch folder; corvina-extract prints the
chunks here, in list order, as soon as those before them are printed.
Every worker must reach the files under the same paths as this machine (a
shared file system); relative paths are taken from the current folder, which
must exist under the same path on every worker too.

      --scheduler ADDRESS  use the Dask scheduler at ADDRESS (tcp://HOST:PORT);
                           without it, a cluster of worker processes on this
                           machine, one per core, is started and stopped
      --scratch DIR        where the workers put what they found, until it is
                           printed: a folder this machine and every worker
                           share, under the same path (default: the temporary
                           folder, which serves workers on this machine only)
      --worker-exe PATH    the corvina-extract the workers run (default: the
                           one beside this program on the local cluster,
                           corvina-extract on each worker's PATH with
                           --scheduler)
      --connect-timeout S  give up on a scheduler not reached in S seconds
                           (default 5)
      --no-workers-timeout S
                           give up when the cluster has had no worker for S
                           seconds while chunks wait (default 60)
      --progress           show a progress line on standard error even when
                           it is no terminal (on a terminal it is shown anyway)
      --chunk-files N      at most N files in a chunk (default: as many as
                           make about two seconds of work, judged by the
                           files' sizes and the chunks searched so far)
      --chunk-log FILE     write a line for each chunk to FILE: its files,
                           their bytes, the seconds its search took on the
                           worker, the results it sent and the seconds it
                           took to hand them to the merge
  -h, --help               show this help
      --version            show the version

Every other option is corvina-extract's own (corvina-extract --help lists
them). Messages that corvina-extract would give begin with
"corvina-extract:", as there; those about the cluster itself begin with
"corvina-cluster:" and end the run with exit status 2. A chunk whose
search fails on several workers, one after the other, is told with its
files. Standard input ('-') is read on this machine. With --stats the
figures are those of the whole run. Ctrl+C stops the run after a whole
result, as it stops corvina-extract.
"""


class UsageError(Exception):
    pass


@dataclass
class ClusterOptions:
    scheduler: str | None = None
    scratch: str | None = None
    worker_exe: str | None = None
    connect_timeout: float = 5.0
    no_workers_timeout: float = 60.0
    progress: bool = False
    chunk_files: int | None = None
    chunk_log: str | None = None


def whole_number(name: str, value: str) -> int:
    if not value.isdigit() or int(value) < 1:
        raise UsageError(f"option '--{name}' takes a number of files, not '{value}'")
    return int(value)


def seconds(name: str, value: str) -> float:
    try:
        number = float(value)
    except ValueError:
        number = math.nan
    if not number > 0 or math.isinf(number):
        raise UsageError(f"option '--{name}' takes a number of seconds, not '{value}'")
    return number


# Our options that take a value, and how it is read.
WITH_VALUE = {
    "scheduler": str,
    "scratch": str,
    "worker-exe": str,
    "connect-timeout": lambda value: seconds("connect-timeout", value),
    "no-workers-timeout": lambda value: seconds("no-workers-timeout", value),
    "chunk-files": lambda value: whole_number("chunk-files", value),
    "chunk-log": str,
}
FLAGS = {"progress"}


def split_arguments(argv: list[str]) -> tuple[ClusterOptions, list[str]]:
    """Our own options, and the rest for corvina-extract, in order."""
    own = ClusterOptions()
    rest: list[str] = []
    i = 0
    only_files = False
    while i < len(argv):
        arg = argv[i]
        i += 1
        if only_files or arg == "-" or len(arg) < 2 or arg[0] != "-":
            rest.append(arg)
            continue
        if arg == "--":
            only_files = True
            rest.append(arg)
            continue
        if arg.startswith("--"):
            name, eq, value = arg[2:].partition("=")
            if name in FLAGS:
                if eq:
                    raise UsageError(f"option '--{name}' takes no value")
                setattr(own, name.replace("-", "_"), True)
                continue
            if name in WITH_VALUE:
                if not eq:
                    if i >= len(argv):
                        raise UsageError(f"option '--{name}' needs a value")
                    value = argv[i]
                    i += 1
                setattr(own, name.replace("-", "_"), WITH_VALUE[name](value))
                continue
            rest.append(arg)
            if not eq and name in EXTRACT_LONG_WITH_VALUE and i < len(argv):
                rest.append(argv[i])
                i += 1
            continue
        rest.append(arg)
        for k in range(1, len(arg)):
            if arg[k] in EXTRACT_SHORT_WITH_VALUE:
                if k == len(arg) - 1 and i < len(argv):
                    rest.append(argv[i])
                    i += 1
                break
    return own, rest
