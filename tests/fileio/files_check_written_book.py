#!/usr/bin/python3
"""Checks an Excel 5/95 workbook that the file writer wrote (the fileio program's
WritesTheBookThatThePeersRead) with the peers that read such files: xlrd with its
formatting information, Gnumeric's ssconvert, and LibreOffice when it is installed
(skipped with a message otherwise: CI does not need it).
Usage: files_check_written_book.py BOOK.xls
"""
import csv
import os
import shutil
import subprocess
import sys
import tempfile

import xlrd

failures = []


def check(what, got, expected):
    if got != expected:
        failures.append("%s: got %r, expected %r" % (what, got, expected))


def check_xlrd(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    check("sheet names", book.sheet_names(), ["First", "Second"])
    first = book.sheet_by_index(0)
    expected = {
        (0, 0): (xlrd.XL_CELL_NUMBER, 1.5, "0.00"),
        (0, 1): (xlrd.XL_CELL_TEXT, "text", "General"),
        (0, 2): (xlrd.XL_CELL_NUMBER, 3.0, "General"),
        (1, 0): (xlrd.XL_CELL_BOOLEAN, 1, "General"),
        (1, 1): (xlrd.XL_CELL_NUMBER, 0.1, "General"),
        (1, 2): (xlrd.XL_CELL_NUMBER, 12345.0, "#,##0"),
    }
    for (row, column), (kind, value, number_format) in expected.items():
        cell = first.cell(row, column)
        check("kind of %d,%d" % (row, column), cell.ctype, kind)
        check("value of %d,%d" % (row, column), cell.value, value)
        xf = book.xf_list[cell.xf_index]
        check("format of %d,%d" % (row, column), book.format_map[xf.format_key].format_str, number_format)
    font = book.font_list[book.xf_list[first.cell(0, 0).xf_index].font_index]
    check("A1 bold", font.bold, 1)
    check("A1 height", font.height, 280)
    check("B width", first.colinfo_map[1].width, 5000)
    check("row 3 height", first.rowinfo_map[2].height, 600)
    check("Second!A1", book.sheet_by_index(1).cell_value(0, 0), -7.0)


def plain(field):
    """A field of a peer's CSV as a value: both write raw numbers (at full precision
    or not) and logicals as TRUE or 1."""
    if field in ("TRUE", "FALSE"):
        return 1.0 if field == "TRUE" else 0.0
    try:
        return float(field)
    except ValueError:
        return field


def rows_of(csv_path):
    """The rows of a peer's CSV without the empty rows and columns at their ends: a
    peer writes out as far as the sheet's drawing objects reach."""
    with open(csv_path, newline="", encoding="cp1252") as f:
        rows = [[plain(field) for field in row] for row in csv.reader(f)]
    for row in rows:
        while row and row[-1] == "":
            row.pop()
    while rows and not rows[-1]:
        rows.pop()
    return rows


FIRST_SHEET = [[1.5, "text", 3.0], [1.0, 0.1, 12345.0]]


def check_gnumeric(path):
    work = tempfile.mkdtemp()
    try:
        out = os.path.join(work, "first.csv")
        run = subprocess.run(["ssconvert", "-O", "sheet=First", path, out], check=True,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        check("Gnumeric's first sheet", rows_of(out), FIRST_SHEET)
        # The drawing objects of the first sheet are read without an error (Gnumeric
        # warns that each lacks two bytes after its body, which the format does not have).
        complaints = [line for line in run.stderr.splitlines() if "CRITICAL" in line or "ERROR" in line]
        check("Gnumeric's complaints", complaints, [])
    finally:
        shutil.rmtree(work)


def check_libreoffice(path):
    if shutil.which("soffice") is None:
        print("files_check_written_book: LibreOffice is not installed; its check is skipped")
        return
    work = tempfile.mkdtemp()
    try:
        subprocess.run(["soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + work + "/p",
                        "--convert-to", "csv", "--outdir", work, path], check=True, timeout=120,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        name = os.path.splitext(os.path.basename(path))[0] + ".csv"
        check("LibreOffice's first sheet", rows_of(os.path.join(work, name)), FIRST_SHEET)
    finally:
        shutil.rmtree(work)


def main(path):
    check_xlrd(path)
    check_gnumeric(path)
    check_libreoffice(path)
    for failure in failures:
        print("FAIL " + failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(sys.argv[1])
