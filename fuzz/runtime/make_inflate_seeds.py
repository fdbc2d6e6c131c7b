#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_inflate: a few small zlib streams, each
behind the two little-endian bytes of the output capacity the fuzzer uses."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "corpus", "fuzz_inflate")

TEXT = b"the update package writes each segment and verifies it; " * 3


def deflate(data, level, strategy=zlib.Z_DEFAULT_STRATEGY):
    c = zlib.compressobj(level, zlib.DEFLATED, 15, 8, strategy)
    return c.compress(data) + c.flush()


SEEDS = {
    "stored": (TEXT[:60], deflate(TEXT[:60], 0)),
    "fixed": (TEXT, deflate(TEXT, 6, zlib.Z_FIXED)),
    "dynamic": (TEXT, deflate(TEXT, 9)),
    "runs": (b"a" * 300 + b"ab" * 50, deflate(b"a" * 300 + b"ab" * 50, 6, zlib.Z_RLE)),
    "empty": (b"", deflate(b"", 6)),
}

os.makedirs(OUT, exist_ok=True)
for name, (data, stream) in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(struct.pack("<H", len(data)) + stream)
