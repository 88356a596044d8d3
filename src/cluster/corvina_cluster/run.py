"""One run of corvina-cluster.

corvina-extract does the exact work at all three ends: here it forms the
file list once (--framed list); on the workers it searches one chunk of
that list each (--framed search), into the scratch folder; and here again
one corvina-extract prints the chunks' records in list order (--framed
merge), by the same rules as a run of its own. This side cuts the list into
chunks, hands them to Dask, and pipes each finished chunk, in its turn,
into the merge.

What the run holds stays small whatever the output's size: a chunk's
records go from the worker's corvina-extract into a file in the scratch
folder, and from there to the merge in pieces, so neither the workers nor
this process hold one in memory. Holding the finished chunks here instead,
capped by their bytes, would still need a chunk (one file with millions of
results) streamed from its worker in pieces, through Dask, while the worker
searches the next chunk; and a cap reached behind one slow chunk leaves the
workers idle. The scratch folder asks for a folder the workers share with
this machine, as they share the files already.
"""

from __future__ import annotations

import concurrent.futures
import contextlib
import dataclasses
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time
from collections.abc import Iterator
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from typing import IO, Any

from .arguments import USAGE, ClusterOptions, UsageError, split_arguments
from .cluster import Cluster, ClusterError, open_cluster, search_outcome, told
from .merge import MergeGone, MergeProcess, Piece
from .messages import Figures, Messages
from .planner import Chunk, CostModel, Forward, Planner
from .records import HELP, VERSION, Record, RecordError, RecordStream
from .search import SearchDone, SearchJob, search_chunk
from .version import PROGRAM_VERSION

# A list that stops coming for this long (a slow folder walk) has what came
# cut into chunks, so that the workers start meanwhile.
LIST_STALL_SECONDS = 0.25
# The longest the run waits without looking at the cluster and the progress.
LOOK_MILLISECONDS = 250
# Items planned ahead of the merge at most: chunks not handed out yet and
# the list's notices.
MOST_ITEMS_AHEAD = 4096


class Interrupted(BaseException):
    """Ctrl+C or SIGTERM: the run ends after a whole result, as
    corvina-extract's does, and then as that signal ends a program."""

    def __init__(self, signum: int) -> None:
        super().__init__(signum)
        self.signum = signum


class OutputClosed(Exception):
    """Nobody reads the output any more."""


class SetupFailed(Exception):
    """The run could not begin; the message says why."""


@dataclass(frozen=True)
class Streams:
    input: int
    output: int
    error: int


@dataclass(frozen=True)
class Setting:
    """What the run is asked to do, and with what."""

    options: ClusterOptions
    extract: str  # this machine's corvina-extract
    arguments: list[bytes]  # corvina-extract's options, for every corvina-extract of the run
    streams: Streams


def run(argv: list[str], streams: Streams, extract: str | None) -> int:
    """The whole program, with `extract` the corvina-extract of this
    machine; returns the exit status, or minus the signal the run must end
    by."""
    try:
        options, rest = split_arguments(argv)
    except UsageError as error:
        Messages(streams.error, False).own(f"{error} (try --help)")
        return 2
    messages = Messages(streams.error, options.progress)
    if extract is None:
        messages.own("corvina-extract is neither beside this program nor on PATH")
        return 2
    setting = Setting(options, extract, [os.fsencode(argument) for argument in rest], streams)
    with subprocess.Popen([extract, "--framed", "list", *setting.arguments], stdin=streams.input,
                          stdout=subprocess.PIPE, stderr=streams.error) as listing:
        try:
            return run_listed(setting, listing, messages)
        except OutputClosed:
            return -signal.SIGPIPE
        finally:
            if listing.poll() is None:
                listing.kill()


