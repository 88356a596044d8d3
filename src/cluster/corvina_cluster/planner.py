"""How the file list is cut into chunks: consecutive whole files, each
chunk about two seconds of one worker's time, smaller towards the end of
the list so that the workers finish together."""

from __future__ import annotations

from collections import deque
from dataclasses import dataclass, field
from typing import Any, Union

from .records import ERROR, FILE, WALK, WALK_NOTICE, Record, RecordError

# What a chunk should cost, in seconds of one worker: long enough that
# starting a task and a corvina-extract is small beside it, short enough
# that the chunks spread over the workers and a lost worker loses little.
CHUNK_SECONDS = 2.0
SMALLEST_CHUNK_SECONDS = 0.1
# The first guess of the cost of a file, until chunks have been timed.
SECONDS_PER_FILE = 30e-6
BYTES_PER_SECOND = 400e6
# Until chunks have been timed, the first guess may be far off (a file
# dense with results costs a hundred times the guess): the first chunk holds
# this many files at most, each one after it twice as many, so that the
# first results come soon and the guess is mended before chunks grow large.
FIRST_CHUNK_FILES = 16
STANDARD_INPUT = b"-"


@dataclass
class CostModel:
    """Seconds a chunk will take: a first guess from file counts and sizes,
    scaled by what the chunks searched so far really took."""

    guessed: float = 0.0
    took: float = 0.0

    def learned(self) -> bool:
        return self.guessed >= 0.05

    def scale(self) -> float:
        if not self.learned():
            return 1.0
        return min(100.0, max(0.01, self.took / self.guessed))

    @staticmethod
    def guess(size: int) -> float:
        return SECONDS_PER_FILE + size / BYTES_PER_SECOND

    def learn(self, guessed: float, took: float) -> None:
        self.guessed += guessed
        self.took += took


@dataclass
class Chunk:
    index: int  # its place among the chunks
    names: list[bytes]
    size: int  # the files' bytes, as listed
    guessed: float  # seconds, by the cost model's first guess
    here: bool = False  # standard input, searched on this machine
    future: Any = None  # the search, once handed out


@dataclass
class Forward:
    """Records of the list that go to the merge as they are, in their
    turn: a folder walk begins, a source failed."""

    data: bytes


Item = Union[Chunk, Forward]


@dataclass
class Planner:
    model: CostModel
    most_files: int | None  # --chunk-files
    planned: deque[Item] = field(default_factory=deque)  # in list order
    listed: int = 0  # files listed so far
    pending: list[tuple[float, bytes, int]] = field(default_factory=list)  # not in a chunk yet
    pending_guess: float = 0.0
    chunks: int = 0

    def take(self, records: list[Record], threads: int) -> None:
        """Takes records of the list; cuts the chunks that are full."""
        for kind, payload in records:
            if kind == FILE:
                self.take_file(payload, threads)
            elif kind in (WALK, ERROR, WALK_NOTICE):
                self.cut_all(threads)
                self.forward(Record(kind, payload).encode())
            else:
                raise RecordError(f"the file list holds a record of kind {chr(kind)!r}")
        while self.pending_guess >= self.horizon(threads):
            self.cut(CHUNK_SECONDS)

    def take_file(self, payload: bytes, threads: int) -> None:
        size, blank, name = payload.partition(b" ")
        if not blank or not size.isdigit():
            raise RecordError("a file of the list has no size")
        self.listed += 1
        if name == STANDARD_INPUT:
            # Standard input is this machine's: searched here, in its turn.
            self.cut_all(threads)
            self.add_chunk([name], 0, 0.0, here=True)
            return
        guessed = self.model.guess(int(size))
        self.pending.append((guessed, name, int(size)))
        self.pending_guess += guessed

    def forward(self, data: bytes) -> None:
        if self.planned and isinstance(self.planned[-1], Forward):
            self.planned[-1].data += data
        else:
            self.planned.append(Forward(data))

    def horizon(self, threads: int) -> float:
        # Enough work known ahead that full-sized chunks cannot leave
        # workers idle at the end of what is known.
        return CHUNK_SECONDS * 2 * threads / self.model.scale()

    def cut_all(self, threads: int) -> None:
        """Cuts what is pending (the list ended, stalls, or an entry must
        keep its place). Guided: each chunk a share of what is left, so the
        last chunks are small and the workers finish together."""
        while self.pending:
            share = self.pending_guess * self.model.scale() / (2 * threads)
            self.cut(min(CHUNK_SECONDS, max(SMALLEST_CHUNK_SECONDS, share)))

    def cut(self, seconds: float) -> None:
        budget = seconds / self.model.scale()
        most = self.most_files or len(self.pending)
        if not self.model.learned():
            most = min(most, FIRST_CHUNK_FILES << min(self.chunks, 20))
        taken = 0
        guessed = 0.0
        while taken < len(self.pending) and (taken == 0 or guessed < budget):
            if taken == most:
                break
            guessed += self.pending[taken][0]
            taken += 1
        names = [name for _, name, _ in self.pending[:taken]]
        size = sum(size for _, _, size in self.pending[:taken])
        del self.pending[:taken]
        self.pending_guess = self.pending_guess - guessed if self.pending else 0.0
        self.add_chunk(names, size, guessed)

    def add_chunk(self, names: list[bytes], size: int, guessed: float, here: bool = False) -> None:
        self.planned.append(Chunk(self.chunks, names, size, guessed, here))
        self.chunks += 1
