#!/usr/bin/python3
"""Checks the Excel 5 book that the api program's Format Cells run wrote
(FormatCellsDialogTest.WritesTheFormatTheDialogSetForThePeers) with xlrd and its
formatting information: cell A1 is centred across cells, at the top, wrapped,
unlocked and hidden, as the test chose in the dialog.
Usage: format_cells_check_book.py BOOK.xls
"""
import sys

import xlrd

# xlrd's codes: horizontal 6 is "centred across selection", vertical 0 is top.
EXPECTED = {
    "horizontal alignment": 6,
    "vertical alignment": 0,
    "wrapped": 1,
    "locked": 0,
    "hidden": 1,
}


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    cell = book.sheet_by_index(0).cell(0, 0)
    xf = book.xf_list[cell.xf_index]
    got = {
        "horizontal alignment": xf.alignment.hor_align,
        "vertical alignment": xf.alignment.vert_align,
        "wrapped": xf.alignment.text_wrapped,
        "locked": xf.protection.cell_locked,
        "hidden": xf.protection.formula_hidden,
    }
    failures = ["%s: got %r, expected %r" % (k, got[k], v) for k, v in EXPECTED.items() if got[k] != v]
    if cell.value != 2.5:
        failures.append("value: got %r, expected 2.5" % (cell.value,))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
