#!/usr/bin/env python3
"""Lists the streams of the compound file a control saved itself into (IPersistStorage)
and walks the records of its state stream, independently of the control's own reader.

Usage: storage_streams.py FILE. Exits nonzero, saying why, when the file is not a
compound file, has no "Contents" stream, or that stream's records do not parse: each a
16-bit tag and its payload, the workbook record holding exactly its count word and the
bytes that word counts, the state ending with tag 6.
"""
import struct
import sys

import olefile

FIXED = {1: 8, 6: 0, 8: 2, 10: 8}
TEXTS = {2, 3, 5, 7}


def walk(data):
    tags, at = [], 0
    while at + 2 <= len(data):
        (tag,) = struct.unpack_from("<H", data, at)
        at += 2
        tags.append(tag)
        if tag in FIXED:
            at += FIXED[tag]
        elif tag in TEXTS:
            (count,) = struct.unpack_from("<H", data, at)
            at += 2 + 2 * count
        elif tag == 4:
            (size,) = struct.unpack_from("<I", data, at)
            (counted,) = struct.unpack_from("<I", data, at + 4)
            if size != counted + 4:
                sys.exit(f"workbook record of {size} bytes holds a count of {counted}")
            at += 4 + size
        elif tag == 9:
            # A picture's own stream: "lt\0\0", its byte count, the bytes.
            magic, size = struct.unpack_from("<II", data, at)
            if magic != 0x746C:
                sys.exit(f"the mouse icon record starts with {magic:#x}")
            at += 8 + size
        else:
            sys.exit(f"unknown tag {tag} at {at - 2}")
        if tag == 6:
            break
    if at > len(data):
        sys.exit("a record runs past the stream's end")
    return tags


def main():
    path = sys.argv[1]
    if not olefile.isOleFile(path):
        sys.exit(f"{path} is not a compound file")
    with olefile.OleFileIO(path) as ole:
        streams = ["/".join(entry) for entry in ole.listdir()]
        print("streams:", streams)
        if "Contents" not in streams:
            sys.exit("no Contents stream")
        tags = walk(ole.openstream("Contents").read())
    print("tags:", tags)
    if tags[:2] != [1, 10] or 4 not in tags or tags[-1] != 6:
        sys.exit(f"unexpected record order {tags}")
    print("storage streams: OK")


main()
