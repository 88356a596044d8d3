#!/usr/bin/python3
"""corvina-cluster against corvina-extract: the same arguments must give the
same bytes on standard output and standard error and the same exit status,
on a cluster of two worker processes.

    cluster_test.py CORVINA_EXTRACT CORVINA_CLUSTER [unittest arguments]
"""

import json
import os
import runpy
import shutil
import subprocess
import sys
import tempfile
import time
import types
import unittest

EXTRACT, CLUSTER = sys.argv[1], sys.argv[2]
PYTHON = sys.executable  # Debian's python3, which has Dask (tests/CMakeLists.txt)
# The workers find corvina-extract on their PATH, as on a machine where it
# is installed.
WORKER_PATH = os.path.dirname(EXTRACT) + os.pathsep + os.environ["PATH"]
SKIPPED = 77  # CTest's SKIP_RETURN_CODE for these tests


def make_tree(root):
    """A small tree whose results repeat across files (so across chunks),
    with a UTF-16 file, a windows-1252 file, results holding a NUL byte and
    a line feed, files -r leaves out, and a list file."""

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


def run_program(command, folder, env=None, timeout=None):
    """Output, messages and exit status of command run in folder, with the
    fixture's standard input."""
    with open(os.path.join(folder, "stdin.txt"), "rb") as stdin:
        done = subprocess.run(command, cwd=folder, stdin=stdin, capture_output=True, env=env,
                              timeout=timeout)
    return done.stdout, done.stderr, done.returncode


def run_extract(args, folder):
    return run_program([EXTRACT, *args], folder)


def run_cluster_program(args, folder, env=None):
    return run_program([PYTHON, CLUSTER, *args], folder, env, timeout=120)


