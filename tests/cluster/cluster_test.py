#!/usr/bin/python3
"""corvina-cluster against corvina-extract: the same arguments must give the
same bytes on standard output and standard error and the same exit status;
and the failures of a cluster are said, in corvina-cluster's name.

    cluster_test.py CORVINA_EXTRACT CORVINA_CLUSTER PACKAGE_DIR [unittest arguments]
"""

import fcntl
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

EXTRACT, CLUSTER, PACKAGE_DIR = map(os.path.abspath, sys.argv[1:4])
PYTHON = sys.executable  # Debian's python3, which has Dask (tests/CMakeLists.txt)
# The workers find corvina-extract on their PATH, as on a machine where it
# is installed.
WORKER_PATH = os.path.dirname(EXTRACT) + os.pathsep + os.environ["PATH"]
SKIPPED = 77  # CTest's SKIP_RETURN_CODE for these tests
# Longer than any run here takes; a run that hangs fails instead of
# holding the suite up.
RUN_TIMEOUT = 120


def make_tree(root):
    """A small tree whose results repeat across files (so across chunks),
    with a UTF-16 file, a windows-1252 file, results holding a NUL byte and
    a line feed, files -r leaves out, an empty folder, and a list file."""

    def put(path, data):
        path = os.path.join(root, path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    put("tree/a.txt", b"<k>one</k> <K>two</k> <k>one</k>")
    put("tree/b.log", b"<k>two</k><k>three</k>")
    put("tree/~skipped.txt", b"<k>never</k>")
    put("tree/sub/c.txt", b"<k>one</k><k>line\nfeed</k><k>nul\0byte</k>")
    put("tree/sub/d.txt", "<k>Größe</k><k>ünïcode</k><Ж>ж</Ж>".encode())
    put("tree/sub/utf16.txt", "\ufeff<k>wide</k><K>two</K><Ж>Ж</Ж>".encode("utf-16-le"))
    put("tree/sub/cp1252.txt", "<k>caf\u00e9</k><k>one</k>".encode("cp1252"))
    put("tree/sub/deeper/e.txt", b"<k>three</k><k>four</k>")
    put("tree/sub/deeper/f.TXT", b"<k>five</k><k>one</k>")
    put("tree/sub/deeper/cp1252b.txt", "<k>\u00e9t\u00e9</k>".encode("cp1252"))
    put("list.txt", b"tree/b.log\r\ntree/sub/c.txt\n\nmissing.txt\rtree/a.txt\n")
    put("stdin.txt", b"<k>from stdin</k><k>one</k>")
    os.makedirs(os.path.join(root, "empty"))


sys.path.insert(0, PACKAGE_DIR)
from corvina_cluster import run  # noqa: E402
from corvina_cluster.records import FILE, split_records  # noqa: E402

K = ["-x", "<k>", "-y", "</k>"]

# Option sets, each run through both programs in the fixture's folder.
CASES = [
    ("duplicates across chunks", K + ["-r", "tree"]),
    ("keep duplicates, file names", ["-d", "-H"] + K + ["-r", "tree"]),
    ("NUL ends, markers kept, missing file", ["-0", "-X", "-Y"] + K + ["-r", "tree", "missing.txt"]),
    ("comma form from a list file", ["--comma"] + K + ["--files-from", "list.txt"]),
    ("extension, folder and files mixed", ["-H"] + K + ["--ext", "txt", "tree/b.log", "-r", "tree/sub"]),
    ("missing folder, standard input", K + ["-r", "no-such-folder", "-", "tree/a.txt"]),
    ("warned once over many windows-1252 files", ["-H", "-x", "<Ж>", "-y", "</Ж>", "-r", "tree"]),
    ("one encoding for all files", ["-d", "--encoding", "utf-8"] + K + ["-r", "tree"]),
    ("nothing found", ["-x", "<none>", "-y", "</none>", "-r", "tree"]),
    ("line numbers and offsets, NUL ends", ["-n", "-b", "-0", "-H"] + K + ["-r", "tree"]),
    ("CSV, markers kept, missing file", ["--csv", "-X"] + K + ["-r", "tree", "missing.txt"]),
    ("JSON Lines, duplicates kept", ["--json", "-d", "-Y"] + K + ["-r", "tree", "-"]),
    ("counts after the duplicate rule", ["-c"] + K + ["-r", "tree", "missing.txt"]),
    ("bare count of one file", ["-c"] + K + ["tree/a.txt"]),
    ("no count for a file that cannot be read", ["-c"] + K + ["missing.txt"]),
    ("an empty folder: no file to search", ["--csv"] + K + ["-r", "empty"]),
    ("formats that exclude each other", ["--csv", "--comma"] + K + ["tree/a.txt"]),
    ("usage error", ["-x", "<k>"]),
    ("unknown option", K + ["--no-such-option", "-r", "tree"]),
]


def dask_importable():
    try:
        import distributed  # noqa: F401
    except ImportError:
        return False
    return True


def run_program(command, folder, env=None):
    """Output, messages and exit status of command run in folder, with the
    fixture's standard input."""
    with open(os.path.join(folder, "stdin.txt"), "rb") as stdin:
        done = subprocess.run(command, cwd=folder, stdin=stdin, capture_output=True, env=env,
                              timeout=RUN_TIMEOUT)
    return done.stdout, done.stderr, done.returncode


def run_extract(args, folder):
    return run_program([EXTRACT, *args], folder)


def run_cluster_program(args, folder, env=None):
    return run_program([PYTHON, CLUSTER, *args], folder, env)


def write_script(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)
    return path


def worker_exe(folder, name, when_listed, then):
    """A corvina-extract for the workers that runs `then` (shell) instead
    when the chunk lists a file whose name holds `when_listed`; "$4" is the
    chunk's list."""
    return write_script(os.path.join(folder, name), f"""#!/bin/sh
if grep -q '{when_listed}' "$4"; then
  {then}
fi
exec '{EXTRACT}' "$@"
""")


class Fixture(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="corvina-cluster-test-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        make_tree(self.folder)

    def assertSame(self, name, got, args):
        wanted = run_extract(args, self.folder)
        self.assertEqual(got, wanted, f"{name}: corvina-cluster {' '.join(args)}")

    def listed(self, args):
        """The names of the file list, in its order."""
        done = subprocess.run([EXTRACT, "--framed", "list", *args], cwd=self.folder,
                              capture_output=True, check=True, timeout=RUN_TIMEOUT)
        records, _ = split_records(done.stdout)
        return [payload.partition(b" ")[2] for kind, payload in records if kind == FILE]


class MatchesExtract(Fixture):
    """The table, each case through the program's own run() against a local
    cluster of two workers started once, in small chunks (so that files
    with the same results land in different chunks) and in chunks of the
    size the program chooses."""

    @classmethod
    def setUpClass(cls):
        import logging

        import dask
        from distributed import LocalCluster

        dask.config.set({"distributed.worker.multiprocessing-method": "fork"})  # quicker
        os.environ["PATH"] = WORKER_PATH
        cls.cluster = LocalCluster(
            n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
            dashboard_address=None, silence_logs=logging.CRITICAL,
        )
        cls.program = run

    @classmethod
    def tearDownClass(cls):
        cls.cluster.close()

    def run_here(self, args):
        paths = [os.path.join(self.folder, name) for name in (".out", ".err")]
        with open(os.path.join(self.folder, "stdin.txt"), "rb") as stdin, \
                open(paths[0], "wb") as out, open(paths[1], "wb") as err:
            cwd = os.getcwd()
            os.chdir(self.folder)
            try:
                streams = self.program.Streams(stdin.fileno(), out.fileno(), err.fileno())
                status = self.program.run(["--scheduler", self.cluster.scheduler_address, *args],
                                          streams, EXTRACT)
            finally:
                os.chdir(cwd)
        got = []
        for path in paths:
            with open(path, "rb") as f:
                got.append(f.read())
        return got[0], got[1], status

    def test_table(self):
        for index, (name, args) in enumerate(CASES):
            # Chunks of the size the program chooses hold this whole tree.
            for chunking in (["--chunk-files", "2"], [])[: 2 if index < 2 else 1]:
                with self.subTest(name, chunking=chunking):
                    self.assertSame(name, self.run_here([*chunking, *args]), args)

    def test_stats(self):
        # The same figures as one run, summed over the chunks after the
        # duplicate rule; only the seconds differ.
        args = ["--stats"] + K + ["-r", "tree", "missing.txt", "-"]
        out, err, status = self.run_here(["--chunk-files", "2", *args])
        wanted_out, wanted_err, wanted_status = run_extract(args, self.folder)
        self.assertEqual((out, status), (wanted_out, wanted_status))
        self.assertRegex(err.decode(), r" seconds\n$")
        self.assertEqual(err.rsplit(b"\n", 2)[0], wanted_err.rsplit(b"\n", 2)[0])

    def test_chunks_follow_the_list_order(self):
        # Many more files than workers, each in a chunk of its own: results
        # come out in list order whatever order the chunks finish in.
        for i in range(60):
            with open(os.path.join(self.folder, "tree", f"n{i:02}.txt"), "wb") as f:
                f.write(b"<k>%d</k><k>shared</k>" % (i % 7) * (200 if i % 5 == 0 else 1))
        args = ["-H"] + K + ["-r", "tree"]
        self.assertSame("one file per chunk", self.run_here(["--chunk-files", "1", *args]), args)

    def test_killed_search(self):
        # A search killed by a signal (the out-of-memory killer, say) is run
        # again, as when its worker is lost; one killed every time is told
        # with its files.
        marker = os.path.join(self.folder, "killed")
        once = worker_exe(self.folder, "killed-once", "e.txt",
                          f"mkdir '{marker}' 2>/dev/null && kill -9 $$")
        always = worker_exe(self.folder, "killed-always", "e.txt", "kill -9 $$")
        args = ["-H"] + K + ["-r", "tree"]
        got = self.run_here(["--worker-exe", once, "--chunk-files", "2", *args])
        self.assertTrue(os.path.isdir(marker), "no search was killed")
        self.assertSame("a search killed once", got, args)
        out, err, status = self.run_here(["--worker-exe", always, "--chunk-files", "2", *args])
        listed = self.listed(args)
        failed = listed.index(b"tree/sub/deeper/e.txt") // 2 * 2
        names = ", ".join(name.decode() for name in listed[failed : failed + 2])
        self.assertEqual(status, 2)
        self.assertRegex(err.decode(), r"\Acorvina-cluster: the chunk of 2 files "
                         rf"\({re.escape(names)}\) could not be searched: \S*killed-always was "
                         r"ended by SIGKILL on \S+, each of \d+ times\n\Z")
        # What came before the chunk is printed, and nothing after it.
        before = [name.decode() for name in listed[:failed]]
        self.assertEqual(out, run_extract(["-H"] + K + before, self.folder)[0])

    def test_merge_holds_a_walks_messages(self):
        # Inside a folder walk, what the list and the chunks say waits for
        # the walk's end, but a folder the walk left out is told at once.
        def record(kind, payload):
            return b"%s%d:%s" % (kind, len(payload), payload)

        records = b"".join([
            record(b"G", b"1"), record(b"F", b"a.txt"), record(b"R", b"one"), record(b"S", b"3"),
            record(b"E", b"a.txt: failed"), record(b"W", b"sub: left out"), record(b"G", b"0"),
            record(b"F", b"b.txt"), record(b"E", b"b.txt: failed"), record(b"N", b"1"),
        ])
        done = subprocess.run([EXTRACT, "--framed", "merge", *K], input=records,
                              capture_output=True, timeout=RUN_TIMEOUT)
        self.assertEqual((done.stdout, done.stderr, done.returncode), (
            b"one\n", b"corvina-extract: sub: left out\ncorvina-extract: a.txt: failed\n"
            b"corvina-extract: b.txt: failed\n", 2))

    def test_merge_refuses_what_is_no_record(self):
        for name, data in (("cut short", b"F5:a.txtR9:one"), ("no length", b"Rxy:one"),
                           ("unknown kind", b"Q3:abc")):
            with self.subTest(name):
                done = subprocess.run([EXTRACT, "--framed", "merge", *K], input=data,
                                      capture_output=True, timeout=RUN_TIMEOUT)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stderr, b"corvina-extract: the records to merge are not "
                                 b"well formed, or end in the middle of one\n")


class LocalCluster(Fixture):
    """The program as a user runs it: its own local cluster, a worker
    process killed in the middle of the run, the progress line."""

    def test_killed_worker(self):
        # The first run of corvina-extract on the chunk holding e.txt kills
        # the worker process that runs it; Dask runs that chunk again on a
        # worker that lives.
        marker = os.path.join(self.folder, "killed")
        wrapper = worker_exe(self.folder, "extract-or-die", "e.txt",
                             f"mkdir '{marker}' 2>/dev/null && kill -9 $PPID && exit 1")
        args = ["-H"] + K + ["-r", "tree", "missing.txt"]
        got = run_cluster_program(["--worker-exe", wrapper, "--chunk-files", "2", *args],
                                  self.folder)
        self.assertTrue(os.path.isdir(marker), "no worker was killed")
        self.assertSame("a worker killed", got, args)

    def test_progress(self):
        # Asked for where standard error is no terminal: a line now and
        # then, in corvina-cluster's name, beside corvina-extract's messages.
        args = K + ["-r", "tree", "missing.txt"]
        out, err, status = run_cluster_program(["--progress", "--chunk-files", "2", *args],
                                               self.folder)
        progress = [line for line in err.splitlines(True) if line.startswith(b"corvina-cluster")]
        self.assertTrue(progress, err)
        for line in progress:
            self.assertRegex(line.decode(), r"\Acorvina-cluster: \d+ of \d+\+? files, \d+ results, "
                             r"\d+ chunks in flight, \d+ workers\n\Z")
        rest = b"".join(line for line in err.splitlines(True) if line not in progress)
        self.assertEqual((out, rest, status), run_extract(args, self.folder))

    def test_said_before_any_cluster_starts(self):
        # Usage errors are corvina-extract's own words; our options are ours.
        args = K + ["--ext", "txt"]
        self.assertSame("usage error", run_cluster_program(args, self.folder), args)
        for args, said in (
            (["--scheduler"], "option '--scheduler' needs a value (try --help)"),
            (["--no-workers-timeout", "0"] + K,
             "option '--no-workers-timeout' takes a number of seconds, not '0' (try --help)"),
            (["--scratch", "no-such-folder"] + K + ["tree/a.txt"],
             "the scratch folder no-such-folder: No such file or directory"),
        ):
            with self.subTest(args):
                out, err, status = run_cluster_program(args, self.folder)
                said = f"corvina-cluster: {said}\n".encode()
                self.assertEqual((out, err, status), (b"", said, 2))
        out, _, status = run_cluster_program(["-x", "--help"], self.folder)
        self.assertEqual(status, 2)
        out, _, status = run_cluster_program(["--help"], self.folder)
        self.assertTrue(out.startswith(b"Usage: corvina-cluster"), out)
        self.assertEqual(status, 0)


class Loopback(Fixture):
    """A scheduler and workers started here on 127.0.0.1, for --scheduler;
    the workers find corvina-extract on their PATH."""

    def start(self, name, *args, env=None):
        log = open(os.path.join(self.folder, f"{name}.log"), "wb")
        self.addCleanup(log.close)
        env = dict(os.environ if env is None else env, PATH=WORKER_PATH)
        process = subprocess.Popen([PYTHON, "-m", *args], stdout=log, stderr=log, env=env,
                                   cwd=self.folder)
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        return process

    def start_scheduler(self, env=None):
        address_file = os.path.join(self.folder, "scheduler.json")
        scheduler = self.start("scheduler", "distributed.cli.dask_scheduler", "--host",
                               "127.0.0.1", "--port", "0", "--no-dashboard", "--scheduler-file",
                               address_file, env=env)
        deadline = time.monotonic() + RUN_TIMEOUT
        while time.monotonic() < deadline:
            try:
                with open(address_file) as f:
                    return scheduler, json.load(f)["address"]
            except (OSError, ValueError):
                time.sleep(0.05)
        self.fail("the scheduler did not start")

    def start_worker(self, name, address, nanny=False):
        """A worker, once it has joined the scheduler: chunks handed out
        before would go to the workers in no order, and a run that is to
        wait at its second chunk could wait at its first."""
        worker = self.start(name, "distributed.cli.dask_worker",
                            *([] if nanny else ["--no-nanny"]), "--nthreads", "1", "--host",
                            "127.0.0.1", "--no-dashboard", address)
        self.wait_for_text(os.path.join(self.folder, f"{name}.log"), b"Registered to", worker)
        return worker

    def start_cluster(self):
        scheduler, address = self.start_scheduler()
        return scheduler, address, [self.start_worker(f"worker{i}", address) for i in (1, 2)]

    def start_run(self, args, **popen):
        return subprocess.Popen([PYTHON, CLUSTER, *args], cwd=self.folder, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, **popen)

    def start_hanging_run(self, address, *options):
        """A run of -r tree, one file a chunk, whose first chunk is searched
        and printed, and any other waits until it is killed."""
        first = self.listed(K + ["-r", "tree"])[0].decode()
        marker = os.path.join(self.folder, "waiting")
        exe = write_script(os.path.join(self.folder, "hang"), f"""#!/bin/sh
if grep -q '{first}' "$4"; then
  exec '{EXTRACT}' "$@"
fi
touch '{marker}'
exec sleep {RUN_TIMEOUT}
""")
        run = self.start_run(["--scheduler", address, "--worker-exe", exe, "--chunk-files", "1",
                              *options, *K, "-r", "tree"])
        self.wait_for(marker, run)
        printed = run_extract(K + [first], self.folder)[0]
        self.assertEqual(run.stdout.read(len(printed)), printed)
        return run

    def wait_for(self, path, process):
        self.wait_for_text(path, b"", process)

    def wait_for_text(self, path, text, process):
        """Waits until the file at path holds text, while process runs."""
        deadline = time.monotonic() + RUN_TIMEOUT
        while True:
            try:
                with open(path, "rb") as f:
                    if text in f.read():
                        return
            except FileNotFoundError:
                pass
            if process.poll() is not None:
                self.fail(f"{process.args} ended first: {process.communicate()}")
            self.assertLess(time.monotonic(), deadline, f"{text!r} never came to {path}")
            time.sleep(0.05)


class SchedulerOnLoopback(Loopback):
    def test_scheduler(self):
        _, address, _ = self.start_cluster()
        for args in (["-d", "-H"] + K + ["-r", "tree", "missing.txt"],
                     ["-0"] + K + ["--files-from", "list.txt"]):
            got = run_cluster_program(["--scheduler", address, "--chunk-files", "2", *args],
                                      self.folder)
            self.assertSame("on a running scheduler", got, args)

    def test_interrupted_with_the_output_full(self):
        # Ctrl+C (to the whole process group, as from a terminal) and
        # SIGTERM (to corvina-cluster alone) while nobody reads the output:
        # what was printed ends after a whole result, and the program ends
        # by the signal.
        _, address, _ = self.start_cluster()
        with open(os.path.join(self.folder, "many.txt"), "wb") as f:
            f.write(b"".join(b"<k>%07d</k>" % i for i in range(300_000)))
        args = K + ["many.txt"]
        wanted = run_extract(args, self.folder)[0]
        for signum in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal.Signals(signum).name):
                run = self.start_run(["--scheduler", address, *args], start_new_session=True)
                while self.pipe_holds(run.stdout) < 60_000:
                    if run.poll() is not None:
                        self.fail(f"the run ended first: {run.communicate()}")
                    time.sleep(0.05)
                if signum == signal.SIGINT:
                    os.killpg(run.pid, signum)
                else:
                    run.send_signal(signum)
                out, err = run.communicate(timeout=RUN_TIMEOUT)
                self.assertEqual((run.returncode, err), (-signum, b""))
                self.assertTrue(wanted.startswith(out) and out.endswith(b"\n"), out[-40:])

    @staticmethod
    def pipe_holds(pipe):
        return int.from_bytes(fcntl.ioctl(pipe.fileno(), termios.FIONREAD, b"\0" * 4), "little")

    def test_closed_output(self):
        # Nobody reads any more: the run stops, though a chunk waits.
        _, address, _ = self.start_cluster()
        run = self.start_hanging_run(address)
        run.stdout.close()
        self.assertEqual(run.wait(RUN_TIMEOUT), -signal.SIGPIPE)
        run.stderr.close()


