#!/usr/bin/python3
"""Checks the Excel 5/95 workbook with form controls that the view program writes
(FormControlsTest.WritesTheBookThatThePeersRead) with the peers that read such files:
xlrd and Gnumeric's ssconvert open it without error and see the cells the controls
are linked to (the controls themselves go into native files only).
Usage: form_controls_check_peers.py BOOK.xls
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
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    check("xlrd E1", (sheet.cell(0, 4).ctype, sheet.cell(0, 4).value), (xlrd.XL_CELL_BOOLEAN, 1))
    check("xlrd E2", sheet.cell_value(1, 4), "east")


def check_gnumeric(path):
    work = tempfile.mkdtemp()
    try:
        out = os.path.join(work, "sheet.csv")
        run = subprocess.run(["ssconvert", path, out], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             text=True)
        check("ssconvert's exit code", run.returncode, 0)
        errors = [line for line in run.stderr.splitlines() if "error" in line.lower()]
        check("ssconvert's errors", errors, [])
        with open(out, newline="", encoding="cp1252") as f:
            rows = list(csv.reader(f))
        # The export starts at the first used column.
        check("Gnumeric E1:E2", rows, [["TRUE"], ["east"]])
    finally:
        shutil.rmtree(work)


def main(path):
    check_xlrd(path)
    check_gnumeric(path)
    for failure in failures:
        print("FAIL " + failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(sys.argv[1])
