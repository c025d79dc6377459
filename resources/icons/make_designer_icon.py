#!/usr/bin/python3
"""Draws the workbook designer's frame icon (32 x 32 and 16 x 16, 32 bits with a mask)
into resources/icons/designer.ico: a white sheet with grey grid lines, a blue heading
row and column, and a pencil across its lower right corner.
Usage: make_designer_icon.py [FOLDER]
"""
import os
import struct
import sys

WHITE = (255, 255, 255, 255)
GRID = (160, 160, 160, 255)
HEADING = (64, 96, 192, 255)
EDGE = (0, 0, 0, 255)
PENCIL = (224, 160, 32, 255)
CLEAR = (0, 0, 0, 0)


def pixels_of(size):
    cell = size // 4
    pixels = [[CLEAR] * size for _ in range(size)]
    last = size - 1
    for y in range(1, last):
        for x in range(1, last):
            if x == 1 or y == 1 or x == last - 1 or y == last - 1:
                colour = EDGE
            elif y < 1 + cell // 2 or x < 1 + cell // 2:
                colour = HEADING
            elif (x - 1) % cell == 0 or (y - 1) % cell == 0:
                colour = GRID
            else:
                colour = WHITE
            pixels[y][x] = colour
    # The pencil: a diagonal band ending in a dark tip at the middle of the sheet.
    for step in range(size // 2):
        x, y = last - 2 - step, last - 2 - step
        for dx in (0, 1):
            if 0 <= x + dx < size:
                pixels[y][x + dx] = EDGE if step > size // 2 - 3 else PENCIL
    return pixels


def image_bytes(size):
    pixels = pixels_of(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = b"".join(bytes(c for px in pixels[y] for c in (px[2], px[1], px[0], px[3]))
                    for y in reversed(range(size)))
    stride = (size + 31) // 32 * 4
    mask = b""
    for y in reversed(range(size)):
        row = bytearray(stride)
        for x in range(size):
            if pixels[y][x][3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(row)
    return header + rows + mask


def icon_bytes(sizes):
    images = [image_bytes(size) for size in sizes]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, image in zip(sizes, images):
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + b"".join(images)


def main(folder):
    with open(os.path.join(folder, "designer.ico"), "wb") as out:
        out.write(icon_bytes([32, 16]))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