def run_listed(setting: Setting, listing: subprocess.Popen, messages: Messages) -> int:
    stream = RecordStream(listing.stdout.fileno())
    try:
        first = stream.read_some()
    except RecordError as error:
        messages.own(f"the file list from corvina-extract: {error}")
        return 2
    if first and first[0].kind in (HELP, VERSION):
        asked = USAGE if first[0].kind == HELP else f"corvina-cluster {PROGRAM_VERSION}\n"
        write_all(setting.streams.output, asked.encode())
        return 0
    if not first and listing.wait() != 0:
        return listing.returncode if listing.returncode > 0 else 2  # it said why
    with contextlib.ExitStack() as stack:
        try:
            driver = Driver(setting, messages, stream, first, stack)
        except SetupFailed as failure:
            messages.own(str(failure))
            return 2
        status = driver.run_to_end()
    # A list that came whole may still have failed at its end.
    if status >= 0 and stream.ended and listing.wait() != 0:
        messages.own("corvina-extract could not form the whole file list")
        return 2
    return status


class Driver:
    """Plans the chunks, hands them to the cluster and feeds the merge, in
    one loop that waits for the list, the searches, the merge's input and
    the output together, so that none of them holds the others up."""

    def __init__(self, setting: Setting, messages: Messages, stream: RecordStream,
                 first: list[Record], stack: contextlib.ExitStack) -> None:
        """Readies the run's parts, each closed by `stack`."""
        self.options = setting.options
        self.extract = setting.extract
        self.streams = setting.streams
        self.messages = messages
        self.stream = stream
        self.first = first
        scratch, log = self.options.scratch, self.options.chunk_log
        try:
            self.scratch = stack.enter_context(scratch_folder(scratch, messages))
        except OSError as error:
            raise SetupFailed(f"the scratch folder {scratch}: {error.strerror}") from None
        try:
            self.log = stack.enter_context(chunk_log(log))
        except OSError as error:
            raise SetupFailed(f"{log}: {error.strerror}") from None
        self.cluster_stack = stack.enter_context(contextlib.ExitStack())
        self.merge = stack.enter_context(
            MergeProcess(self.extract, setting.arguments, self.streams.output, messages))
        # Standard input is searched on a thread here; a search that runs
        # stops once the scratch folder is gone.
        self.here = ThreadPoolExecutor(max_workers=1)
        stack.callback(self.here.shutdown, wait=False, cancel_futures=True)
        # The merge's input is fed on a thread of its own, so that the run
        # goes on while the merge takes a large chunk; a send ends at the
        # latest when the merge does.
        self.feeder = ThreadPoolExecutor(max_workers=1)
        stack.callback(self.feeder.shutdown, wait=False)
        self.sending: concurrent.futures.Future[None] | None = None
        self.job = SearchJob(os.fsencode(self.extract), setting.arguments, [], os.getcwdb(),
                             self.scratch, 0)
        self.model = CostModel()
        self.planner = Planner(self.model, self.options.chunk_files)
        self.cluster: Cluster | None = None
        self.handed = 0  # chunks handed out, ever
        self.in_flight: list[Chunk] = []  # handed out, not fed to the merge yet
        self.feeding: Piece | None = None
        self.fed_since = 0.0
        self.head_done: SearchDone | None = None  # the chunk being fed
        self.files_done = 0
        self.results = 0
        self.list_seen = self.worker_seen = time.monotonic()
        self.wake_read, self.wake_write = os.pipe()
        stack.callback(os.close, self.wake_read)
        stack.callback(os.close, self.wake_write)
        os.set_blocking(self.wake_write, False)

    def run_to_end(self) -> int:
        """The run's exit status, or minus the signal it must end by."""
        try:
            self.run()
        except Interrupted:
            self.merge.interrupt()  # it ends on a whole result meanwhile
            self.stop()
            raise
        except (ClusterError, RecordError) as error:
            self.stop()
            status = self.merge.finish()
            if status < 0:
                return status
            if isinstance(error, RecordError):
                self.messages.own(f"the file list from corvina-extract: {error}")
            else:
                self.messages.own(str(error))
            return 2
        except OutputClosed:
            self.merge.end(signal.SIGPIPE)  # it would have ended so at its next write
            self.stop()
            return -signal.SIGPIPE
        except MergeGone:
            self.stop()
            return self.merge.finish()
        self.stop()
        return self.merge.finish()

    def stop(self) -> None:
        """Ends the searches and closes the cluster. The local workers are
        forked from this process and hold the merge's input open; once they
        are gone, closing it ends the merge."""
        self.messages.clear()
        if self.sending is not None:
            concurrent.futures.wait([self.sending])  # taken whole, or the merge has ended
        if self.feeding is not None:
            self.feeding.close()
        remove_folder(self.scratch, self.messages)  # running searches see it and stop
        if self.cluster is not None:
            self.cluster.cancel([chunk.future for chunk in self.in_flight if not chunk.here])
        self.cluster_stack.close()

    def run(self) -> None:
        self.planner.take(self.first, self.threads())
        if self.stream.ended:
            self.planner.cut_all(self.threads())
        while True:
            self.hand_out()
            self.feed()
            if self.stream.ended and not self.planner.planned and self.feeding is None:
                return
            self.wait()
            self.look_at_cluster()
            self.messages.show(self.figures(), time.monotonic())

    # ------------------------------------------------------------ the cluster

    def threads(self) -> int:
        if self.cluster is not None:
            return self.cluster.threads()
        return os.cpu_count() or 1 if self.options.scheduler is None else 1

    def most_in_flight(self) -> int:
        # Every worker busy, with one chunk waiting behind.
        return 2 * self.threads() + 1

    def hand_out(self) -> None:
        room = self.most_in_flight() - len(self.in_flight)
        for item in self.planner.planned:
            if room <= 0 or self.handed == self.planner.chunks:
                return
            if isinstance(item, Chunk) and item.future is None:
                item.future = self.start(item)
                item.future.add_done_callback(self.wake)
                self.in_flight.append(item)
                self.handed += 1
                room -= 1

    def start(self, chunk: Chunk) -> Any:
        job = dataclasses.replace(self.job, names=chunk.names, index=chunk.index)
        if chunk.here:
            return self.here.submit(search_chunk, job, self.streams.input)
        if self.cluster is None:
            self.cluster = self.cluster_stack.enter_context(open_cluster(self.options))
            self.worker_seen = time.monotonic()
        worker_exe = self.options.worker_exe
        if worker_exe is None:
            worker_exe = self.extract if self.options.scheduler is None else "corvina-extract"
        return self.cluster.submit(dataclasses.replace(job, exe=os.fsencode(worker_exe)))

    def wake(self, _future: Any) -> None:
        # On a thread of Dask's or of the search here: the loop wakes up.
        with contextlib.suppress(BlockingIOError):  # full: it is awake already
            os.write(self.wake_write, b".")

    def look_at_cluster(self) -> None:
        if self.cluster is None:
            return
        now = time.monotonic()
        waiting = any(not chunk.here for chunk in self.in_flight)
        if not waiting or self.cluster.workers() > 0:
            self.worker_seen = now
        # A piece under way is from a finished chunk: it goes first.
        if self.feeding is not None:
            return
        if self.cluster.lost():
            raise ClusterError(f"lost {self.cluster.name}")
        if now - self.worker_seen > self.options.no_workers_timeout:
            raise ClusterError(f"{self.cluster.name} has had no worker for "
                               f"{self.options.no_workers_timeout:g} s")

    # ------------------------------------------------------------ the list

    def wants_list(self) -> bool:
        return (not self.stream.ended and self.planner.chunks - self.handed < self.most_in_flight()
                and len(self.planner.planned) < MOST_ITEMS_AHEAD)

    def take_list(self) -> None:
        records = self.stream.read()
        self.planner.take(records, self.threads())
        if self.stream.ended:
            self.planner.cut_all(self.threads())

    # ------------------------------------------------------------ the merge

    def feed(self) -> None:
        """Hands the merge what is ready at the head of the list, a piece
        at a time."""
        while True:
            if self.sending is not None:
                if not self.sending.done():
                    return
                self.sent()
            if not self.begin_feeding():
                return
            assert self.feeding is not None
            self.sending = self.feeder.submit(self.feeding.send, self.merge.input)
            self.sending.add_done_callback(self.wake)

    def sent(self) -> None:
        assert self.sending is not None
        sending, self.sending = self.sending, None
        try:
            sending.result()
        except BrokenPipeError:
            raise MergeGone() from None
        self.end_feeding()
        self.hand_out()  # into the room the chunk left

    def begin_feeding(self) -> bool:
        if not self.planner.planned:
            return False
        head = self.planner.planned[0]
        if isinstance(head, Forward):
            self.feeding = Piece(head.data, None, len(head.data))
            return True
        if not head.future.done():
            return False
        done = search_outcome(head, self.cluster)
        if done is None:
            return False
        if head.guessed > 0:
            self.model.learn(head.guessed, done.seconds)
        try:
            file = open(done.output, "rb")
        except OSError as error:
            raise ClusterError(f"{told(head)}: what its search found cannot be read here "
                               f"({error.strerror}); is {self.scratch} a folder this machine "
                               "shares with the workers?") from None
        self.feeding = Piece(None, file, os.fstat(file.fileno()).st_size, done.output)
        self.fed_since = time.monotonic()
        self.head_done = done
        return True

    def end_feeding(self) -> None:
        assert self.feeding is not None
        self.feeding.close()
        self.feeding = None
        head = self.planner.planned.popleft()
        if isinstance(head, Chunk):
            assert self.head_done is not None
            done, self.head_done = self.head_done, None
            self.in_flight.remove(head)
            self.files_done += len(head.names)
            self.results += done.results
            if self.log is not None:
                self.log.write(f"files {len(head.names)} bytes {head.size} search "
                               f"{done.seconds:.4f} s results {done.results} "
                               f"merge {time.monotonic() - self.fed_since:.4f} s\n")

    # ------------------------------------------------------------ waiting

    def wait(self) -> None:
        poller = select.poll()
        poller.register(self.wake_read, select.POLLIN)
        wants_list = self.wants_list()
        if wants_list:
            poller.register(self.stream.fd, select.POLLIN)
        # The merge's input and the output, as below.
        poller.register(self.merge.input, 0)
        # A pipe whose reader is gone says so (POLLERR) to a writer that
        # asks for nothing: the output is closed even while the merge waits.
        poller.register(self.streams.output, 0)
        if self.merge.errors is not None:
            poller.register(self.merge.errors, select.POLLIN)
        ready = dict(poller.poll(LOOK_MILLISECONDS))
        now = time.monotonic()
        if ready.get(self.streams.output, 0) & select.POLLERR:
            raise OutputClosed()
        if ready.get(self.merge.input, 0) & (select.POLLERR | select.POLLHUP):
            raise MergeGone()
        if self.wake_read in ready:
            os.read(self.wake_read, 4096)
        if self.merge.errors in ready:
            self.merge.relay()
        if self.stream.fd in ready:
            self.list_seen = now
            self.take_list()
        elif not wants_list:
            self.list_seen = now
        elif self.planner.pending and now - self.list_seen >= LIST_STALL_SECONDS:
            self.planner.cut_all(self.threads())

    def figures(self) -> Figures:
        return Figures(self.files_done, self.planner.listed, self.stream.ended, self.results,
                       len(self.in_flight), 0 if self.cluster is None else self.cluster.workers())


@contextlib.contextmanager
def scratch_folder(under: str | None, messages: Messages) -> Iterator[str]:
    """The run's own folder in the scratch folder."""
    folder = tempfile.mkdtemp(prefix="corvina-cluster-", dir=under)
    try:
        yield folder
    finally:
        remove_folder(folder, messages)


def remove_folder(folder: str, messages: Messages) -> None:
    try:
        shutil.rmtree(folder)
    except FileNotFoundError:
        return  # removed already
    except OSError as error:
        messages.own(f"the scratch folder {folder} could not be removed: {error.strerror}")


@contextlib.contextmanager
def chunk_log(path: str | None) -> Iterator[IO[str] | None]:
    if path is None:
        yield None
        return
    with open(path, "w") as log:
        yield log


def write_all(fd: int, data: bytes) -> None:
    view = memoryview(data)
    try:
        while view:
            view = view[os.write(fd, view):]
    except BrokenPipeError:
        raise OutputClosed() from None
