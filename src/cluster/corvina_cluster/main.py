"""The program's entry point."""

from __future__ import annotations

import os
import shutil
import signal
import sys
import traceback
from types import FrameType

from .run import Interrupted, Streams, run


def interrupted(signum: int, _frame: FrameType | None) -> None:
    # Once: the run then ends after a whole result, and a second Ctrl+C
    # must not cut that short.
    for each in (signal.SIGINT, signal.SIGTERM):
        signal.signal(each, signal.SIG_IGN)
    raise Interrupted(signum)


def main(program_folder: str) -> int:
    """Runs the program with the corvina-extract installed beside it in
    program_folder (else the one on PATH); ends as corvina-extract would,
    by a signal included."""
    # Dask's processes write what they have to say about themselves on
    # standard error (a local worker forked from this process even as it
    # ends), and keep open what they inherit. So the run's three streams
    # are kept apart, and Dask gets the null device in their place.
    streams = Streams(*(os.dup(fd) for fd in (0, 1, 2)))
    null = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(null, fd)
    os.close(null)
    for signum in (signal.SIGINT, signal.SIGTERM):
        signal.signal(signum, interrupted)
    beside = os.path.join(program_folder, "corvina-extract")
    extract = beside if os.access(beside, os.X_OK) else shutil.which("corvina-extract")
    try:
        status = run(sys.argv[1:], streams, extract)
    except Interrupted as interruption:
        status = -interruption.signum
    except Exception:
        # A fault of ours still shows (sys.stderr is Dask's, see above).
        with open(streams.error, "w", closefd=False) as err:
            traceback.print_exc(file=err)
        status = 2
    if status < 0:
        # Ended as corvina-extract would have been: by the signal itself.
        signal.signal(-status, signal.SIG_DFL)
        os.kill(os.getpid(), -status)
        return 128 - status
    return status
