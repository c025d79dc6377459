#!/usr/bin/env python3
"""Prints the Workbook API's coverage table: every function the module definition
file exports, whether zentab.dll really exports it, and which test sources call it
(the C hosts, which reach it through the DLL, and the API's own tests). Fails when a
function is not exported by the DLL or no test calls it.

Usage: api_coverage.py zentab.def zentab.dll objdump test-source [test-source ...]
"""
import re
import subprocess
import sys


def exported_by_def(path):
    names = []
    with open(path) as f:
        in_exports = False
        for line in f:
            line = line.split(";")[0].strip()
            if not line:
                continue
            if line.upper().startswith("EXPORTS"):
                in_exports = True
                continue
            if in_exports and re.match(r"^[A-Za-z_]\w*", line):
                names.append(re.match(r"^[A-Za-z_]\w*", line).group(0))
    return names


def exported_by_dll(objdump, dll):
    out = subprocess.run([objdump, "-p", dll], check=True, capture_output=True, text=True).stdout
    # The export name table: lines of "[ordinal] name".
    return set(re.findall(r"^\s*\[\s*\d+\]\s+(\w+)\s*$", out, re.M))


def called_by(hosts):
    calls = {}
    for host in hosts:
        with open(host) as f:
            text = f.read()
        # A call, or a function named in a table of calls the host walks.
        for name in set(re.findall(r"\b(SS\w+)\b", text)):
            calls.setdefault(name, []).append(host.rsplit("/", 1)[-1])
    return calls


def main():
    definition, dll, objdump, *hosts = sys.argv[1:]
    # The Workbook API's functions; the DLL's other exports (COM's entry points)
    # are the control's.
    names = [n for n in exported_by_def(definition) if n.startswith("SS")]
    in_dll = exported_by_dll(objdump, dll)
    calls = called_by(hosts)
    gaps = 0
    width = max(len(n) for n in names)
    print(f"{'function':<{width}}  exported  called by")
    for name in sorted(names):
        exported = name in in_dll
        callers = ", ".join(sorted(calls.get(name, []))) or "-"
        if not exported or callers == "-":
            gaps += 1
        print(f"{name:<{width}}  {'yes' if exported else 'NO ':<8}  {callers}")
    called = sum(1 for n in names if n in calls)
    by_host = sum(1 for n in names if any(c.endswith(".c") for c in calls.get(n, [])))
    print(f"{len(names)} functions exported, {sum(1 for n in names if n in in_dll)} found in the DLL, "
          f"{called} called by a test ({by_host} of them by a C host through the DLL); {gaps} gaps")
    return 1 if gaps else 0


if __name__ == "__main__":
    sys.exit(main())