class ClusterFailures(Loopback):
    """What a cluster that fails says, in corvina-cluster's name; the
    failures are brought about by ending its processes by their ids."""

    def test_lost_scheduler(self):
        scheduler, address, _ = self.start_cluster()
        run = self.start_hanging_run(address)
        scheduler.kill()
        out, err = run.communicate(timeout=RUN_TIMEOUT)
        said = f"corvina-cluster: lost the scheduler at {address}\n"
        self.assertEqual((out, err, run.returncode), (b"", said.encode(), 2))

    def test_every_worker_gone(self):
        _, address = self.start_scheduler()
        worker = self.start_worker("worker", address)
        run = self.start_hanging_run(address, "--no-workers-timeout", "1")
        worker.kill()
        out, err = run.communicate(timeout=RUN_TIMEOUT)
        said = f"corvina-cluster: the scheduler at {address} has had no worker for 1 s\n"
        self.assertEqual((out, err, run.returncode), (b"", said.encode(), 2))

    def test_chunk_lost_with_each_worker(self):
        # Each worker that searches the chunk of e.txt dies (its nanny starts
        # it again); after as many as the scheduler allows, it is told.
        env = dict(os.environ, DASK_DISTRIBUTED__SCHEDULER__ALLOWED_FAILURES="1")
        _, address = self.start_scheduler(env)
        self.start_worker("worker", address, nanny=True)
        wrapper = worker_exe(self.folder, "die", "e.txt", "kill -9 $PPID; exit 1")
        args = K + ["-r", "tree"]
        out, err, status = run_cluster_program(
            ["--scheduler", address, "--worker-exe", wrapper, "--chunk-files", "1", *args],
            self.folder, env)
        self.assertEqual((err, status), (
            b"corvina-cluster: the chunk of file (tree/sub/deeper/e.txt) could not be searched: "
            b"each of the 2 workers that searched it in turn was lost\n", 2))
        listed = self.listed(args)
        before = listed[: listed.index(b"tree/sub/deeper/e.txt")]
        self.assertEqual(out, run_extract(K + [name.decode() for name in before], self.folder)[0])

    def test_unreachable_scheduler(self):
        out, err, status = run_cluster_program(
            ["--scheduler", "tcp://127.0.0.1:9", "--connect-timeout", "1"] + K + ["tree/a.txt"],
            self.folder)
        self.assertEqual((out, err, status),
                         (b"", b"corvina-cluster: cannot reach the scheduler at tcp://127.0.0.1:9 "
                          b"within 1 s\n", 2))


if __name__ == "__main__":
    if not dask_importable():
        print(f"SKIPPED: Dask's distributed scheduler cannot be imported by {PYTHON} "
              "(bash scripts/setup.sh installs python3-distributed)")
        sys.exit(SKIPPED)
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)
