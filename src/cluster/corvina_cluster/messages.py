"""Standard error: the merge's messages as corvina-extract gives them, the
cluster's own, and the progress line."""

from __future__ import annotations

import contextlib
import os
from dataclasses import dataclass

# How often the progress line is drawn again: on a terminal, in place; in
# a log (--progress), a line each time.
TERMINAL_SECONDS = 0.25
LOG_SECONDS = 2.0


@dataclass(frozen=True)
class Figures:
    files_done: int  # handed to the merge
    files_listed: int
    list_complete: bool
    results: int  # of the chunks handed to the merge, each chunk's duplicates dropped
    in_flight: int  # chunks handed out and not merged yet
    workers: int

    def line(self) -> str:
        more = "" if self.list_complete else "+"
        return (f"corvina-cluster: {self.files_done:,} of {self.files_listed:,}{more} files, "
                f"{self.results:,} results, {self.in_flight} chunks in flight, "
                f"{self.workers} workers")


class Messages:
    def __init__(self, fd: int, progress: bool) -> None:
        self.fd = fd
        self.terminal = os.isatty(fd)
        self.progress = progress or self.terminal
        self.drawn = False  # a progress line stands on the terminal
        self.last = 0.0

    def own(self, message: str) -> None:
        """A failure of the cluster, said in corvina-cluster's name."""
        self.write(os.fsencode(f"corvina-cluster: {message}\n"))

    def write(self, text: bytes) -> None:
        """What goes on standard error; the progress line gives way to it."""
        self.clear()
        self.put(text)

    def show(self, figures: Figures, now: float) -> None:
        every = TERMINAL_SECONDS if self.terminal else LOG_SECONDS
        if not self.progress or now - self.last < every:
            return
        self.last = now
        if not self.terminal:
            self.put(figures.line().encode() + b"\n")
            return
        # Cut to the terminal's width: a line that wraps is not drawn again in place.
        width = os.get_terminal_size(self.fd).columns - 1
        self.put(b"\r" + figures.line()[:width].encode() + b"\x1b[K")
        self.drawn = True

    def clear(self) -> None:
        if self.drawn:
            self.put(b"\r\x1b[K")
            self.drawn = False

    def put(self, text: bytes) -> None:
        # A message that cannot be written has nowhere else to go; the run
        # goes on, as corvina-extract's does.
        with contextlib.suppress(OSError):
            view = memoryview(text)
            while view:
                view = view[os.write(self.fd, view):]
