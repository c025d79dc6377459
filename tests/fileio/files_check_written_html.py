#!/usr/bin/python3
"""Checks an HTML page that the range export wrote (the fileio program's
WritesThePageThatGnumericReads) by reading its table back with Gnumeric's ssconvert:
the grid of cells as Gnumeric sees it, as CSV.
Usage: files_check_written_html.py PAGE.htm
"""
import csv
import os
import shutil
import subprocess
import sys
import tempfile

EXPECTED = [
    ["name", "amount"],
    ["alpha", "1.5"],
    ["beta", "-20"],
    ["", "TRUE"],
]


def main(page):
    work = tempfile.mkdtemp(prefix="zt_html_")
    try:
        # Gnumeric knows an HTML file by its name's ending.
        source = os.path.join(work, "page.html")
        shutil.copyfile(page, source)
        out = os.path.join(work, "page.csv")
        subprocess.run(["ssconvert", source, out], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)
        with open(out, newline="", encoding="utf-8") as f:
            rows = [row for row in csv.reader(f)]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    # Gnumeric leaves out the empty cells at the end of a row.
    width = max(len(r) for r in EXPECTED)
    rows = [r + [""] * (width - len(r)) for r in rows]
    if rows != EXPECTED:
        print("Gnumeric read %r, expected %r" % (rows, EXPECTED))
        return 1
    print("Gnumeric read the grid back")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
