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

No goal: the figures show what the cluster costs where one machine would do,
and what the merge can take when many machines search.
"""

import argparse
import hashlib
import logging
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import bench  # noqa: E402  (the corpora, shared with the other benchmarks)

say = bench.say


def best(cmd, runs):
    return bench.best_times([cmd], runs)[0]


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
    say("=" * 78)


if __name__ == "__main__":
    main()
