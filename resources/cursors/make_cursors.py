#!/usr/bin/env python3
"""Writes the application cursors of zentab.dll as 32x32 monochrome .cur files.

Each cursor is drawn below as text: '#' black, '.' white, anything else transparent;
the 'o' marks the hot spot (drawn black). Run it from this folder after changing a
drawing; the .cur files it writes are committed.
"""
import struct

SIZE = 32

def shape(rows):
    """Pads a drawing to 32 rows of 32 columns."""
    rows = [r.ljust(SIZE) for r in rows]
    return rows + [" " * SIZE] * (SIZE - len(rows))

CURSORS = {
    # 10101: the cell pointer, a thick white cross outlined in black.
    "cell.cur": shape([
        "", "",
        "        ######",
        "        #....#",
        "        #....#",
        "        #....#",
        "   ######....######",
        "   #..............#",
        "   #......o.......#",
        "   #..............#",
        "   ######....######",
        "        #....#",
        "        #....#",
        "        #....#",
        "        ######",
    ]),
    # 10102: the fill cross, thin and black.
    "fill.cur": shape([
        "", "",
        "        ###",
        "        ###",
        "        ###",
        "        ###",
        "   #############",
        "   #####o#######",
        "   #############",
        "        ###",
        "        ###",
        "        ###",
        "        ###",
    ]),
    # 10123: column sizing, a double bar with arrows to the left and right.
    "column_size.cur": shape([
        "", "",
        "          #.#",
        "          #.#",
        "     #    #.#    #",
        "    ##    #.#    ##",
        "   #.######o######.#",
        "  #.................#",
        "   #.######.######.#",
        "    ##    #.#    ##",
        "     #    #.#    #",
        "          #.#",
        "          #.#",
    ]),
    # 23432: the arrow and question mark of MousePointer 14, for asking what is pointed at.
    "arrow_question.cur": shape([
        "o",
        "##",
        "#.#",
        "#..#",
        "#...#",
        "#....#",
        "#.....#",
        "#......#",
        "#.......#",
        "#........#",
        "#.....#####      ######",
        "#..#..#         #......#",
        "#.# #..#       #..####..#",
        "##  #..#       #.#    #.#",
        "#    #..#       #    #..#",
        "     #..#           #..#",
        "      ##           #..#",
        "                   #.#",
        "                   #.#",
        "                    #",
        "                   ###",
        "                   #.#",
        "                   ###",
    ]),
    # 10124: row sizing, the column cursor turned a quarter.
    "row_size.cur": None,
}

def turn(rows):
    """The drawing turned a quarter clockwise, about the hot spot of the column cursor."""
    return ["".join(rows[SIZE - 1 - x][y] for x in range(SIZE)) for y in range(SIZE)]

def cur_bytes(rows):
    hot = next((x, y) for y, r in enumerate(rows) for x, c in enumerate(r) if c == "o")
    xor_rows, and_rows = [], []
    for r in reversed(rows):  # bottom-up
        xor_bits = and_bits = 0
        for x, c in enumerate(r):
            bit = 1 << (SIZE - 1 - x)
            if c == ".":
                xor_bits |= bit
            elif c not in "#o":
                and_bits |= bit
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    image = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    image += bytes([0, 0, 0, 0, 255, 255, 255, 0]) + b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hot[0], hot[1], len(image), 6 + 16)
    return header + entry + image

CURSORS["row_size.cur"] = turn(CURSORS["column_size.cur"])
for name, rows in CURSORS.items():
    with open(name, "wb") as f:
        f.write(cur_bytes(rows))
