#!/usr/bin/python3
"""corvina-cluster against corvina-extract on this machine, with the same
output. Started by bench/run.sh with Debian's python3, which has Dask.

  tree    the 100,000-file tree (bench/make_tree.py): corvina-extract -r
          TREE against corvina-cluster -r TREE, once starting its own local
          cluster (one worker process per core) as a user's run does, and
          once on a cluster already running (--scheduler), which leaves the
          overhead of the chunks and the merge; the chunks' sizes and times.
  merge   the dense corpus with -d (about 1.3 million results in one file,
          so one chunk): the seconds the merge takes on this machine for
          them, the one part of a run that does not divide over machines.
  memory  peak RssAnon of each process of a run, polled from /proc: the
          client (the Python program), the merge, the workers and their
          searches, on the tree, on the dense corpus, and on one file with
          25 million results that prints 2 GB with -d (made and deleted
          during the run). Goal: the client and each worker under 200 MiB
          whatever the output's size.

The timings have no goal: they show what the cluster costs where one
machine would do, and what the merge can take when many machines search.
"""

import argparse
import hashlib
import logging
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import bench  # noqa: E402  (the corpora, shared with the other benchmarks)

say = bench.say


MEMORY_GOAL = 200 * bench.MiB
# The file of the memory check: this many results, each printed as 79
# characters and a line feed, 2 GB in all.
MANY_RESULTS = 25_000_000
RESULT_TEXT = 79


def best(cmd, runs):
    return bench.best_times([cmd], runs)[0]


