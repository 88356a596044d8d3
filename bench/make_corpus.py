#!/usr/bin/env python3
"""Writes one benchmark corpus of an exact size. Standard library only.

    make_corpus.py KIND BYTES OUT

KIND is one of
  dense   log-like lines, most carrying one <k>value</k> pair (now and then
          written <K>...</K>); values are words and numbers, so they differ.
  sparse  English-like prose that never contains "start" in any letter case.
  joins   filler without a, b or c, mixed with runs like "aaab12cb7cb301c":
          with x = "ab" and y = "c", every cut forms a new "ab" across it.
  pipes   pipe-separated records, for x = y = "|".
  utf8    German, Greek and Russian prose in UTF-8; half the lines carry one
          pair <Größe>...</Größe>, the markers spelt in several letter cases
          (ẞ among them).
  utf16   the utf8 kind's text in UTF-16LE with a byte-order mark; the same
          text in UTF-8 is written beside it as OUT.utf8.

The output is deterministic for a given KIND, and a smaller file of the same
KIND is (up to its last line) a prefix of a larger one. Lines are ASCII but
for the utf8 and utf16 kinds.
"""

import random
import sys

CHUNK_LINES = 20000

# Common English words. Nothing here contains "start"; the sparse corpus
# checks that again on what it writes.
WORDS = """
the of and to in is was that for it with as his on be at by had are but
from or have an they which one you were her all she there would their we
him been has when who will more no if out so said what up its about into
than them can only other new some could time these two may then do first
any my now such like our over man me even most made after also did many
before must through back years where much your way well down should because
each just those people how too little state good very make world still own
see men work long get here between both life being under never day same
another know while last might us great old year off come since against go
came right used take three states himself few house use during without
again place american around however home small found thought went say part
once general high upon school every does got united left number course war
until always away something fact though water less public put think almost
hand enough far took head yet government system better set told nothing
night end why called didn't eyes find going look asked later knew point
next program city business give group toward young days let room president
side social given present several order national possible rather second
face per among form important often things looking early white case john
become large big need four within felt along children saw best church ever
least power development light thing seemed family interest want members
mind country area others done turned although open god service problem
certain kind different thus began door help sense means whole matter
perhaps itself york times law human line above name example action company
hands local show whether five history gave today either act feet across
taken past quite anything having seen death experience body word half
really field am week free car mother least river market morning garden
letter paper window story winter summer music table money church road
evening island harbour valley marble silver copper orchard meadow lantern
""".split()
assert not any("start" in w.lower() for w in WORDS)

LOWER = "defghijklmnopqrstuvwxyz"  # no a, b or c: filler for the joins corpus


def english_lines(rng, count):
    """Prose wrapped at about 72 columns, with capitals and punctuation."""
    lines = []
    line = []
    width = 0
    capital = True
    while len(lines) < count:
        word = rng.choice(WORDS)
        if capital:
            word = word.capitalize()
            capital = False
        r = rng.random()
        if r < 0.07:
            word += "."
            capital = True
        elif r < 0.12:
            word += ","
        if width + len(word) + 1 > 72:
            lines.append(" ".join(line))
            if rng.random() < 0.08:
                lines.append("")
            line = []
            width = 0
        line.append(word)
        width += len(word) + 1
    return lines


def dense_lines(rng):
    fillers = [" ".join(rng.choices(WORDS, k=rng.randint(6, 30))) for _ in range(4096)]
    hosts = ["node-%02d" % i for i in range(40)]
    levels = ["INFO", "INFO", "INFO", "WARN", "DEBUG", "ERROR"]
    n = 0
    while True:
        out = []
        for _ in range(CHUNK_LINES):
            n += 1
            head = "%06d %s %s " % (n % 1000000, rng.choice(levels), rng.choice(hosts))
            tail = fillers[rng.getrandbits(12)]
            if rng.random() < 0.13:
                out.append(head + tail + "\n")
                continue
            shape = rng.getrandbits(2)
            if shape == 0:
                value = str(rng.getrandbits(24))
            elif shape == 1:
                value = "%s %d" % (rng.choice(WORDS), rng.getrandbits(16))
            else:
                value = "%s-%s %d" % (rng.choice(WORDS), rng.choice(WORDS), n)
            if rng.random() < 0.03:
                pair = "<K>" + value + "</K>"
            elif rng.random() < 0.01:
                pair = "<k>" + value.upper() + "</K>"
            else:
                pair = "<k>" + value + "</k>"
            out.append(head + pair + " " + tail + "\n")
        yield "".join(out)


def sparse_lines(rng):
    pool = english_lines(rng, 40000)
    while True:
        chunk = "\n".join(rng.choices(pool, k=CHUNK_LINES)) + "\n"
        # Words are joined by blanks and punctuation only, so "start" could
        # only appear inside a word; make sure anyway.
        assert "start" not in chunk.lower()
        yield chunk


def join_run(rng):
    depth = rng.randint(1, 40)
    run = ["A" if rng.random() < 0.05 else "a" for _ in range(depth)]
    for _ in range(depth):
        run.append("B" if rng.random() < 0.05 else "b")
        run.append(str(rng.getrandbits(rng.randint(1, 20))))
        run.append("C" if rng.random() < 0.05 else "c")
    return "".join(run)


