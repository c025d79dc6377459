"""Gnumeric's side of bench/recalc: times pairs of ssconvert runs on the sheet that
bench_recalc.exe wrote, one converting sheet.xls to CSV as it is and one with --recalc.

A .gnumeric file holds no computed values, so ssconvert evaluates every formula of it with or
without --recalc; the sheet is therefore converted once to Excel 95, which stores the values,
and only --recalc evaluates the formulas of sheet.xls. The difference of a pair is Gnumeric's
recalculation; the caller takes the median of the differences and decides how many pairs it
needs. Both runs write only the book's "Totals" sheet, the one row that refers to the last row
of the big sheet: writing the whole sheet would cost both runs alike, add its own noise and
leave the difference as it is. Each time is the process's CPU time (user and system, from
wait4): the recalculation is single-threaded, and CPU time leaves out the waits for a core on a
busy machine. The two runs of a pair alternate in order, so that a drift over time falls on
both alike. Every few pairs the runs are bound to the core that was idlest a moment before: a
run that the scheduler moves between cores refills its caches each time, took a fifth to a
third longer, and varied more from run to run.

usage: python3 recalc_gnumeric.py DIR PAIRS
Prints one line "pair PLAIN RECALC" (seconds) for each pair, then "row" and the values of the
last --recalc run's Totals row.
"""
import csv
import os
import subprocess
import sys
import time

PAIRS_ON_ONE_CORE = 4  # even, so that both orders of a pair run on each core


def idle_times():
    """Each core's idle and waiting time so far, in clock ticks, from /proc/stat."""
    times = {}
    with open("/proc/stat") as stat:
        for line in stat:
            words = line.split()
            if words[0].startswith("cpu") and words[0] != "cpu":
                times[int(words[0][3:])] = int(words[4]) + int(words[5])
    return times


def idlest_core():
    """The core that was idle the longest over the last fifth of a second, among this
    process's allowed ones."""
    allowed = os.sched_getaffinity(0)
    before = idle_times()
    time.sleep(0.2)
    after = idle_times()
    return max(allowed, key=lambda core: after.get(core, 0) - before.get(core, 0))


def cpu_seconds(arguments, core):
    """Runs ssconvert with `arguments` on `core` and answers its CPU time; raises when it
    fails."""
    with open("ssconvert.err", "w+") as errors:
        process = subprocess.Popen(["ssconvert", *arguments], stdout=subprocess.DEVNULL,
                                   stderr=errors,
                                   preexec_fn=lambda: os.sched_setaffinity(0, {core}))
        _, status, usage = os.wait4(process.pid, 0)
        if status != 0:
            errors.seek(0)
            raise RuntimeError("ssconvert %s failed with status %d:\n%s"
                               % (" ".join(arguments), status, errors.read()))
    return usage.ru_utime + usage.ru_stime


def main():
    folder, pairs = sys.argv[1], int(sys.argv[2])
    os.chdir(folder)
    plain = ["-O", "sheet=Totals", "sheet.xls", "out.csv"]
    recalc = ["--recalc", "-O", "sheet=Totals", "sheet.xls", "recalc.csv"]
    core = idlest_core()
    if not os.path.exists("sheet.xls"):
        cpu_seconds(["-T", "Gnumeric_Excel:excel_biff7", "sheet.gnumeric", "sheet.xls"], core)
        cpu_seconds(plain, core)  # a first run reads the files into the cache
    for pair in range(pairs):
        if pair % PAIRS_ON_ONE_CORE == 0:
            core = idlest_core()
        if pair % 2 == 0:
            plain_time, recalc_time = cpu_seconds(plain, core), cpu_seconds(recalc, core)
        else:
            recalc_time, plain_time = cpu_seconds(recalc, core), cpu_seconds(plain, core)
        print("pair %.6f %.6f" % (plain_time, recalc_time))
    with open("recalc.csv", newline="") as text:
        print("row " + " ".join(next(csv.reader(text), [])))


if __name__ == "__main__":
    main()