def many_results(path):
    """One file of MANY_RESULTS pairs, written as one block again and again."""
    line = b"<k>" + b"r" * RESULT_TEXT + b"</k>\n"
    block = line * 10_000
    with open(path, "wb") as out:
        for _ in range(MANY_RESULTS // 10_000):
            out.write(block)
    return path


def role(pid, root):
    """What a process of a run is, by its command line."""
    if pid == root:
        return "client"
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            words = f.read().split(b"\0")
    except OSError:
        return None
    for kind in (b"merge", b"search", b"list"):
        if b"--framed" in words and kind in words:
            return kind.decode()
    return "worker" if any(b"python" in word for word in words[:1]) else "other"


def descendants(root):
    """The processes below root, as /proc shows them now."""
    children = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(name))
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def rss_anon(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("RssAnon:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return 0


def peaks(cmd, interval=0.05):
    """Peak RssAnon of each kind of process of one run (the largest of its
    kind), the largest sum over them all, and the run time."""
    started = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL)
    peak, total = {}, 0
    while proc.poll() is None:
        now = 0
        for pid in descendants(proc.pid):
            kind = role(pid, proc.pid)
            size = rss_anon(pid)
            now += size
            if kind is not None:
                peak[kind] = max(peak.get(kind, 0), size)
        total = max(total, now)
        time.sleep(interval)
    if proc.returncode not in (0, 1):
        sys.exit("failed (%d): %s" % (proc.returncode, " ".join(cmd)))
    return peak, total, time.perf_counter() - started


def memory_line(name, extract_run, cluster_peaks):
    peak, total, seconds = cluster_peaks
    within = max(peak.get("client", 0), peak.get("worker", 0)) <= MEMORY_GOAL
    parts = ", ".join("%s %s" % (kind, bench.kib(peak[kind])) for kind in
                      ("client", "worker", "search", "merge", "list") if kind in peak)
    say("  %s: extract %s (%.1f s); cluster %s; all at once %s (%.1f s)  %s"
        % (name, bench.kib(extract_run[0]), extract_run[1], parts, bench.kib(total), seconds,
           bench.verdict(within)))


def digest(cmd):
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return done.returncode, hashlib.sha1(done.stdout).hexdigest(), hashlib.sha1(done.stderr).hexdigest()


def chunk_log(cmd):
    """Runs cmd with a chunk log; one dict per chunk."""
    with tempfile.NamedTemporaryFile("r", suffix=".log") as log:
        subprocess.run(cmd + ["--chunk-log", log.name], stdout=subprocess.DEVNULL, check=False)
        chunks = []
        for line in log:
            words = line.split()
            chunks.append({"files": int(words[1]), "bytes": int(words[3]),
                           "search": float(words[5]), "results": int(words[8]),
                           "merge": float(words[10])})
    return chunks


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--mib", type=int, default=200)
    args, _ = parser.parse_known_args()
    extract = os.path.join(args.build, "src", "cli", "corvina-extract")
    cluster = os.path.join(args.build, "src", "cli", "corvina-cluster")
    runs = max(1, min(args.runs, 3))  # a run that starts a cluster takes seconds
    cores = os.cpu_count() or 1

    say("corvina-cluster (Dask's local cluster, %d worker processes, one per core)" % cores)
    tree = bench.tree()
    dense = bench.corpus("dense", args.mib)

    import distributed

    logging.getLogger("distributed").setLevel(logging.ERROR)
    local = distributed.LocalCluster(n_workers=cores, threads_per_worker=1, processes=True,
                                     host="127.0.0.1", dashboard_address=None,
                                     silence_logs=logging.CRITICAL)
    try:
        address = local.scheduler_address
        running = ["--scheduler", address, "--worker-exe", os.path.abspath(extract)]
        k = ["-x", "<k>", "-y", "</k>"]
        one = [extract, "-r", tree] + k
        cold = [cluster, "-r", tree] + k
        warm = [cluster, *running, "-r", tree] + k
        say("tree: timing ...")
        t_one = best(one, args.runs)
        t_cold = best(cold, runs)
        t_warm = best(warm, runs)
        same_tree = digest(one + ["-H", "-d"]) == digest(warm + ["-H", "-d"])
        tree_chunks = chunk_log(warm)

        say("merge: timing ...")
        heavy = [dense, "-d"] + k
        t_heavy_one = best([extract] + heavy, runs)
        t_heavy = best([cluster, *running] + heavy, runs)
        same_dense = digest([extract] + heavy) == digest([cluster, *running] + heavy)
        dense_chunks = chunk_log([cluster, *running] + heavy)
    finally:
        local.close()

    say("memory: the same runs on the program's own local cluster, polled ...")
    memory = [
        ("tree", bench.peak_rss_anon(one), peaks(cold)),
        ("dense -d", bench.peak_rss_anon([extract] + heavy), peaks([cluster] + heavy)),
    ]
    many = many_results(os.path.join(bench.CORPUS, "many-25M.txt"))
    try:
        many_args = [many, "-d"] + k
        memory.append(("25 M results, 2 GB out", bench.peak_rss_anon([extract] + many_args),
                       peaks([cluster] + many_args)))
        same_many = digest([extract] + many_args) == digest([cluster] + many_args)
    finally:
        os.remove(many)

    say()
    say("=" * 78)
    say("%-34s %10s %10s %10s" % ("corvina-cluster", "extract", "cluster", "overhead"))
    say("%-34s %8.3f s %8.3f s %8.3f s" % ("tree, own local cluster", t_one, t_cold, t_cold - t_one))
    say("%-34s %8.3f s %8.3f s %8.3f s" % ("tree, running cluster", t_one, t_warm, t_warm - t_one))
    say("%-34s %8.3f s %8.3f s %8.3f s"
        % ("dense -d, running cluster", t_heavy_one, t_heavy, t_heavy - t_heavy_one))
    say("  commands: corvina-extract -r TREE -x '<k>' -y '</k>'; corvina-cluster [--scheduler A] the same")
    say("  output byte for byte the same: tree %s, dense %s"
        % ("yes" if same_tree else "NO", "yes" if same_dense else "NO"))
    if tree_chunks:
        searches = [c["search"] for c in tree_chunks]
        files = [c["files"] for c in tree_chunks]
        say("  tree in %d chunks: %d to %d files each; search per chunk on a worker: median %.3f s,"
            " longest %.3f s, all %.3f s" % (len(tree_chunks), min(files), max(files),
                                             statistics.median(searches), max(searches),
                                             sum(searches)))
        say("  merge of the tree's chunks: %.3f s in all" % sum(c["merge"] for c in tree_chunks))
    if dense_chunks:
        results = sum(c["results"] for c in dense_chunks)
        merge = sum(c["merge"] for c in dense_chunks)
        search = sum(c["search"] for c in dense_chunks)
        say("  dense: %d chunk(s), search on the worker %.3f s; merge of %d results %.3f s:"
            " %.2f million results/s" % (len(dense_chunks), search, results, merge,
                                         results / merge / 1e6 if merge else 0.0))
    say("  memory, peak RssAnon (goal: client and each worker under %s):" % bench.kib(MEMORY_GOAL))
    for name, extract_run, cluster_peaks in memory:
        memory_line(name, extract_run, cluster_peaks)
    say("  output byte for byte the same with 25 M results: %s" % ("yes" if same_many else "NO"))
    say("=" * 78)


if __name__ == "__main__":
    main()
