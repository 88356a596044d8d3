#!/usr/bin/env python3
"""Times corvina-extract against ripgrep on generated corpora and checks the
figures against Corvina's performance goals. Started by bench/run.sh.

The checks, each printed with PASS or MISS:
  dense   200 MB, about 1.3 million <k>...</k> pairs: corvina-extract -d at
          least 12x faster than rg -o -i -r '$1' '<k>(.*?)</k>'; both must
          print the same lines (the count and any difference are shown).
  sparse  200 MB of prose without the start text: corvina-extract at least
          as fast as rg -c -i -F start, and as rg --no-mmap -c -i -F start
          (rg reading the file as corvina does, through a buffer), and within
          1.3x of wc -l, the floor of reading the file at all. rg mapping the
          file against rg reading it is the measurement behind reading
          rather than mapping.
  linear  dense, joins (every cut forms a new x) and pipes (x = y = "|") at
          100 and 200 MB: twice the input takes twice the time, +-15%.
  memory  peak RssAnon, polled from /proc/PID/status, on the sparse corpus
          and on 10 copies of it: no growth beyond 1 MiB. The dense corpus is
          sampled the same way, for information.
  tree    100,000 small files in 10,000 folders (bench/make_tree.py), one in
          25 with <k>...</k> pairs: corvina-extract -r TREE at least as fast
          as rg -c -i -F START TREE, with START found in some files (<k>) and
          in none (start). Both search files on every core.
  window  the real window offscreen: "Start Extracting" over the dense
          corpus; then the result commands on 1 million results: each filter
          under 1 s (peer: grep -c -v -i -F over the saved results), each save
          under 1 s (peer: cat of the saved file into a new one, disk speed),
          copy under 2 s, Clear Results under 0.1 s, and the window's longest
          silence during each.
  settings  typing in x with a megabyte stored: each keystroke's write
          against QSettings' own INI store, and the whole keystroke under one
          frame (bench/settings_bench.cpp). With a 100 MB settings file of
          other programs' values (after the section and before it): start-up
          under 2 s, every keystroke under one frame, their lines intact.
  encodings
          auto (the default) against --encoding windows-1252 on the dense
          and sparse corpora: at least 0.9x its speed. A 200 MB UTF-8 corpus
          of German, Greek and Russian prose: corvina-extract -d with
          <Größe>/</Größe> at least 12x faster than rg -o -i -r '$1'
          '<Größe>(.*?)</Größe>', with the same output. A 200 MB UTF-16 file:
          at most 2x the time for the same text in UTF-8, peak resident
          memory at most 2x the file's size, and no growth of RssAnon from
          a 20 MB part of it to the whole when nothing is found. The sparse
          corpus with one invalid byte near its end, read as --encoding
          utf-8: no growth of RssAnon from 200 MB to 2 GB.
  big window
          the real window over a 4 GB file (the sparse corpus 20 times) with
          a handful of pairs: peak resident memory under 250 MiB, and the
          window answers throughout (longest silence under 250 ms).
  forms   --json and --csv on the dense corpus at most 1.5x the time of the
          plain output, -n at most 1.2x; the window's CSV save of a million
          results under 1 s (with the other saves, under window).

Every timing is the best (minimum) wall time of several runs, taken after one
warm-up run, so the file is in the page cache; corvina and rg runs alternate.
"""

import argparse
import hashlib
import os
import platform
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
MiB = 1 << 20

LINEAR_LOW, LINEAR_HIGH = 1.70, 2.30  # 2x the input: 2x the time, +-15%
MEMORY_SLACK = 1 * MiB  # allowed growth of the peak RssAnon from 200 MB to 2 GB


def say(text=""):
    print(text, flush=True)


# ---------------------------------------------------------------- corpora


def corpus(kind, mib):
    """Path of a corpus file, generated unless a file of the right size exists."""
    path = os.path.join(CORPUS, "%s-%dM.txt" % (kind, mib))
    size = mib * MiB
    if os.path.exists(path) and os.path.getsize(path) == size:
        return path
    os.makedirs(CORPUS, exist_ok=True)
    started = time.perf_counter()
    part = path + ".part"
    subprocess.run(
        [sys.executable, os.path.join(HERE, "make_corpus.py"), kind, str(size), part], check=True
    )
    os.replace(part, path)
    if kind == "utf16":  # the same text in UTF-8, written beside it
        os.replace(part + ".utf8", path + ".utf8")
    say("  generated %s (%.1f s)" % (os.path.relpath(path), time.perf_counter() - started))
    return path


