#!/usr/bin/env python3
"""Writes the seed corpus of the archive fuzz target: small archives of our
own making with level-2 headers, stored and literal-only -lh5- data, a
folder, a Unix mode and a link. Rewrites fuzz/corpus/setup_archive."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def crc16(data):
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def lh5_literals(data):
    """One block per 16384 bytes: a single-symbol length table standing for
    length 8, 256 literal lengths, a single-symbol offset table, then the
    bytes themselves as 8-bit codes."""
    bits = []

    def put(value, n):
        bits.extend((value >> i) & 1 for i in range(n - 1, -1, -1))

    for start in range(0, len(data), 16384):
        chunk = data[start:start + 16384]
        put(len(chunk), 16)
        put(0, 5); put(10, 5); put(256, 9); put(0, 4); put(0, 4)
        for b in chunk:
            put(b, 8)
    while len(bits) % 8:
        bits.append(0)
    return bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))


def entry(path, data=b"", method=b"-lh0-", mode=None, link=None):
    folder = path.endswith("/")
    directory, _, name = path.rpartition("/") if not folder else (path[:-1], "", "")
    if link:
        name += "|" + link
    body = b"" if folder or link else (lh5_literals(data) if method == b"-lh5-" else data)
    if folder or link:
        method = b"-lhd-"
    exts = [b"\x01" + name.encode()]
    if directory:
        exts.append(b"\x02" + directory.encode().replace(b"/", b"\xff") + b"\xff")
    if mode is not None:
        kind = 0o040000 if folder else 0o120000 if link else 0o100000
        exts.append(b"\x50" + struct.pack("<H", kind | mode))
    length = 0 if folder or link else len(data)
    header = method + struct.pack("<IIIBBHB", len(body), length, 1000000000, 0x20, 2,
                                  0 if folder or link else crc16(data), ord("U"))
    for ext in exts:
        header += struct.pack("<H", len(ext) + 2) + ext
    header += struct.pack("<H", 0)
    return struct.pack("<H", len(header) + 2) + header + body


def main():
    out = os.path.join(HERE, "corpus", "setup_archive")
    os.makedirs(out, exist_ok=True)
    seeds = {
        "stored": entry("StoryRun.ini", b"[StoryRun]\r\nGameTitle=x\r\n"),
        "lh5": entry("Map/Map0001.lmu", bytes(range(256)) * 3, b"-lh5-"),
        "game": entry("Map/") + entry("Map/Map0001.lmu", b"map" * 50, b"-lh5-", 0o644)
        + entry("Music/Theme.mid", b"MThd", mode=0o4777),
        "link": entry("a.txt", b"a") + entry("b", link="../outside", mode=0o777),
        "empty_file": entry("empty"),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name + ".lzh"), "wb") as f:
            f.write(data + b"\0")


if __name__ == "__main__":
    main()
