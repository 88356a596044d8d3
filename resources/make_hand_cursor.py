#!/usr/bin/env python3
"""Draws the hand pointer shown over the buttons and writes it as a Windows
cursor file (32 x 32, 32 bits with an AND mask, hot spot at the finger tip):

    python3 resources/make_hand_cursor.py resources/program-folder/HAND-M.CUR
"""

import struct
import sys

# '#' outline, '.' fill, anything else clear. The tip of the finger is the hot spot.
HAND = [
    "      ##          ",
    "     #..#         ",
    "     #..#         ",
    "     #..#         ",
    "     #..#         ",
    "     #..###       ",
    "     #..#..###    ",
    "     #..#..#..##  ",
    "     #..#..#..#.# ",
    " ### #..#..#..#..#",
    " #..##........#..#",
    " #...#...........#",
    "  #..............#",
    "   #.............#",
    "   #.............#",
    "    #............#",
    "    #...........# ",
    "     #..........# ",
    "     #.........#  ",
    "      #........#  ",
    "      #........#  ",
    "      ##########  ",
]
HOT_SPOT = (6, 0)
SIZE = 32


def pixel(x, y):
    row = HAND[y] if y < len(HAND) else ""
    return row[x] if x < len(row) else " "


def cursor_bytes():
    colours = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):  # bitmaps are stored bottom row first
        bits = 0
        for x in range(SIZE):
            p = pixel(x, y)
            if p == "#":
                colours += bytes((0, 0, 0, 255))
            elif p == ".":
                colours += bytes((255, 255, 255, 255))
            else:
                colours += bytes(4)
                bits |= 1 << (SIZE - 1 - x)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0,
                         len(colours) + len(mask), 0, 0, 0, 0)
    image = header + colours + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, HOT_SPOT[0], HOT_SPOT[1], len(image),
                        6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(cursor_bytes())