class Fixture(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="corvina-cluster-test-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        make_tree(self.folder)

    def assertSame(self, name, got, args):
        wanted = run_extract(args, self.folder)
        self.assertEqual(got, wanted, f"{name}: corvina-cluster {' '.join(args)}")


class MatchesExtract(Fixture):
    """The table, each case through the program's own run() against a local
    cluster of two workers started once, in small chunks (so that files
    with the same results land in different chunks) and in chunks of the
    size the program chooses."""

    @classmethod
    def setUpClass(cls):
        import logging

        import dask
        import distributed

        dask.config.set({"distributed.worker.multiprocessing-method": "fork"})  # quicker

        os.environ["PATH"] = WORKER_PATH
        cls.cluster = distributed.LocalCluster(
            n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
            dashboard_address=None, silence_logs=logging.CRITICAL,
        )
        # The program's own functions, loaded as a module (not run as main).
        cls.program = types.SimpleNamespace(**runpy.run_path(CLUSTER, run_name="corvina_cluster"))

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
                status = self.program.run(args, (stdin.fileno(), out.fileno(), err.fileno()))
            finally:
                os.chdir(cwd)
        got = []
        for path in paths:
            with open(path, "rb") as f:
                got.append(f.read())
        return got[0], got[1], status

    def test_table(self):
        address = self.cluster.scheduler_address
        for index, (name, args) in enumerate(CASES):
            # Chunks of the size the program chooses hold this whole tree.
            for chunking in (["--chunk-files", "2"], [])[: 2 if index < 2 else 1]:
                with self.subTest(name, chunking=chunking):
                    got = self.run_here(["--scheduler", address, *chunking, *args])
                    self.assertSame(name, got, args)

    def test_stats(self):
        # The same figures as one run, summed over the chunks after the
        # duplicate rule; only the seconds differ.
        args = ["--stats"] + K + ["-r", "tree", "missing.txt", "-"]
        out, err, status = self.run_here(["--scheduler", self.cluster.scheduler_address,
                                          "--chunk-files", "2", *args])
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
        got = self.run_here(["--scheduler", self.cluster.scheduler_address,
                             "--chunk-files", "1", *args])
        self.assertSame("one file per chunk", got, args)


class LocalCluster(Fixture):
    """The program as a user runs it: its own local cluster, and a worker
    process killed in the middle of the run."""

    def test_killed_worker(self):
        # The first run of corvina-extract on the chunk holding e.txt kills
        # the worker process that runs it; Dask runs that chunk again on a
        # worker that lives.
        wrapper = os.path.join(self.folder, "extract-or-die")
        marker = os.path.join(self.folder, "killed")
        with open(wrapper, "w") as f:
            f.write(f"""#!/bin/sh
if grep -q e.txt "$4" && mkdir '{marker}' 2>/dev/null; then
  kill -9 $PPID
  exit 1
fi
exec '{EXTRACT}' "$@"
""")
        os.chmod(wrapper, 0o755)
        args = ["-H"] + K + ["-r", "tree", "missing.txt"]
        got = run_cluster_program(["--worker-exe", wrapper, "--chunk-files", "2", *args],
                                  self.folder)
        self.assertTrue(os.path.isdir(marker), "no worker was killed")
        self.assertSame("a worker killed", got, args)

    def test_said_before_any_cluster_starts(self):
        # Usage errors are corvina-extract's own words; our options are ours.
        args = K + ["--ext", "txt"]
        self.assertSame("usage error", run_cluster_program(args, self.folder), args)
        out, err, status = run_cluster_program(["--scheduler"], self.folder)
        self.assertEqual((out, status), (b"", 2))
        self.assertEqual(err, b"corvina-cluster: option '--scheduler' needs a value (try --help)\n")
        out, _, status = run_cluster_program(["-x", "--help"], self.folder)
        self.assertEqual(status, 2)
        out, _, status = run_cluster_program(["--help"], self.folder)
        self.assertTrue(out.startswith(b"Usage: corvina-cluster"), out)
        self.assertEqual(status, 0)


class SchedulerOnLoopback(Fixture):
    """--scheduler against a scheduler and two workers started here on
    127.0.0.1; the workers find corvina-extract on their PATH."""

    def start(self, name, *args):
        log = open(os.path.join(self.folder, f"{name}.log"), "wb")
        self.addCleanup(log.close)
        env = dict(os.environ, PATH=WORKER_PATH)
        process = subprocess.Popen([PYTHON, "-m", *args], stdout=log, stderr=log, env=env,
                                   cwd=self.folder)
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        return process

    def test_scheduler(self):
        address_file = os.path.join(self.folder, "scheduler.json")
        self.start("scheduler", "distributed.cli.dask_scheduler", "--host", "127.0.0.1", "--port", "0",
                   "--no-dashboard", "--scheduler-file", address_file)
        for worker in ("worker1", "worker2"):
            self.start(worker, "distributed.cli.dask_worker", "--no-nanny", "--nthreads", "1",
                       "--host", "127.0.0.1", "--no-dashboard", "--scheduler-file", address_file)
        # The workers need not be up yet: the chunks wait for them.
        address = None
        deadline = time.monotonic() + 60
        while address is None and time.monotonic() < deadline:
            try:
                with open(address_file) as f:
                    address = json.load(f)["address"]
            except (OSError, ValueError):
                time.sleep(0.05)
        self.assertTrue(address.startswith("tcp://127.0.0.1:"), address)
        for args in (["-d", "-H"] + K + ["-r", "tree", "missing.txt"],
                     ["-0"] + K + ["--files-from", "list.txt"]):
            got = run_cluster_program(["--scheduler", address, "--chunk-files", "2", *args],
                                      self.folder)
            self.assertSame("on a running scheduler", got, args)

    def test_unreachable_scheduler(self):
        env = dict(os.environ, DASK_DISTRIBUTED__COMM__TIMEOUTS__CONNECT="1s")
        out, err, status = run_cluster_program(
            ["--scheduler", "tcp://127.0.0.1:9"] + K + ["tree/a.txt"], self.folder, env)
        self.assertEqual((out, status), (b"", 2))
        self.assertTrue(err.startswith(b"corvina-cluster: cannot reach the scheduler at"), err)


if __name__ == "__main__":
    if not dask_importable():
        print(f"SKIPPED: Dask's distributed scheduler cannot be imported by {PYTHON} "
              "(bash scripts/setup.sh installs python3-distributed)")
        sys.exit(SKIPPED)
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
