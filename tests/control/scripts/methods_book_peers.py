#!/usr/bin/python3
"""Reads the Excel 5 workbook that book_methods.vbs wrote from a memory workbook with
the peers that read such files, xlrd and Gnumeric's ssconvert, and requires the values
the workbook computed.
Usage: methods_book_peers.py BOOK.xls
"""
import csv
import os
import subprocess
import sys
import tempfile

import xlrd

EXPECTED = [2.0, 3.5, 7.0, 12.5, "large"]

path = sys.argv[1]
failures = []

sheet = xlrd.open_workbook(path).sheet_by_index(0)
got = [sheet.cell_value(row, 0) for row in range(len(EXPECTED))]
if got != EXPECTED:
    failures.append("xlrd read %r, expected %r" % (got, EXPECTED))

with tempfile.TemporaryDirectory() as folder:
    out = os.path.join(folder, "book.csv")
    subprocess.run(["ssconvert", "--recalc", path, out], check=True, capture_output=True)
    with open(out, newline="") as text:
        rows = [row[0] for row in csv.reader(text) if row]
    want = ["2", "3.5", "7", "12.5", "large"]
    if rows[: len(want)] != want:
        failures.append("ssconvert read %r, expected %r" % (rows, want))

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
