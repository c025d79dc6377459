#!/usr/bin/env python3
"""Draws the image strips of the designer's two toolbars: ten 17 x 17 images side by
side on the light grey (0xC0C0C0) that the button bar leaves out, in simple strokes
of black, dark grey, white and a few colours. Run from this folder; it rewrites
designer_standard.bmp (bitmap 22010) and designer_drawing.bmp (bitmap 22011)."""
import struct

SIZE = 17
COUNT = 10
GREY = (192, 192, 192)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
DARK = (128, 128, 128)
BLUE = (0, 0, 128)
RED = (192, 0, 0)
YELLOW = (255, 255, 0)


def blank():
    return [[GREY] * (SIZE * COUNT) for _ in range(SIZE)]


def rect(img, index, x0, y0, x1, y1, fill, edge=BLACK):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            on_edge = x in (x0, x1) or y in (y0, y1)
            img[y][index * SIZE + x] = edge if on_edge else fill


def line(img, index, x0, y0, x1, y1, colour=BLACK):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for s in range(steps + 1):
        x = x0 + (x1 - x0) * s // steps
        y = y0 + (y1 - y0) * s // steps
        img[y][index * SIZE + x] = colour


def standard():
    img = blank()
    rect(img, 0, 3, 1, 12, 15, WHITE)                       # new
    rect(img, 1, 1, 5, 14, 14, YELLOW); line(img, 1, 2, 4, 7, 4)   # read (a folder)
    rect(img, 2, 2, 2, 14, 14, DARK); rect(img, 2, 5, 3, 11, 7, WHITE)  # write (a disk)
    rect(img, 3, 2, 7, 14, 12, DARK); rect(img, 3, 4, 2, 12, 7, WHITE)  # print
    rect(img, 4, 2, 1, 11, 15, WHITE); rect(img, 4, 8, 8, 14, 14, GREY, BLUE)  # preview
    line(img, 5, 3, 1, 10, 12); line(img, 5, 12, 1, 5, 12); rect(img, 5, 2, 12, 6, 15, GREY)  # cut
    rect(img, 6, 1, 1, 9, 11, WHITE); rect(img, 6, 6, 5, 14, 15, WHITE)  # copy
    rect(img, 7, 1, 3, 11, 15, YELLOW); rect(img, 7, 6, 7, 15, 15, WHITE)  # paste
    rect(img, 8, 2, 2, 14, 6, RED); line(img, 8, 8, 7, 8, 15)            # copy cell format
    line(img, 9, 2, 14, 7, 2); rect(img, 9, 9, 3, 15, 9, WHITE); line(img, 9, 2, 15, 15, 15, BLUE)  # drawing
    return img


def drawing():
    img = blank()
    line(img, 0, 2, 13, 8, 2); line(img, 0, 8, 2, 14, 13); line(img, 0, 2, 13, 14, 13)
    for i, (x, y) in enumerate([(2, 13), (8, 2), (14, 13)]):
        rect(img, 0, x - 1 if x > 1 else x, y - 1 if y > 1 else y, min(x + 1, 16), min(y + 1, 16), BLACK)
    line(img, 1, 2, 14, 14, 2)                               # line
    rect(img, 2, 2, 4, 14, 12, WHITE)                        # rectangle
    for x in range(SIZE):                                    # oval
        for y in range(SIZE):
            d = ((x - 8) / 6.5) ** 2 + ((y - 8) / 4.5) ** 2
            if 0.8 <= d <= 1.2:
                img[y][3 * SIZE + x] = BLACK
    for s in range(0, 91, 6):                                # arc
        import math
        x = int(2 + 12 * math.cos(math.radians(s)))
        y = int(14 - 12 * math.sin(math.radians(s)))
        img[y][4 * SIZE + x] = BLACK
    line(img, 5, 2, 14, 5, 3); line(img, 5, 5, 3, 13, 6); line(img, 5, 13, 6, 9, 14); line(img, 5, 9, 14, 2, 14)
    rect(img, 6, 1, 4, 15, 12, GREY); line(img, 6, 2, 11, 14, 11, DARK)  # button
    rect(img, 7, 3, 5, 11, 13, WHITE); line(img, 7, 5, 9, 7, 11); line(img, 7, 7, 11, 10, 6)  # check box
    rect(img, 8, 1, 5, 15, 11, WHITE); rect(img, 8, 11, 6, 14, 10, GREY)  # drop-down list
    for i, h in enumerate([6, 10, 4]):                       # chart
        rect(img, 9, 3 + 4 * i, 15 - h, 5 + 4 * i, 15, [RED, BLUE, YELLOW][i])
    return img


def write_bmp(path, img):
    height = len(img)
    width = len(img[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(img):
        data = bytearray()
        for (r, g, b) in row:
            data += bytes((b, g, r))
        data += b"\0" * (stride - len(data))
        pixels += data
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(pixels), 0, 0, 14 + len(header))
    with open(path, "wb") as out:
        out.write(file_header + header + pixels)


write_bmp("designer_standard.bmp", standard())
write_bmp("designer_drawing.bmp", drawing())
