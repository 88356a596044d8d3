"""The Dask side: a cluster of worker processes started here, or a running
scheduler, and the chunks' searches handed to it."""

from __future__ import annotations

import contextlib
import ctypes
import dataclasses
import logging
import os
import signal
import sys
import warnings
from collections.abc import Iterator
from concurrent.futures import CancelledError
from dataclasses import dataclass
from typing import Any

from . import search
from .arguments import ClusterOptions
from .planner import Chunk
from .search import SearchDone, SearchFailure, SearchJob, SearchKilled

# The names a failed chunk is told with; the rest are counted.
MOST_NAMES_TOLD = 20
PR_SET_PDEATHSIG = 1  # prctl(2)
# How long fetching a finished search's outcome may take before the run
# looks at the cluster again: the worker that holds it may be lost meanwhile,
# and Dask then waits for the chunk to be searched again, for a worker to
# come first.
FETCH_SECONDS = 2.0


class ClusterError(Exception):
    """A failure of the cluster itself, not of the extraction."""


@dataclass
class Cluster:
    client: Any  # distributed.Client
    name: str  # as messages call it
    retries: int  # how often a search killed by a signal is run again
    killed_worker: type  # Dask's error for a task whose workers were all lost

    def submit(self, job: SearchJob) -> Any:
        # The merge waits for the chunks in list order: earlier ones first.
        return self.client.submit(search.search_on_worker, *dataclasses.astuple(job), pure=False,
                                  retries=self.retries, priority=-job.index)

    def workers(self) -> int:
        # The client's view, refreshed every few seconds; no round trip.
        return len(self.client.scheduler_info().get("workers", {}))

    def threads(self) -> int:
        workers = self.client.scheduler_info().get("workers", {}).values()
        return max(1, sum(worker.get("nthreads", 1) for worker in workers))

    def lost(self) -> bool:
        # Dask cancels every future when it loses the scheduler, and tries
        # to reconnect meanwhile.
        return self.client.status != "running"

    def cancel(self, futures: list[Any]) -> None:
        if futures and not self.lost():
            self.client.cancel(futures)


@contextlib.contextmanager
def open_cluster(options: ClusterOptions) -> Iterator[Cluster]:
    """The cluster of the run, closed when the run is over."""
    try:
        import cloudpickle
        import dask
        import distributed
    except ImportError as error:
        raise ClusterError(
            f"Dask's distributed scheduler cannot be imported by {sys.executable} ({error}); "
            "on Debian: apt install python3-distributed"
        ) from None
    # The run's standard error is corvina-extract's; what Dask has to say
    # about itself (a worker lost and replaced, versions) does not belong
    # there.
    warnings.filterwarnings("ignore", module="distributed")
    logging.getLogger("distributed").setLevel(logging.CRITICAL)
    # The workers need not have this package: the search goes with each
    # task (it uses the standard library alone).
    cloudpickle.register_pickle_by_value(search)
    retries = dask.config.get("distributed.scheduler.allowed-failures")
    if options.scheduler is None:
        with local_cluster(dask, distributed) as local, \
                distributed.Client(local, set_as_default=False) as client:
            yield Cluster(client, "the local cluster", retries, distributed.KilledWorker)
        return
    name = f"the scheduler at {options.scheduler}"
    try:
        client = distributed.Client(options.scheduler, timeout=options.connect_timeout,
                                    set_as_default=False)
    except OSError:
        raise ClusterError(f"cannot reach {name} within {options.connect_timeout:g} s") from None
    with client:
        yield Cluster(client, name, retries, distributed.KilledWorker)


def local_cluster(dask: Any, distributed: Any) -> Any:
    # Forked workers start in a fraction of the time of fresh interpreters
    # that import Dask again.
    if "DASK_DISTRIBUTED__WORKER__MULTIPROCESSING_METHOD" not in os.environ:
        dask.config.set({"distributed.worker.multiprocessing-method": "fork"})
    end_forks_with_their_parent()
    try:
        return distributed.LocalCluster(
            n_workers=os.cpu_count() or 1,
            threads_per_worker=1,
            processes=True,
            host="127.0.0.1",
            dashboard_address=None,
            silence_logs=logging.CRITICAL,
        )
    except OSError as error:
        raise ClusterError(f"cannot start a local cluster: {error}") from None


def end_forks_with_their_parent() -> None:
    """The local workers are forked from this process. Should it end
    without closing them (killed, or interrupted while they start), they end
    too, rather than live on with the run's output open."""
    if getattr(end_forks_with_their_parent, "done", False):
        return
    end_forks_with_their_parent.done = True  # type: ignore[attr-defined]
    libc = ctypes.CDLL(None, use_errno=True)
    parent = [os.getpid()]

    def before() -> None:
        parent[0] = os.getpid()

    def in_child() -> None:
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
        if os.getppid() != parent[0]:  # ended before the line above
            os._exit(1)

    os.register_at_fork(before=before, after_in_child=in_child)


def search_outcome(chunk: Chunk, cluster: Cluster | None) -> SearchDone | None:
    """The finished search of a chunk, or None when it is not there yet; a
    ClusterError when it could not be searched at all."""
    try:
        done = chunk.future.result(timeout=FETCH_SECONDS)
    except TimeoutError:
        return None
    except SearchKilled as error:
        tries = 1 if cluster is None else cluster.retries + 1
        raise ClusterError(f"{told(chunk)} could not be searched: {error}, "
                           f"each of {tries} times") from None
    except Exception as error:
        # Dask cancels every future when it loses the scheduler, and what
        # comes of one that was under way may be any failure to reach it.
        if cluster is not None and cluster.lost():
            raise ClusterError(f"lost {cluster.name}") from None
        if isinstance(error, CancelledError):
            raise ClusterError(f"{told(chunk)} was cancelled by the cluster") from None
        if cluster is not None and isinstance(error, cluster.killed_worker):
            raise ClusterError(
                f"{told(chunk)} could not be searched: each of the {error.args[2] + 1} workers "
                "that searched it in turn was lost"
            ) from None
        raise ClusterError(
            f"{told(chunk)} could not be searched: {type(error).__name__}: {error}"
        ) from None
    if isinstance(done, SearchFailure):
        raise ClusterError(f"{told(chunk)} could not be searched: {done.reason}")
    return done


def told(chunk: Chunk) -> str:
    """The chunk, as a message names it: its files."""
    names = ", ".join(os.fsdecode(name) for name in chunk.names[:MOST_NAMES_TOLD])
    more = len(chunk.names) - MOST_NAMES_TOLD
    if more > 0:
        names += f" and {more:,} more"
    files = "file" if len(chunk.names) == 1 else f"{len(chunk.names):,} files"
    return f"the chunk of {files} ({names})"
