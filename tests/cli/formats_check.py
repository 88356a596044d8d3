#!/usr/bin/env python3
"""corvina-extract's record forms read back as other programs read them.

Every --csv and --json output goes through Python's own csv and json
modules and must give the same results, in the same order, as the plain
output; lines and offsets are checked against a slow search written from
the rule itself (find the first x, then the next y, cut the stretch out,
start again from the beginning) over generated texts.

Usage: formats_check.py CORVINA_EXTRACT
"""

import base64
import csv
import io
import json
import os
import random
import subprocess
import sys
import tempfile
import unittest

TOOL = None


def run(args, stdin=b""):
    p = subprocess.run([TOOL] + args, input=stdin, capture_output=True)
    return p.returncode, p.stdout, p.stderr


def cp1252(data):
    """windows-1252 as the tool converts it: the five undefined bytes as C1 controls."""
    return "".join(bytes([b]).decode("cp1252") if b not in (0x81, 0x8D, 0x8F, 0x90, 0x9D)
                   else chr(b) for b in data)


def read_csv(out):
    assert out.startswith(b"file,line,offset,result\r\n"), out[:40]
    # Every record ends in CR LF; CR and LF inside a field are quoted.
    rows = list(csv.reader(io.StringIO(out.decode("utf-8"), newline="")))
    assert rows[0] == ["file", "line", "offset", "result"]
    return [(f, int(l), int(o), r) for f, l, o, r in rows[1:]]


def text_or_bytes(value):
    if isinstance(value, dict):
        return base64.b64decode(value["bytes"])
    return value


def read_json(out):
    records = []
    for line in out.split(b"\n")[:-1]:
        obj = json.loads(line.decode("utf-8"))
        assert sorted(obj) == ["file", "line", "offset", "result"], obj
        records.append((text_or_bytes(obj["file"]), obj["line"], obj["offset"],
                        text_or_bytes(obj["result"])))
    assert out.endswith(b"\n") or out == b""
    return records


def slow_places(text, x, y, include_x, include_y):
    """(result, offset, line) for each pair of an ASCII text, by the rule itself."""
    work = list(range(len(text)))  # positions in `text` of the working text
    low = text.lower()
    found = []
    while True:
        s = "".join(low[i] for i in work)
        xa = s.find(x.lower())
        if xa < 0:
            return found
        ya = s.find(y.lower(), xa + len(x))
        if ya < 0:
            return found
        m = "".join(text[i] for i in work[xa + len(x):ya])
        result = (x if include_x else "") + m + (y if include_y else "")
        first = work[xa] if include_x else work[xa + len(x)]
        if result:
            found.append((result, first, text.count("\n", 0, first) + 1))
        del work[xa:ya + len(y)]


