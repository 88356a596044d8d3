"""The task a worker runs: corvina-extract over one chunk of the file list.

Dask sends this module's code to the workers with each task (see
cluster.py), so a worker needs Dask and corvina-extract but not this
package; it uses the standard library alone.

The chunk's records go straight from corvina-extract into a file in the
run's scratch folder, which this machine reads once the chunk's turn comes:
neither the worker nor the client holds a chunk's output in memory,
whatever its size.
"""

from __future__ import annotations

import contextlib
import os
import re
import signal
import socket
import subprocess
import tempfile
import time
import uuid
from dataclasses import dataclass

# How often a search looks whether its run still wants it: a run that has
# ended removes its scratch folder.
LOOK_SECONDS = 0.5
# What is kept of what corvina-extract says on standard error when it
# cannot do its work: enough for its message.
MOST_COMPLAINT_BYTES = 4096
# The search's last record (framing.h) holds its result count; it fits in this.
TAIL_BYTES = 32


@dataclass(frozen=True)
class SearchJob:
    exe: bytes  # the corvina-extract to run
    arguments: list[bytes]  # corvina-extract's options, as given to the client
    names: list[bytes]  # the chunk's files, in list order
    folder: bytes  # the client's current folder, for relative names
    scratch: str  # the run's scratch folder
    index: int  # the chunk's place in the list


@dataclass(frozen=True)
class SearchDone:
    output: str  # the chunk's records, in the scratch folder
    results: int  # results the chunk sent (after the duplicate rule within it)
    seconds: float


@dataclass(frozen=True)
class SearchFailure:
    """corvina-extract could not search the chunk where it ran; running it
    elsewhere would fail the same way."""

    reason: str


class SearchFailed(Exception):
    """Raised on the way, returned as a SearchFailure."""


class SearchKilled(Exception):
    """corvina-extract was ended by a signal (the out-of-memory killer, say).
    Dask runs the chunk again, as when its worker is lost."""


def search_on_worker(*fields: object) -> SearchDone | SearchFailure:
    """The task as Dask runs it. The job comes as its fields: Dask pickles a
    task's arguments by reference, and the worker has no SearchJob to refer
    to (the function and what it returns go by value)."""
    return search_chunk(SearchJob(*fields))  # type: ignore[arg-type]


def search_chunk(job: SearchJob,
                 standard_input: int | None = None) -> SearchDone | SearchFailure:
    """Searches the chunk; standard_input is this machine's, for a name '-'.
    Raises SearchKilled for Dask to run the chunk again; a failure that
    would come again is returned instead (Dask runs again a task that
    raises, whatever it raised)."""
    try:
        return search(job, standard_input)
    except SearchFailed as failure:
        return SearchFailure(str(failure))


def search(job: SearchJob, standard_input: int | None) -> SearchDone:
    if not os.path.isdir(job.scratch):
        raise SearchFailed(
            f"the scratch folder {job.scratch} is not there on {socket.gethostname()}: give "
            "--scratch a folder that this machine and every worker share"
        )
    output = os.path.join(job.scratch, f"chunk-{job.index}-{uuid.uuid4().hex}")
    began = time.monotonic()
    try:
        status, complaint = run_extract(job, output, standard_input)
        if status < 0:
            raise SearchKilled(
                f"{os.fsdecode(job.exe)} was ended by {signal.Signals(-status).name} "
                f"on {socket.gethostname()}"
            )
        if status > 2 or complaint:
            said = complaint.decode(errors="replace").strip() or f"exit status {status}"
            raise SearchFailed(f"{os.fsdecode(job.exe)} failed on {socket.gethostname()}: {said}")
        results = result_count(output)
    except BaseException:
        remove(output)
        raise
    return SearchDone(output, results, time.monotonic() - began)


def run_extract(job: SearchJob, output: str, standard_input: int | None) -> tuple[int, bytes]:
    """corvina-extract's exit status (minus the signal that ended it) and
    what it said on standard error."""
    with tempfile.NamedTemporaryFile(prefix="corvina-chunk-") as names, \
            tempfile.TemporaryFile() as complaint, open(output, "wb") as out:
        names.write(b"".join(name + b"\0" for name in job.names))
        names.flush()
        command = [job.exe, b"--framed", b"search", b"--framed-files", os.fsencode(names.name),
                   *job.arguments]
        try:
            process = subprocess.Popen(
                command, cwd=job.folder, stdout=out, stderr=complaint,
                stdin=subprocess.DEVNULL if standard_input is None else standard_input,
            )
        except FileNotFoundError as error:
            missing = os.fsdecode(error.filename or job.exe)
            raise SearchFailed(
                f"{missing} was not found on {socket.gethostname()} (give the path of "
                "corvina-extract there with --worker-exe)"
            ) from None
        status = wait_while_wanted(process, job.scratch)
        complaint.seek(0)
        return status, complaint.read(MOST_COMPLAINT_BYTES)


def wait_while_wanted(process: subprocess.Popen, scratch: str) -> int:
    # Dask cannot stop a task that runs; a run that ended (its output
    # closed, Ctrl+C) removed its scratch folder, and its searches stop too.
    while True:
        try:
            return process.wait(timeout=LOOK_SECONDS)
        except subprocess.TimeoutExpired:
            if not os.path.isdir(scratch):
                process.kill()
                process.wait()
                raise SearchFailed("the run that asked for this chunk has ended") from None


def result_count(output: str) -> int:
    """The count in the search's last record; its absence means the
    output was cut short."""
    with open(output, "rb") as f:
        size = f.seek(0, os.SEEK_END)
        f.seek(max(0, size - TAIL_BYTES))
        tail = f.read()
    last = re.fullmatch(rb"N(\d+):(\d+)", tail[tail.rfind(b"N"):])
    if last is None or int(last[1]) != len(last[2]):
        host = socket.gethostname()
        raise SearchFailed(f"the records corvina-extract wrote on {host} are cut short")
    return int(last[2])


def remove(path: str) -> None:
    with contextlib.suppress(FileNotFoundError):  # removed already
        os.remove(path)
