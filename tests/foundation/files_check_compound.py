#!/usr/bin/python3
"""Reads back, with Debian's olefile, the compound file that the foundation test
program wrote through the stream file class: another implementation of the format
must find the same streams and bytes."""
import sys

import olefile

EXPECTED_NOTE = b"written through the stream file"


def pattern(n):
    return bytes(((i * 7 + i // 256) & 0xFF) for i in range(n))


def main(path):
    if not olefile.isOleFile(path):
        sys.exit(f"{path}: not a compound file")
    with olefile.OleFileIO(path) as ole:
        streams = sorted("/".join(entry) for entry in ole.listdir())
        if streams != ["Book", "Note"]:
            sys.exit(f"{path}: streams {streams}, expected Book and Note")
        book = ole.openstream("Book").read()
        if book != pattern(5000):
            sys.exit(f"{path}: Book stream differs ({len(book)} bytes)")
        note = ole.openstream("Note").read()
        if note != EXPECTED_NOTE:
            sys.exit(f"{path}: Note stream is {note!r}")
    print(f"{path}: Book and Note read back")


if __name__ == "__main__":
    main(sys.argv[1])
