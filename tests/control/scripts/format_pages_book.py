#!/usr/bin/python3
"""Checks the Excel 5 book that the control program's
BordersAndPatternChosenInThePagesReachTheWrittenBook wrote: xlrd, with its formatting
information, must find on B2:C3 the thick red outline, the dotted blue inner lines and
pattern 2 in green over yellow that the test chose in the Border and Patterns pages.
Usage: format_pages_book.py BOOK.xls
"""
import sys

import xlrd

THICK, DOTTED = 5, 4
RED, BLUE, GREEN, YELLOW = 10, 12, 11, 13


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    failures = []

    def xf(row, column):
        return book.xf_list[sheet.cell_xf_index(row, column)]

    def side(row, column, name):
        border = xf(row, column).border
        return (getattr(border, name + "_line_style"), getattr(border, name + "_colour_index"))

    # Each cell's own sides; xlrd reports what its format record holds.
    expected = {
        (1, 1): {"top": (THICK, RED), "left": (THICK, RED)},
        (1, 2): {"top": (THICK, RED), "right": (THICK, RED)},
        (2, 1): {"bottom": (THICK, RED), "left": (THICK, RED)},
        (2, 2): {"bottom": (THICK, RED), "right": (THICK, RED)},
    }
    for (row, column), sides in expected.items():
        for name, want in sides.items():
            got = side(row, column, name)
            if got != want:
                failures.append("%s of %d,%d: got %r, expected %r" % (name, row, column, got, want))
    # The inner lines: between B2 and B3 (a bottom or a top), between B2 and C2.
    inner_rows = {side(1, 1, "bottom"), side(2, 1, "top")}
    inner_columns = {side(1, 1, "right"), side(1, 2, "left")}
    for what, found in (("line between rows", inner_rows), ("line between columns", inner_columns)):
        if (DOTTED, BLUE) not in found:
            failures.append("%s: got %r" % (what, sorted(found)))
    for row in (1, 2):
        for column in (1, 2):
            background = xf(row, column).background
            got = (background.fill_pattern, background.pattern_colour_index, background.background_colour_index)
            if got != (2, GREEN, YELLOW):
                failures.append("fill of %d,%d: got %r" % (row, column, got))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
