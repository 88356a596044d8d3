#!/usr/bin/env python3
"""Makes a folder tree for the file-list and folder-scan benchmarks.

    make_tree.py ROOT [FOLDERS] [FILES]

FOLDERS folders (default 10,000) below ROOT, two levels deep (100 folders,
each with 99 below it, for the default), holding FILES files (default
100,000) spread evenly over all of them: mostly .txt, some .html, .csv and .log,
a few "~" lock files and dot-files as a real tree has them. Every tenth file
holds a <k>...</k> pair. A tree already made with the same counts is reused
(ROOT/.made records them).
"""

import os
import sys

KINDS = ["txt", "txt", "txt", "txt", "txt", "html", "csv", "log", "txt", "txt"]


def folders(root, count):
    top = max(1, round(count ** 0.5))
    below = max(0, count // top - 1)
    out = []
    for a in range(top):
        parent = os.path.join(root, "d%03d" % a)
        out.append(parent)
        for b in range(below):
            out.append(os.path.join(parent, "s%03d" % b))
    return out[:count]


def main():
    root = sys.argv[1]
    nfolders = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    nfiles = int(sys.argv[3]) if len(sys.argv) > 3 else 100000
    stamp = os.path.join(root, ".made")
    want = "%d %d\n" % (nfolders, nfiles)
    if os.path.exists(stamp) and open(stamp).read() == want:
        return
    made = folders(root, nfolders)
    for f in made:
        os.makedirs(f, exist_ok=True)
    for i in range(nfiles):
        folder = made[i % len(made)]
        n = i // len(made)
        if i % 97 == 0:
            name = "~lock%d.txt" % n
        elif i % 89 == 0:
            name = ".note%d.txt" % n
        else:
            name = "file%d.%s" % (n, KINDS[i % len(KINDS)])
        body = "line %d of the tree\n" % i
        if i % 10 == 0:
            body += "before <k>value %d</k> after\n" % i
        with open(os.path.join(folder, name), "w") as out:
            out.write(body)
    with open(stamp, "w") as out:
        out.write(want)


if __name__ == "__main__":
    main()