class Formats(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name.encode()

    def tearDown(self):
        self.tmp.cleanup()

    def file(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_every_form_gives_the_plain_results(self):
        tricky = self.file(b"tricky.txt", b'<k>a,b</k>\n<k>say "hi"</k><k>two\r\nlines</k><k>a,b</k>')
        # windows-1252 with all five undefined bytes and a byte that is a letter.
        page = self.file(b"page.txt", b"<k>\x81\x8d\x8f\x90\x9d\xe9</k>")
        # UTF-16 with a mark: offsets count the bytes on disk.
        wide = self.file(b"wide.txt", "\ufeffab\n<k>\u0416,\u00e9</k>".encode("utf-16-le"))
        newline = self.file(b"new\nline.txt", b"<k>n</k>")
        invalid = self.file(b"bad\xff.txt", b"<k>\xff</k><k>fine</k>")
        files = [tricky, page, wide, newline, invalid]
        # What each file's results are as text, from its plain output.
        as_text = {page: cp1252, invalid: cp1252}
        for flags in ([], ["-H"], ["-X"], ["-Y"], ["-d"], ["-H", "-X", "-Y", "-d"]):
            base = ["-x", "<K>", "-y", "</K>"] + flags + [os.fsdecode(f) for f in files]
            want = []
            for f in files:
                status, out, _ = run(["-x", "<K>", "-y", "</K>", "-0", "-d"] +
                                     [a for a in flags if a in ("-X", "-Y")] + [os.fsdecode(f)])
                want += [(f, r) for r in out.split(b"\0")[:-1]]
            if "-d" not in flags:
                seen, kept = set(), []
                for f, r in want:
                    key = (f if "-H" in flags else b"", r)
                    if key not in seen:
                        seen.add(key)
                        kept.append((f, r))
                want = kept

            status, out, err = run(base + ["--json"])
            self.assertEqual(status, 0, err)
            got = read_json(out)
            self.assertEqual([(os.fsencode(f) if isinstance(f, str) else f) for f, *_ in got],
                             [f for f, _ in want], flags)
            for (f, r), (_, _, _, result) in zip(want, got):
                if isinstance(result, bytes):  # not text: the very bytes
                    self.assertEqual(result, r, flags)
                else:
                    self.assertEqual(result, as_text.get(f, lambda b: b.decode("utf-8"))(r), flags)

            status, out, err = run(base + ["--csv"])
            self.assertEqual(status, 0, err)
            rows = read_csv(out)
            self.assertEqual([row[1:] for row in rows], [rec[1:3] + (
                rec[3] if isinstance(rec[3], str) else rec[3].decode("utf-8", "replace"),)
                for rec in got], flags)
            self.assertEqual([row[0] for row in rows],
                             [f.decode("utf-8", "replace") for f, _ in want], flags)

        # Read as UTF-8, a byte that is no character stays bytes in JSON and
        # becomes U+FFFD in CSV.
        args = ["-x", "<k>", "-y", "</k>", "--encoding", "utf-8", os.fsdecode(invalid)]
        status, out, _ = run(args + ["--json"])
        self.assertEqual([rec[3] for rec in read_json(out)], [b"\xff", "fine"])
        status, out, _ = run(args + ["--csv"])
        self.assertEqual([row[3] for row in read_csv(out)], ["\ufffd", "fine"])

        # Places in the UTF-16 file count its mark and two bytes a unit.
        status, out, _ = run(["-x", "<k>", "-y", "</k>", "--json", os.fsdecode(wide)])
        self.assertEqual(read_json(out)[0][1:], (2, 2 + 2 * len("ab\n<k>"), "\u0416,\u00e9"))
        status, out, _ = run(["-x", "<k>", "-y", "</k>", "-X", "-n", "-b", os.fsdecode(wide)])
        self.assertEqual(out, "2:8:<k>\u0416,\u00e9\n".encode())

    def test_count(self):
        a = self.file(b"a.txt", b"<k>1</k><k>1</k><k>2</k>")
        b = self.file(b"b.txt", b"<k>1</k><k>3</k>")
        none = self.file(b"none.txt", b"nothing")
        pa, pb, pn = map(os.fsdecode, (a, b, none))
        cases = [
            ([pa], b"2\n", 0),
            (["-d", pa], b"3\n", 0),
            (["-H", pa], f"{pa}:2\n".encode(), 0),
            ([pa, pb, pn], f"{pa}:2\n{pb}:1\n{pn}:0\n".encode(), 0),
            ([pn], b"0\n", 1),
            (["--files-from", "-"], f"{pb}:2\n".encode(), 0),
        ]
        for args, want, want_status in cases:
            status, out, err = run(["-x", "<k>", "-y", "</k>", "-c"] + args, (pb + "\n").encode())
            self.assertEqual((out, status), (want, want_status), (args, err))

    def test_output_forms_exclude_each_other(self):
        for pair in (["--csv", "--json"], ["--csv", "--comma"], ["--json", "-0"],
                     ["-c", "--csv"], ["--comma", "-0"]):
            status, out, err = run(["-x", "a", "-y", "b"] + pair, b"ab")
            self.assertEqual(status, 2, pair)
            self.assertEqual(out, b"")
            self.assertIn(b"cannot be used together", err)

    def test_places_match_the_rule(self):
        rnd = random.Random(16)
        markers = [("ab", "c"), ("a", "a"), ("aba", "b"), ("xy", "yx")]
        for x, y in markers:
            # Few letters, so that cuts often bring an x together across them;
            # many texts, each a file, in one run.
            texts = {}
            for i in range(150):
                text = "".join(rnd.choice("aAbBcxy\n") for _ in range(rnd.randint(0, 60)))
                texts[self.file(b"t%d" % i, text.encode())] = text
            paths = [os.fsdecode(p) for p in texts]
            for include_x, include_y in ((False, False), (True, False), (False, True)):
                flags = ["-d", "-x", x, "-y", y]
                flags += ["-X"] if include_x else []
                flags += ["-Y"] if include_y else []
                want = [(p, r, o, l) for p, text in texts.items()
                        for r, o, l in slow_places(text, x, y, include_x, include_y)]
                status, out, err = run(flags + ["--json"] + paths)
                got = [(os.fsencode(f), r, o, l) for f, l, o, r in read_json(out)]
                self.assertEqual(got, want, (x, y, include_x, include_y, err))
                # The plain form with -n -b tells the same places.
                status, out, _ = run(flags + ["-H", "-n", "-b", "-0"] + paths)
                plain = []
                for item in out.split(b"\0")[:-1]:
                    path, rest = item.split(b" ", 1)
                    line, offset, result = rest.split(b":", 2)
                    plain.append((path, result.decode(), int(offset), int(line)))
                self.assertEqual(plain, want)

if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