def joins_lines(rng):
    fillers = [
        " ".join("".join(rng.choices(LOWER, k=rng.randint(2, 9))) for _ in range(rng.randint(3, 12)))
        for _ in range(4096)
    ]
    runs = [join_run(rng) for _ in range(4096)]
    while True:
        out = []
        for _ in range(CHUNK_LINES):
            parts = [fillers[rng.getrandbits(12)]]
            for _ in range(rng.getrandbits(2)):
                parts.append(runs[rng.getrandbits(12)])
                parts.append(fillers[rng.getrandbits(12)])
            out.append(" ".join(parts))
        yield "\n".join(out) + "\n"


def pipe_row(rng, fields):
    count = rng.randint(4, 14)
    row = [rng.choice(fields) for _ in range(count)]
    if rng.random() < 0.3:
        row[rng.randrange(count)] = ""
    return "|".join(row)


def pipes_lines(rng):
    fields = WORDS + ["%d" % rng.getrandbits(20) for _ in range(2000)]
    pool = [pipe_row(rng, fields) for _ in range(50000)]
    while True:
        yield "\n".join(rng.choices(pool, k=CHUNK_LINES)) + "\n"


# German, Greek and Russian words, some with letters whose capital or lower
# case takes another number of bytes in UTF-8 (ß and ẞ).
GERMAN = """
und der die das nicht über für schön Straße Mädchen Grüße weiß Fluss Bäume
Größe Brücke Äpfel Öfen Übung fröhlich Gemüse Käse Tür Schlüssel Fuß heißen
draußen Maß süß Gefühl Stück müde Wörter Zürich Löwe Bär hören Küste Meer
""".split()
GREEK = """
και το της στην θάλασσα καλημέρα ουρανός ήλιος βιβλίο σχολείο δρόμος νερό
φως χρόνος άνθρωπος πόλη σπίτι γλώσσα ευχαριστώ αγάπη φίλος ώρα ημέρα νύχτα
""".split()
RUSSIAN = """
и в не на что это привет мир город река дорога книга слово время человек
жизнь дом окно солнце вода земля школа друг любовь сердце ночь утро зима
""".split()
UNI_WORDS = GERMAN + GREEK + RUSSIAN
# The pair markers of the benchmark are <Größe> and </Größe>; the file spells
# them in several cases, ẞ among them.
UNI_OPEN = ["<Größe>", "<größe>", "<GRÖẞE>", "<gRÖßE>"]
UNI_CLOSE = ["</Größe>", "</GRÖSSE>".replace("SS", "ẞ"), "</größe>"]


def uni_word(rng):
    word = rng.choice(UNI_WORDS)
    r = rng.random()
    if r < 0.15:
        return word.capitalize()
    if r < 0.18:
        return word.upper()  # upper() spells ß as SS; that is fine in filler
    return word


def utf8_lines(rng):
    fillers = [" ".join(uni_word(rng) for _ in range(rng.randint(5, 16))) for _ in range(4096)]
    n = 0
    while True:
        out = []
        for _ in range(CHUNK_LINES):
            n += 1
            line = fillers[rng.getrandbits(12)]
            if rng.random() < 0.5:
                value = "%s %s %d" % (uni_word(rng), uni_word(rng), n)
                pair = rng.choice(UNI_OPEN) + value + rng.choice(UNI_CLOSE)
                cut = rng.randint(0, len(line))
                line = line[:cut] + " " + pair + " " + line[cut:]
            out.append(line + "\n")
        yield "".join(out)


KINDS = {
    "dense": (dense_lines, 11),
    "sparse": (sparse_lines, 22),
    "joins": (joins_lines, 33),
    "pipes": (pipes_lines, 44),
    "utf8": (utf8_lines, 55),
}


def write(kind, size, path):
    if kind == "utf16":
        return write_utf16(size, path)
    make, seed = KINDS[kind]
    rng = random.Random(seed)
    left = size
    with open(path, "wb") as out:
        for chunk in make(rng):
            data = chunk.encode("utf-8")
            if len(data) >= left:
                # Keep whole lines, then pad the rest with one line of blanks.
                cut = data.rfind(b"\n", 0, left) + 1
                out.write(data[:cut])
                pad = left - cut
                if pad:
                    out.write(b" " * (pad - 1) + b"\n")
                break
            out.write(data)
            left -= len(data)


def write_utf16(size, path):
    """The utf8 kind's text in UTF-16LE with its mark, `size` bytes; the very
    same text in UTF-8 goes to PATH.utf8, for comparing the two."""
    make, seed = KINDS["utf8"]
    rng = random.Random(seed)
    left = size - 2
    with open(path, "wb") as out, open(path + ".utf8", "wb") as same:
        out.write(b"\xff\xfe")
        for chunk in make(rng):
            data = chunk.encode("utf-16-le")
            if len(data) >= left:
                lines = chunk.splitlines(keepends=True)
                for line in lines:
                    encoded = line.encode("utf-16-le")
                    if len(encoded) > left:
                        break
                    out.write(encoded)
                    same.write(line.encode("utf-8"))
                    left -= len(encoded)
                pad = " " * (left // 2 - 1) + "\n" if left >= 2 else ""
                out.write(pad.encode("utf-16-le"))
                same.write(pad.encode("utf-8"))
                break
            out.write(data)
            same.write(chunk.encode("utf-8"))
            left -= len(data)


def main():
    if len(sys.argv) != 4 or (sys.argv[1] not in KINDS and sys.argv[1] != "utf16"):
        sys.exit("usage: make_corpus.py {%s,utf16} BYTES OUT" % ",".join(KINDS))
    write(sys.argv[1], int(sys.argv[2]), sys.argv[3])


if __name__ == "__main__":
    main()