def tree():
    """The folder-tree corpus, generated unless a complete one exists."""
    path = os.path.join(CORPUS, "tree")
    if os.path.exists(os.path.join(path, ".made")):  # make_tree.py's mark of a whole tree
        return path
    part = path + ".part"
    if os.path.exists(part):
        shutil.rmtree(part)
    os.makedirs(CORPUS, exist_ok=True)
    started = time.perf_counter()
    subprocess.run([sys.executable, os.path.join(HERE, "make_tree.py"), part], check=True)
    if os.path.exists(path):
        shutil.rmtree(path)
    os.replace(part, path)
    say("  generated %s (%.1f s)" % (os.path.relpath(path), time.perf_counter() - started))
    return path


def concatenated(source, times, path):
    """`times` copies of `source` one after another, written in 1 MiB blocks."""
    with open(path, "wb") as out:
        for _ in range(times):
            with open(source, "rb") as src:
                shutil.copyfileobj(src, out, MiB)
    return path


# ---------------------------------------------------------------- running


def run_once(cmd, out_path=None):
    """Wall time of one run. With out_path the output goes into that file
    (emptied first) rather than /dev/null: ugrep notices /dev/null and
    stops at the first match, so it is timed writing a real file."""
    out = open(out_path, "wb") if out_path else subprocess.DEVNULL
    started = time.perf_counter()
    try:
        done = subprocess.run(cmd, stdout=out, stderr=subprocess.PIPE)
    finally:
        if out_path:
            out.close()
    elapsed = time.perf_counter() - started
    # corvina-extract and rg both exit with 1 when they found nothing.
    if done.returncode not in (0, 1):
        sys.exit("failed (%d): %s\n%s" % (done.returncode, " ".join(cmd), done.stderr.decode()))
    return elapsed


def gui_fields(out):
    """The "key  value" lines a window benchmark prints, as a dict."""
    fields = {}
    for line in out.splitlines():
        key, _, value = line.partition("  ")
        fields[key.strip()] = value.strip()
    return fields


def best_times(cmds, runs, out_path=None):
    """Minimum wall time of each command, with the commands interleaved."""
    for cmd in cmds:
        run_once(cmd, out_path)  # warm-up: brings the file into the page cache
    best = [float("inf")] * len(cmds)
    for _ in range(runs):
        for i, cmd in enumerate(cmds):
            best[i] = min(best[i], run_once(cmd, out_path))
    if out_path:
        os.remove(out_path)
    return best


def output_digest(cmd):
    """(number of lines, SHA-1) of what a command prints."""
    digest = hashlib.sha1()
    lines = 0
    with subprocess.Popen(cmd, stdout=subprocess.PIPE) as proc:
        while True:
            block = proc.stdout.read(MiB)
            if not block:
                break
            lines += block.count(b"\n")
            digest.update(block)
    return lines, digest.hexdigest()


def peak_over_runs(cmd, runs=3):
    """Largest peak RssAnon of several runs, and the shortest time."""
    seen = [peak_rss_anon(cmd) for _ in range(runs)]
    return max(p for p, _ in seen), min(t for _, t in seen)


def peak_rss(cmd):
    """Peak resident memory (bytes, file pages included) of one run, as the
    kernel counts it, and the run time."""
    started = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode not in (0, 1):
        sys.exit("failed (%d): %s" % (proc.returncode, " ".join(cmd)))
    return usage.ru_maxrss * 1024, time.perf_counter() - started


def peak_rss_anon(cmd, interval=0.01):
    """Largest RssAnon (bytes) seen while polling /proc/PID/status, and the run time."""
    peak = 0
    started = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL)
    status = "/proc/%d/status" % proc.pid
    while True:
        try:
            with open(status) as f:
                for line in f:
                    if line.startswith("RssAnon:"):
                        peak = max(peak, int(line.split()[1]) * 1024)
                        break
        except OSError:
            pass
        if proc.poll() is not None:
            break
        time.sleep(interval)
    elapsed = time.perf_counter() - started
    if proc.returncode not in (0, 1):
        sys.exit("failed (%d): %s" % (proc.returncode, " ".join(cmd)))
    return peak, elapsed


# ---------------------------------------------------------------- report


def verdict(ok):
    return "PASS" if ok else "MISS"


