"""Times xlrd reading an Excel 5/95 file, for bench_read_excel5.exe (through read_peers.sh):
prints "time" with the seconds of each run, "cells" with the numbers it read, and
"memory" with the most resident bytes the process took (its baseline subtracted).
Usage: read_xlrd.py FILE RUNS
"""
import resource
import sys
import time

import xlrd


def main(path, runs):
    baseline = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
    times = []
    cells = 0
    for _ in range(runs):
        start = time.perf_counter()
        book = xlrd.open_workbook(path)
        times.append(time.perf_counter() - start)
        sheet = book.sheet_by_index(0)
        cells = sheet.nrows * sheet.ncols
        del book, sheet
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
    print("time " + " ".join("%.6f" % t for t in times))
    print("cells %d" % cells)
    print("memory %d" % (peak - baseline))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
