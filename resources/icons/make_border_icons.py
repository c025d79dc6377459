#!/usr/bin/python3
"""Draws the Border page's side and action icons (16 x 16, 32 bits with a mask) into
resources/icons/. Each shows a square in light grey dots with the lines its button sets
in black: one edge, an inner line, the outline, both inner lines, or none.
Usage: make_border_icons.py [FOLDER]
"""
import os
import struct
import sys

SIZE = 16
LO, MID, HI = 2, 7, 13  # edge and middle rows and columns


def lines_of(name):
    top = [(x, LO) for x in range(LO, HI + 1)]
    bottom = [(x, HI) for x in range(LO, HI + 1)]
    left = [(LO, y) for y in range(LO, HI + 1)]
    right = [(HI, y) for y in range(LO, HI + 1)]
    inside_h = [(x, MID) for x in range(LO, HI + 1)]
    inside_v = [(MID, y) for y in range(LO, HI + 1)]
    return {
        "left": left, "right": right, "top": top, "bottom": bottom,
        "inside_horizontal": inside_h, "inside_vertical": inside_v,
        "outline": top + bottom + left + right, "inside": inside_h + inside_v, "none": [],
    }[name]


def icon_bytes(name):
    pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    for y in range(LO, HI + 1):
        for x in range(LO, HI + 1):
            on_grid = x in (LO, MID, HI) or y in (LO, MID, HI)
            if on_grid and (x + y) % 2 == 0:
                pixels[y][x] = (160, 160, 160, 255)
    for x, y in lines_of(name):
        pixels[y][x] = (0, 0, 0, 255)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = b"".join(bytes(c for px in pixels[y] for c in (px[2], px[1], px[0], px[3]))
                    for y in reversed(range(SIZE)))
    mask_row_bytes = 4  # 16 bits padded to 32
    mask = b""
    for y in reversed(range(SIZE)):
        bits = 0
        for x in range(SIZE):
            if pixels[y][x][3] == 0:
                bits |= 1 << (15 - x)
        mask += struct.pack(">H", bits) + b"\0\0"
    image = header + rows + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22)
    return directory + image


def main(folder):
    for name in ("left", "right", "top", "bottom", "inside_horizontal", "inside_vertical",
                 "outline", "inside", "none"):
        with open(os.path.join(folder, "border_%s.ico" % name), "wb") as out:
            out.write(icon_bytes(name))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
