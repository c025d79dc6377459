"""Gnumeric's side of bench/recalc: times pairs of ssconvert runs on the sheet that
bench_recalc.exe wrote, one converting sheet.xls to CSV as it is and one with --recalc.

A .gnumeric file holds no computed values, so ssconvert evaluates every formula of it with or
without --recalc; the sheet is therefore converted once to Excel 95, which stores the values,
and only --recalc evaluates the formulas of sheet.xls. The difference of a pair is Gnumeric's
recalculation; the caller takes the median of the differences and decides how many pairs it
needs. Each time is the process's CPU time (user and system, from wait4): the recalculation is
single-threaded, and CPU time leaves out the waits for a core on a busy machine. The two runs
of a pair alternate in order, so that a drift over time falls on both alike.

usage: python3 recalc_gnumeric.py DIR ROWS PAIRS
Prints one line "pair PLAIN RECALC" (seconds) for each pair, then "row" and the values of the
ROWS-th line of the last --recalc run's CSV from its second field on.
"""
import csv
import os
import subprocess
import sys


def cpu_seconds(arguments):
    """Runs ssconvert with `arguments` and answers its CPU time; raises when it fails."""
    process = subprocess.Popen(["ssconvert", *arguments], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        raise RuntimeError("ssconvert %s failed with status %d" % (" ".join(arguments), status))
    return usage.ru_utime + usage.ru_stime


def main():
    folder, rows, pairs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    os.chdir(folder)
    if not os.path.exists("sheet.xls"):
        cpu_seconds(["-T", "Gnumeric_Excel:excel_biff7", "sheet.gnumeric", "sheet.xls"])
        cpu_seconds(["sheet.xls", "out.csv"])  # a first run reads the files into the cache
    plain = ["sheet.xls", "out.csv"]
    recalc = ["--recalc", "sheet.xls", "recalc.csv"]
    for pair in range(pairs):
        if pair % 2 == 0:
            plain_time, recalc_time = cpu_seconds(plain), cpu_seconds(recalc)
        else:
            recalc_time, plain_time = cpu_seconds(recalc), cpu_seconds(plain)
        print("pair %.6f %.6f" % (plain_time, recalc_time))
    with open("recalc.csv", newline="") as text:
        for number, line in enumerate(csv.reader(text), start=1):
            if number == rows:
                print("row " + " ".join(line[1:]))
                break


if __name__ == "__main__":
    main()
