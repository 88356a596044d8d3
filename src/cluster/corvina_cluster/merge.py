"""The printing end of a run: corvina-extract --framed merge, and the
pieces it is fed, in list order."""

from __future__ import annotations

import os
import signal
import subprocess
from dataclasses import dataclass
from typing import IO

from .cluster import ClusterError
from .messages import Messages
from .search import remove

# How long the merge may take to end after Ctrl+C, on a whole result.
MERGE_END_SECONDS = 5.0


class MergeGone(Exception):
    """The merge ended before its input did."""


@dataclass
class Piece:
    """Bytes on their way into the merge: records of the list, or a
    searched chunk's file."""

    data: bytes | None
    file: IO[bytes] | None
    size: int
    path: str | None = None  # the file, removed once sent
    sent: int = 0

    def send(self, fd: int) -> None:
        """Sends the whole piece, waiting while the merge's input is full."""
        while self.sent < self.size:
            if self.file is not None:
                wrote = os.sendfile(fd, self.file.fileno(), self.sent, self.size - self.sent)
                if wrote == 0:
                    raise ClusterError(f"{self.path} ended before its end was sent")
            else:
                assert self.data is not None
                wrote = os.write(fd, memoryview(self.data)[self.sent :])
            self.sent += wrote

    def close(self) -> None:
        if self.file is not None:
            self.file.close()
            self.file = None
        if self.path is not None:
            remove(self.path)
            self.path = None


class MergeProcess:
    """corvina-extract --framed merge. Its messages pass through this
    process while a progress line is shown, so that the line gives way to
    them."""

    def __init__(self, extract: str, arguments: list[bytes], output: int,
                 messages: Messages) -> None:
        """Prints on `output`; says what it has to say through messages."""
        self.messages = messages
        relayed = subprocess.PIPE if messages.progress else messages.fd
        self.process = subprocess.Popen(
            [extract, "--framed", "merge", *arguments], stdin=subprocess.PIPE, stdout=output,
            stderr=relayed,
        )
        self.input = self.process.stdin.fileno()
        self.errors = None if self.process.stderr is None else self.process.stderr.fileno()

    def __enter__(self) -> MergeProcess:
        return self

    def __exit__(self, *_: object) -> None:
        # Still running when the run ends early (Ctrl+C): it ends as an
        # interrupted corvina-extract, after a whole result.
        self.end(signal.SIGINT)
        self.process.stdin.close()
        if self.process.stderr is not None:
            self.process.stderr.close()

    def relay(self) -> None:
        assert self.errors is not None
        data = os.read(self.errors, 1 << 16)
        if data:
            self.messages.write(data)
        else:
            self.errors = None  # it has ended: the rest is in finish()

    def finish(self) -> int:
        """Ends the merge's input; its exit status once it has printed the
        rest, or minus the signal that ended it (Ctrl+C, a closed output).
        Ended otherwise, it is said, and the run has failed."""
        self.process.stdin.close()
        if self.errors is not None:
            for data in iter(lambda: os.read(self.errors, 1 << 16), b""):
                self.messages.write(data)
        status = self.process.wait()
        if status < 0 and -status not in (signal.SIGINT, signal.SIGPIPE):
            self.messages.own(f"corvina-extract --framed merge was ended by "
                              f"{signal.Signals(-status).name}")
            return 2
        return status

    def interrupt(self) -> None:
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)

    def end(self, signum: int) -> None:
        """Ends the merge by the signal, or by force if it does not end."""
        if self.process.poll() is not None:
            return
        self.process.send_signal(signum)
        try:
            self.process.wait(MERGE_END_SECONDS)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