def kib(n):
    return "%d KiB" % (n // 1024)


def tool_version(cmd):
    try:
        out = subprocess.run(cmd, capture_output=True, text=True).stdout
    except OSError:
        return "?"
    return out.splitlines()[0] if out else "?"


def cpu_name():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "?"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", help="CMake build directory holding src/cli/corvina-extract")
    parser.add_argument("--runs", type=int, default=5, help="timed runs per command")
    parser.add_argument("--mib", type=int, default=200, help="size of the large corpora in MiB")
    parser.add_argument("--no-big", action="store_true", help="skip the 10-copy (2 GB) memory inputs")
    parser.add_argument("--tree-only", action="store_true", help="run the folder-tree check alone")
    args = parser.parse_args()

    tool = os.path.join(args.build, "src", "cli", "corvina-extract")
    if not os.access(tool, os.X_OK):
        sys.exit("no %s; build the release first" % tool)
    if shutil.which("rg") is None:
        sys.exit("ripgrep (rg) is not installed; run scripts/setup.sh --bench")
    big, half = args.mib, args.mib // 2
    began = time.perf_counter()

    say("Corvina benchmark")
    say("  %s vs %s" % (tool_version([tool, "--version"]), tool_version(["rg", "--version"])))
    say("  %s, %d cores, Linux %s" % (cpu_name(), os.cpu_count() or 0, platform.release()))
    say("  best of %d runs after a warm-up run; 1 MB = 1 MiB here" % args.runs)
    say()
    if args.tree_only:
        say("Corpus (bench/corpus/, reused when present)")
        tree_rows = tree_check(tool, tree(), args.runs)
        say()
        say("=" * 78)
        tree_report(tree_rows)
        say("=" * 78)
        say("total %.0f s" % (time.perf_counter() - began))
        return
    say("Corpora (bench/corpus/, reused when present)")
    files = {}
    for kind in ("dense", "sparse", "joins", "pipes"):
        files[kind, big] = corpus(kind, big)
    for kind in ("dense", "joins", "pipes"):
        files[kind, half] = corpus(kind, half)
    tree_path = tree()
    say("  ready")
    say()

    rows = []  # (goal label, corvina, ripgrep, ratio text, goal text, ok)

    # 1. Many results: one pair on most lines.
    dense = files["dense", big]
    cv_dense = [tool, "-d", "-x", "<k>", "-y", "</k>", dense]
    rg_dense = ["rg", "-o", "-i", "-r", "$1", "<k>(.*?)</k>", dense]
    say("dense: timing ...")
    t_cv, t_rg = best_times([cv_dense, rg_dense], args.runs)
    ratio = t_rg / t_cv
    rows.append(("dense %d MB" % big, t_cv, t_rg, "%.2fx" % ratio, ">= 12.00x", ratio >= 12.0))
    lines_cv, sha_cv = output_digest(cv_dense)
    lines_rg, sha_rg = output_digest(rg_dense)
    # ugrep with the same pattern, printing the group alone; and corvina
    # dropping duplicates (the default of both programs) against -d.
    cv_dense_dropped = [tool, "-x", "<k>", "-y", "</k>", dense]
    if shutil.which("ugrep"):
        ug_dense = ["ugrep", "-o", "-i", "-P", "--format=%1%~", "<k>(.*?)</k>", dense]
        written = os.path.join(os.path.dirname(dense), "dense-output.txt")
        t_cv, t_ug, t_dropped = best_times([cv_dense, ug_dense, cv_dense_dropped], args.runs,
                                           written)
        ratio = t_ug / t_cv
        rows.append(("  ugrep", t_cv, t_ug, "%.2fx" % ratio, ">= 2.00x", ratio >= 2.0))
    else:
        say("  ugrep is not installed (scripts/setup.sh --bench installs it)")
        t_cv, t_dropped = best_times([cv_dense, cv_dense_dropped], args.runs)
    ratio = t_dropped / t_cv
    rows.append(("  dups dropped", t_cv, t_dropped, "%.2fx" % ratio, "<= 1.50x",
                 ratio <= 1.5))

    # 2. No result at all: the scan for x alone. rg maps the file by default;
    # on some machines (virtual ones especially) the first touch of each
    # mapped page costs more than the search, so rg reading it is timed too.
    sparse = files["sparse", big]
    cv_sparse = [tool, "-x", "start", "-y", "end", sparse]
    rg_sparse = ["rg", "-c", "-i", "-F", "start", sparse]
    say("sparse: timing ...")
    # rg reading the file through a buffer, as corvina does, and wc -l: the
    # floor of reading a file at all.
    rg_sparse_read = ["rg", "--no-mmap", "-c", "-i", "-F", "start", sparse]
    wc_sparse = ["wc", "-l", sparse]
    dd_sparse = ["dd", "if=" + sparse, "of=/dev/null", "bs=1M", "status=none"]
    t_cv, t_rg, t_rg_read, t_wc, t_dd = best_times(
        [cv_sparse, rg_sparse, rg_sparse_read, wc_sparse, dd_sparse], args.runs)
    t_rg_mapped = t_rg
    sparse_found = output_digest(cv_sparse)[0] + output_digest(rg_sparse)[0]
    ratio = t_rg / t_cv
    rows.append(("sparse %d MB" % big, t_cv, t_rg, "%.2fx" % ratio, ">= 1.00x", ratio >= 1.0))
    ratio = t_rg_read / t_cv
    rows.append(("  rg --no-mmap", t_cv, t_rg_read, "%.2fx" % ratio, ">= 1.00x", ratio >= 1.0))
    ratio = t_wc / t_cv
    rows.append(("  wc -l", t_cv, t_wc, "%.2fx" % ratio, ">= 0.77x", ratio >= 1 / 1.3))
    ratio = t_cv / t_dd
    rows.append(("  dd bs=1M", t_cv, t_dd, "%.2fx" % ratio, "<= 1.25x", ratio <= 1.25))

    # 3. Linear time: twice the input, twice the time.
    linear = []
    cases = [
        ("dense", ["-d", "-x", "<k>", "-y", "</k>"]),
        ("joins", ["-d", "-x", "ab", "-y", "c"]),
        ("pipes", ["-d", "-x", "|", "-y", "|"]),
    ]
    for kind, flags in cases:
        say("linear %s: timing ..." % kind)
        # Time fresh copies written the same way at the same moment: how a
        # file's pages happen to sit in the page cache changes the cost of
        # reading them on some machines, and the two sizes should differ in
        # size only.
        copies = [os.path.join(CORPUS, "%s-%dM.copy" % (kind, mib)) for mib in (half, big)]
        try:
            for mib, copy in zip((half, big), copies):
                concatenated(files[kind, mib], 1, copy)
            t_half, t_big = best_times([[tool] + flags + [c] for c in copies], args.runs)
        finally:
            for copy in copies:
                if os.path.exists(copy):
                    os.remove(copy)
        lines, _ = output_digest([tool] + flags + [files[kind, big]])
        growth = t_big / t_half
        linear.append((kind, " ".join(flags), lines, t_half, t_big, growth,
                       LINEAR_LOW <= growth <= LINEAR_HIGH))

    # 4. Memory: the peak anonymous memory must not grow with the file size.
    # The 10-copy files are written one at a time and removed right after.
    say("memory: sampling ...")
    sparse_args = ["-x", "start", "-y", "end"]
    dense_args = ["-d", "-x", "<k>", "-y", "</k>"]
    memory = {}  # (kind, MB) -> peak RssAnon
    memory["sparse", big] = peak_over_runs([tool] + sparse_args + [sparse])[0]
    memory["dense", big] = peak_over_runs([tool] + dense_args + [dense], 1)[0]
    memory["dense kept", big] = peak_over_runs([tool, "-x", "<k>", "-y", "</k>", dense], 1)[0]
    if not args.no_big:
        free = shutil.disk_usage(CORPUS).free
        if free < 10 * big * MiB + 2048 * MiB:
            say("  only %.1f GB free on the corpus disk; skipping the 10-copy inputs" % (free / 1e9))
        else:
            for kind, source, flags, runs in (("sparse", sparse, sparse_args, 3),
                                              ("dense", dense, dense_args, 1)):
                path = os.path.join(CORPUS, "%s-%dM-x10.txt" % (kind, big))
                try:
                    concatenated(source, 10, path)
                    run_once([tool] + flags + [path])
                    memory[kind, 10 * big] = peak_over_runs([tool] + flags + [path], runs)[0]
                finally:
                    os.remove(path)

    # 5. Encodings.
    say("encodings: timing ...")
    encodings = []  # (label, corvina, peer, ratio, goal text, ok)
    for kind, flags in (("dense", dense_args), ("sparse", sparse_args)):
        path = files[kind, big]
        t_auto, t_page = best_times(
            [[tool] + flags + [path], [tool, "--encoding", "windows-1252"] + flags + [path]],
            args.runs)
        ratio = t_page / t_auto
        encodings.append(("auto %s" % kind, t_auto, t_page, "%.2fx" % ratio, ">= 0.90x",
                          ratio >= 0.9))
    utf8 = corpus("utf8", big)
    uni_args = ["-d", "-x", "<Größe>", "-y", "</Größe>"]
    cv_u8 = [tool] + uni_args + [utf8]
    rg_u8 = ["rg", "-o", "-i", "-r", "$1", "<Größe>(.*?)</Größe>", utf8]
    t_cv, t_rg = best_times([cv_u8, rg_u8], args.runs)
    ratio = t_rg / t_cv
    encodings.append(("utf8 %d MB" % big, t_cv, t_rg, "%.2fx" % ratio, ">= 12.00x", ratio >= 12.0))
    u8_lines_cv, u8_sha_cv = output_digest(cv_u8)
    u8_lines_rg, u8_sha_rg = output_digest(rg_u8)
    utf16 = corpus("utf16", big)
    same_text = utf16 + ".utf8"
    t16, t8 = best_times([[tool] + uni_args + [utf16], [tool] + uni_args + [same_text]],
                         args.runs)
    slower = t16 / t8
    encodings.append(("utf16 %d MB" % big, t16, t8, "%.2fx" % slower, "<= 2.00x",
                      slower <= 2.0))
    u16_same = output_digest([tool] + uni_args + [utf16]) == output_digest(
        [tool] + uni_args + [same_text])
    u16_peak = max(peak_rss([tool] + uni_args + [utf16])[0] for _ in range(3))
    u16_size = os.path.getsize(utf16)
    part16 = os.path.join(CORPUS, "utf16-part.txt")
    with open(utf16, "rb") as src, open(part16, "wb") as out:
        out.write(src.read(20 * MiB))
    try:
        nothing = ["-x", "<nowhere>", "-y", "</nowhere>"]
        anon_part = peak_over_runs([tool] + nothing + [part16])[0]
        anon_whole = peak_over_runs([tool] + nothing + [utf16])[0]
    finally:
        os.remove(part16)
    # --encoding utf-8 over a file with a byte that is not UTF-8: its text is
    # put into the internal form a piece at a time, never whole.
    invalid_anon = {}
    if not args.no_big:
        for times in (1, 10):
            path = os.path.join(CORPUS, "invalid-x%d.txt" % times)
            try:
                concatenated(sparse, times, path)
                with open(path, "r+b") as f:
                    f.seek(-100, 2)
                    f.write(b"\xff")
                invalid_anon[times] = peak_over_runs(
                    [tool, "--encoding", "utf-8"] + sparse_args + [path])[0]
            finally:
                os.remove(path)

    # 6. Record forms and places: against plain output, in the same run.
    say("forms: timing ...")
    form_cmds = [cv_dense] + [[tool] + dense_args + extra + [dense] for extra, _ in FORMS]
    form_times = best_times(form_cmds, args.runs)

    # ------------------------------------------------------------ the table
    say()
    say("=" * 78)
    say("%-16s %10s %10s %11s %9s  %s"
        % ("speed", "corvina", "ripgrep", "rg/corvina", "goal", "result"))
    for label, a, b, ratio, goal, ok in rows:
        say("%-16s %8.3f s %8.3f s %11s %9s  %s" % (label, a, b, ratio, goal, verdict(ok)))
    say("  dense commands: corvina-extract -d -x '<k>' -y '</k>' FILE")
    say("                  rg -o -i -r '$1' '<k>(.*?)</k>' FILE")
    same = "identical output" if sha_cv == sha_rg else "outputs differ"
    say("  dense lines printed: corvina %d, rg %d (difference %+d; %s)"
        % (lines_cv, lines_rg, lines_cv - lines_rg, same))
    say("  sparse commands: corvina-extract -x start -y end FILE")
    say("                   rg -c -i -F start FILE")
    if sparse_found:
        say("  WARNING: the sparse corpus is meant to hold no 'start', yet output came")
    say("  peers: rg --no-mmap -c -i -F start FILE; wc -l FILE (goal: corvina within 1.3x);")
    say("         dd if=FILE of=/dev/null bs=1M, the read floor (goal: corvina within 1.25x)")
    say("  dense peers: ugrep -o -i -P --format=%1%~ (goal: 2x faster); the same corvina run")
    say("               without -d, dropping duplicates (goal: within 1.5x of -d)")
    say("  rg mapping the sparse file %.3f s, reading it %.3f s (mapping %.2fx the speed here);"
        % (t_rg_mapped, t_rg_read, t_rg_read / t_rg_mapped))
    say("  corvina reads every file through a buffer and maps none: a mapped file cut short")
    say("  during a run would end the process")
    say()
    say("%-16s %-22s %9s %9s %9s %9s  %s"
        % ("linear", "options", "results", "%d MB" % half, "%d MB" % big, "ratio", "result"))
    for kind, flags, lines, a, b, growth, ok in linear:
        say("%-16s %-22s %9d %7.3f s %7.3f s %9.2f  %s"
            % (kind, flags, lines, a, b, growth, verdict(ok)))
    say("  goal: time for the larger file / time for the smaller = 2.00 +-15%% (%.2f..%.2f)"
        % (LINEAR_LOW, LINEAR_HIGH))
    say()
    say("memory: peak RssAnon, polled every 10 ms     %9s %11s" % ("%d MB" % big, "%d MB" % (10 * big)))
    for kind, label in (("sparse", "sparse, no result"),
                        ("dense", "dense -d, results streamed"),
                        ("dense kept", "dense, results kept (no -d)")):
        small = memory.get((kind, big))
        large = memory.get((kind, 10 * big))
        say("  %-42s %9s %11s" % (label, kib(small), kib(large) if large is not None else "-"))
    if ("sparse", 10 * big) in memory:
        grew = memory["sparse", 10 * big] - memory["sparse", big]
        say("  growth without results: %+d KiB (goal: < %d KiB)  %s"
            % (grew // 1024, MEMORY_SLACK // 1024, verdict(grew < MEMORY_SLACK)))
    else:
        say("  10-copy inputs skipped: memory growth not checked")
    say()
    say("%-16s %10s %10s %11s %9s  %s" % ("encodings", "corvina", "peer", "ratio", "goal", "result"))
    for label, a, b, ratio, goal, ok in encodings:
        say("%-16s %8.3f s %8.3f s %11s %9s  %s" % (label, a, b, ratio, goal, verdict(ok)))
    say("  auto rows: peer = the same command with --encoding windows-1252; ratio = peer/auto")
    say("  utf8 row: corvina-extract -d -x '<Größe>' -y '</Größe>' vs")
    say("            rg -o -i -r '$1' '<Größe>(.*?)</Größe>'; ratio = rg/corvina")
    same = "identical output" if u8_sha_cv == u8_sha_rg else "outputs differ"
    say("  utf8 lines printed: corvina %d, rg %d (%s)" % (u8_lines_cv, u8_lines_rg, same))
    say("  utf16 row: peer = the same text in UTF-8 (%s); ratio = utf16/utf8 time; %s"
        % (os.path.relpath(same_text), "same output" if u16_same else "outputs differ"))
    say("  utf16 peak resident memory %.1f MiB for a %.1f MiB file (goal: <= 2x)  %s"
        % (u16_peak / MiB, u16_size / MiB, verdict(u16_peak <= 2 * u16_size)))
    grew16 = anon_whole - anon_part
    say("  utf16 without results, peak RssAnon: 20 MB %s, %d MB %s, growth %+d KiB (goal: < %d KiB)  %s"
        % (kib(anon_part), big, kib(anon_whole), grew16 // 1024, MEMORY_SLACK // 1024,
           verdict(grew16 < MEMORY_SLACK)))
    if invalid_anon:
        grew8 = invalid_anon[10] - invalid_anon[1]
        say("  utf-8 named, one invalid byte, peak RssAnon: %d MB %s, %d MB %s, growth %+d KiB"
            " (goal: < %d KiB)  %s"
            % (big, kib(invalid_anon[1]), 10 * big, kib(invalid_anon[10]), grew8 // 1024,
               MEMORY_SLACK // 1024, verdict(grew8 < MEMORY_SLACK)))
    say()
    say("%-16s %10s %10s %11s %9s  %s" % ("forms", "corvina", "plain", "ratio", "goal", "result"))
    for (extra, goal), seconds in zip(FORMS, form_times[1:]):
        slower = seconds / form_times[0]
        say("%-16s %8.3f s %8.3f s %11s %9s  %s"
            % (" ".join(extra), seconds, form_times[0], "%.2fx" % slower, "<= %.2fx" % goal,
               verdict(slower <= goal)))
    say("  on the dense corpus, corvina-extract -d -x '<k>' -y '</k>' [OPTION] FILE;")
    say("  ratio = time with the option / time of the plain output")
    tree_report(tree_check(tool, tree_path, args.runs))
    window_check(args.build, corpus("dense", big), args.runs)
    if not args.no_big:
        big_window_check(args.build, sparse)
    result_commands_check(args.build, args.runs)
    settings_check(args.build)
    say("=" * 78)
    say("total %.0f s" % (time.perf_counter() - began))


def tree_check(tool, root, runs):
    """corvina-extract -r over the folder tree against rg over the same tree."""
    rows = []
    for label, start, end in (("tree, no match", "start", "end"), ("tree, matches", "<k>", "</k>")):
        say("%s: timing ..." % label)
        cv = [tool, "-r", root, "-x", start, "-y", end]
        rg = ["rg", "-c", "-i", "-F", start, root]
        t_cv, t_rg = best_times([cv, rg], runs)
        # What each found, to show they searched the same files.
        results = subprocess.run(cv + ["-H", "-d"], capture_output=True).stdout.splitlines()
        files_cv = len({line.split(b" ", 1)[0] for line in results})
        files_rg = len(subprocess.run(rg, capture_output=True).stdout.splitlines())
        rows.append((label, start, t_cv, t_rg, len(results), files_cv, files_rg))
    return rows


def tree_report(rows):
    say("%-16s %10s %10s %11s %9s  %s"
        % ("tree", "corvina", "ripgrep", "rg/corvina", "goal", "result"))
    for label, start, t_cv, t_rg, results, files_cv, files_rg in rows:
        ratio = t_rg / t_cv
        say("%-16s %8.3f s %8.3f s %10.2fx %9s  %s"
            % (label, t_cv, t_rg, ratio, ">= 1.00x", verdict(ratio >= 1.0)))
    say("  commands: corvina-extract -r TREE -x START -y END;  rg -c -i -F START TREE")
    say("  TREE: bench/corpus/tree, 100,000 files in 10,000 folders")
    for label, start, t_cv, t_rg, results, files_cv, files_rg in rows:
        say("  START %-6s corvina: %d results in %d files; rg: %d files"
            % (start, results, files_cv, files_rg))


WINDOW_SECONDS = 3.0  # click on "Start Extracting" to "Done." on the dense corpus
WINDOW_MIB = 400  # peak resident memory of the whole program during that run


def window_check(build, dense, runs):
    """The real window, offscreen, over the dense corpus: see bench/gui_bench.cpp."""
    gui = os.path.join(build, "bench", "gui_bench")
    say()
    if not os.access(gui, os.X_OK):
        say("window: %s not built (configure with -DCORVINA_BENCH=ON)" % gui)
        return
    best = None
    for _ in range(max(1, min(runs, 3))):
        out = subprocess.run([gui, dense], capture_output=True, text=True, check=True).stdout
        fields = gui_fields(out)
        seconds = float(fields["click->Done"].split()[0])
        if best is None or seconds < best[0]:
            best = (seconds, fields)
    seconds, fields = best
    peak = float(fields["peak RSS"].split()[0])
    say("window: 'Start Extracting' over %s, offscreen (best of %d)" % (os.path.relpath(dense), min(runs, 3)))
    say("  results           %s" % fields["results"])
    say("  click to Done.    %.3f s (goal: < %.1f s)  %s"
        % (seconds, WINDOW_SECONDS, verdict(seconds < WINDOW_SECONDS)))
    say("  peak resident     %.1f MiB, mapped file pages included (goal: < %d MiB)  %s"
        % (peak, WINDOW_MIB, verdict(peak < WINDOW_MIB)))
    say("  window answering  %s" % fields["heartbeats"])


BIG_WINDOW_MIB = 250  # peak resident memory over a 4 GB file with a handful of pairs
BIG_WINDOW_GAP_MS = 250.0  # longest time the window does not answer meanwhile


def big_window_check(build, sparse):
    """The real window over a 4 GB file: memory stays small, the window answers."""
    gui = os.path.join(build, "bench", "gui_bench")
    if not os.access(gui, os.X_OK):
        return
    path = os.path.join(CORPUS, "big-window.txt")
    pairs = b"<k>one</k> <k>two</k>\n"
    try:
        with open(path, "wb") as out:
            for i in range(20):
                with open(sparse, "rb") as src:
                    shutil.copyfileobj(src, out, MiB)
                if i in (0, 9, 19):
                    out.write(pairs)
        size = os.path.getsize(path)
        out = subprocess.run([gui, path], capture_output=True, text=True, check=True).stdout
    finally:
        if os.path.exists(path):
            os.remove(path)
    fields = gui_fields(out)
    peak = float(fields["peak RSS"].split()[0])
    gap = float(fields["heartbeats"].split("longest gap")[1].split()[0])
    say()
    say("window: 'Start Extracting' over a %.1f GB file with 6 pairs (the sparse corpus 20 times)"
        % (size / 1e9))
    say("  results           %s; click to Done. %s" % (fields["results"], fields["click->Done"]))
    say("  peak resident     %.1f MiB (goal: < %d MiB)  %s"
        % (peak, BIG_WINDOW_MIB, verdict(peak < BIG_WINDOW_MIB)))
    say("  window answering  %s (goal: longest gap < %.0f ms)  %s"
        % (fields["heartbeats"], BIG_WINDOW_GAP_MS, verdict(gap < BIG_WINDOW_GAP_MS)))


RESULTS = 1000000
FORMS = [  # options against plain output on the dense corpus, and the slowest allowed
    (["--json"], 1.5),
    (["--csv"], 1.5),
    (["-n"], 1.2),
]

RESULT_GOALS = {  # seconds, on a full list of RESULTS results
    "filter containing": 1.0,
    "filter not": 1.0,
    "save lines": 1.0,
    "save comma": 1.0,
    "save csv": 1.0,
    "copy": 2.0,
    "clear": 0.1,
}


def result_commands_check(build, runs):
    """The result commands on a million results: see bench/gui_bench.cpp."""
    gui = os.path.join(build, "bench", "gui_bench")
    if not os.access(gui, os.X_OK):
        return
    os.makedirs(CORPUS, exist_ok=True)
    best = {}  # label -> (seconds, longest gap in ms)
    for _ in range(max(1, min(runs, 3))):
        out = subprocess.run([gui, "--results", str(RESULTS), CORPUS],
                             capture_output=True, text=True, check=True).stdout
        for line in out.splitlines():
            label = line[:18].strip()
            if label not in RESULT_GOALS:
                continue
            fields = line[18:].split()
            seconds, gap = float(fields[0]), float(fields[4])
            if label not in best or seconds < best[label][0]:
                best[label] = (seconds, gap)
    lines = os.path.join(CORPUS, "results-lines.txt")
    peers = {}
    try:
        # Through a pipe: grep reads nothing when it sees its output go to
        # /dev/null.
        grep = ["sh", "-c", 'grep -c -v -i -F alpha "$1" | cat', "grep", lines]
        peers["filter containing"] = ("grep -c -v -i -F", best_times([grep], runs)[0])
        cat = ["sh", "-c", 'cat "$1" > "$1.copy"', "cat", lines]
        t_cat = best_times([cat], runs)[0]
        peers["save lines"] = peers["save comma"] = peers["save csv"] = ("cat > file", t_cat)
    finally:
        for path in (lines, lines + ".copy", os.path.join(CORPUS, "results-comma.txt"),
                     os.path.join(CORPUS, "results.csv")):
            if os.path.exists(path):
                os.remove(path)
    say()
    say("window: result commands on %d results, offscreen (best of %d)" % (RESULTS, min(runs, 3)))
    say("  %-18s %9s %9s  %-16s %9s %9s %13s  %s"
        % ("command", "time", "goal", "peer", "peer time", "ratio", "longest gap", "result"))
    for label, goal in RESULT_GOALS.items():
        seconds, gap = best[label]
        peer, t_peer = peers.get(label, ("-", None))
        ratio = "%.2fx" % (seconds / t_peer) if t_peer else "-"
        t_peer_text = "%7.3f s" % t_peer if t_peer else "-"
        say("  %-18s %7.3f s %7.1f s  %-16s %9s %9s %10.1f ms  %s"
            % (label, seconds, goal, peer, t_peer_text, ratio, gap, verdict(seconds < goal)))
    say("  ratio: the window's time / the peer's time on the same results")
KEYSTROKE_MS = 16.0  # one frame at 60 Hz: typing in x with a megabyte stored
HUGE_START_MS = 2000.0  # start-up with a 100 MB settings file


def settings_check(build):
    """Typing in x writes the settings store once per key: see bench/settings_bench.cpp."""
    tool = os.path.join(build, "bench", "settings_bench")
    say()
    if not os.access(tool, os.X_OK):
        say("settings: %s not built (configure with -DCORVINA_BENCH=ON)" % tool)
        return
    done = subprocess.run([tool], capture_output=True, text=True)
    fields = {}
    for line in done.stdout.splitlines():
        key, _, value = line.partition("  ")
        fields.setdefault(key.strip(), []).append(value.strip())
    ours = float(fields["store write"][0].split()[0])
    peer = float(fields["peer write"][0].split()[0])
    key_ms = float(fields["keystroke"][0].split()[0])
    say("settings: a megabyte stored, one write per keystroke")
    say("  store write       %.2f ms; QSettings INI %.2f ms (INI/ours %.2fx, goal >= 1.00x)  %s"
        % (ours, peer, peer / ours, verdict(peer >= ours)))
    say("  start-up          %s" % fields["start-up"][0])
    say("  keystroke in x    %s (goal: < %.0f ms)  %s"
        % (fields["keystroke"][0], KEYSTROKE_MS, verdict(key_ms < KEYSTROKE_MS)))
    say("  keystroke in y    %s (the text box's own layout; for information)" % fields["keystroke"][1])
    say("  two copies        %s  %s" % (fields["two copies"][0], verdict(done.returncode == 0)))
    say("settings: a 100 MB file of other programs' values (and the section alone, for reference)")
    for start, key in zip(fields.get("huge start", []), fields.get("huge key", [])):
        start_ms = float(start.split()[0])
        key_ms = float(key.split()[0])
        intact = "NOT" not in start + key and "CHANGED" not in key
        say("  start-up          %s (goal: < %.0f ms)  %s"
            % (start, HUGE_START_MS, verdict(start_ms < HUGE_START_MS)))
        say("  keystroke in x    %s (goal: < %.0f ms)  %s"
            % (key, KEYSTROKE_MS, verdict(key_ms < KEYSTROKE_MS and intact)))


if __name__ == "__main__":
    main()
