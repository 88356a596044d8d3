#!/usr/bin/env python3
"""The file list in the real window, offscreen, over a tree of 100,000 files in
10,000 folders (bench/make_tree.py): "Add All Files In Folder" with "*" and a
drop of the same tree, each from the click (or the drop) to the last file
listed, warm cache; the longest time the window did not answer during each
(the longest gap of a 10 ms timer); then paging through and filtering the
100,000 entries. The peer is `find TREE -type f` over the same tree, in the
same run. Started by bench/run.sh after the other checks.

    file_list_check.py BUILD_DIR [--runs N]
"""

import argparse
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.join(HERE, "corpus", "tree")
SCAN_SECONDS = 3.0  # scan or drop of the tree, click to last file listed
GAP_MS = 100  # longest time the window may go without answering
PAGE_MS = 50  # slowest page while scrolling the full list


def say(text=""):
    print(text, flush=True)


def verdict(ok):
    return "PASS" if ok else "MISS"


def find_seconds(runs):
    best = float("inf")
    for _ in range(runs + 1):  # the first one warms the cache
        started = time.perf_counter()
        subprocess.run(["find", TREE, "-type", "f"], stdout=subprocess.DEVNULL, check=True)
        best = min(best, time.perf_counter() - started)
    return best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=3)
    args, _ = parser.parse_known_args()
    bench = os.path.join(args.build, "bench", "file_list_bench")
    say()
    if not os.access(bench, os.X_OK):
        say("file list: %s not built (configure with -DCORVINA_BENCH=ON)" % bench)
        return
    subprocess.run([sys.executable, os.path.join(HERE, "make_tree.py"), TREE], check=True)
    peer = find_seconds(args.runs)
    out = subprocess.run([bench, TREE, str(args.runs)], capture_output=True, text=True,
                         check=True).stdout
    fields = {}
    for line in out.splitlines():
        key, _, value = line.partition(" ")
        fields[key] = value.strip()
    say("file list: the window over %s (100,000 files, 10,000 folders), offscreen, best of %d"
        % (os.path.relpath(TREE), args.runs))
    say("  peer: find -type f          %.3f s" % peer)
    for what in ("scan", "drop"):
        value = fields[what]
        seconds = float(value.split()[0])
        gap = float(value.rsplit("gap", 1)[1].split()[0])
        say("  %-5s %s" % (what, value))
        say("        %.1fx the peer; goal < %.1f s  %s; window answering (gap < %d ms)  %s"
            % (seconds / peer, SCAN_SECONDS, verdict(seconds < SCAN_SECONDS), GAP_MS,
               verdict(gap < GAP_MS)))
    scroll = fields["scroll"]
    slowest = float(scroll.split("slowest page")[1].split()[0])
    say("  scroll %s  %s (page < %d ms)" % (scroll, verdict(slowest < PAGE_MS), PAGE_MS))
    say("  filter %s" % fields["filter"])


if __name__ == "__main__":
    main()
