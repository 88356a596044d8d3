"""The framed records of corvina-extract (src/cli/framing.h): one letter,
the payload's length in decimal, ':' and the payload. This side reads the
file list's records; the chunks' records go to the merge unread."""

from __future__ import annotations

import os
from typing import NamedTuple

# The kinds this side reads or forwards, as corvina-extract names them.
from .extract_tables import ERROR, FILE, HELP, VERSION, WALK, WALK_NOTICE  # noqa: F401

# A record's letter, its length (at most 20 digits) and ':'.
LONGEST_HEAD = 22
READ_BYTES = 1 << 16


class RecordError(Exception):
    """Bytes that are not records as corvina-extract writes them."""


class Record(NamedTuple):
    kind: int
    payload: bytes

    def encode(self) -> bytes:
        return b"%c%d:%s" % (self.kind, len(self.payload), self.payload)


def split_records(data: bytes) -> tuple[list[Record], int]:
    """The complete records at the start of data, and where the rest begins."""
    records = []
    size = len(data)
    at = 0
    while at < size:
        colon = data.find(b":", at + 1, at + LONGEST_HEAD)
        if colon < 0:
            if size - at >= LONGEST_HEAD:
                raise RecordError(f"no record begins at byte {at}")
            break
        length = data[at + 1 : colon]
        if not length.isdigit():
            raise RecordError(f"the record at byte {at} has no length")
        end = colon + 1 + int(length)
        if end > size:
            break
        records.append(Record(data[at], data[colon + 1 : end]))
        at = end
    return records, at


class RecordStream:
    """The records corvina-extract writes into a pipe, as they come."""

    def __init__(self, fd: int) -> None:
        self.fd = fd
        self.buffer = b""
        self.ended = False

    def read(self) -> list[Record]:
        """The records that one read brings; it blocks unless the pipe is
        known to be readable. [] at the end, or when a record is not whole yet."""
        data = os.read(self.fd, READ_BYTES)
        if not data:
            self.ended = True
            if self.buffer:
                raise RecordError("the records end in the middle of one")
            return []
        self.buffer += data
        records, used = split_records(self.buffer)
        self.buffer = self.buffer[used:]
        return records

    def read_some(self) -> list[Record]:
        """At least one record, unless the stream ends first."""
        while not self.ended:
            records = self.read()
            if records:
                return records
        return []
