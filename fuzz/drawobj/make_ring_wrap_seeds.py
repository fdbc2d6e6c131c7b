#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_ring_wrap: source and frame rectangles,
sizes, a pixel matrix, a page size and a mode byte, in the target's order."""
import os
import struct
import sys


def seed(src, sw, sh, frame, w, h, matrix, pw, ph, mode):
    out = struct.pack("<4f", *src) + struct.pack("<HH", sw, sh)
    out += struct.pack("<4f", *frame) + struct.pack("<HH", w, h)
    out += struct.pack("<6f", *matrix) + struct.pack("<HHB", pw, ph, mode)
    return out


IDENTITY = (1, 0, 0, 1, 0, 0)
SEEDS = {
    "one_rect": seed((0, 0, 64, 32), 64, 32, (0, 0, 64, 32), 64, 32, IDENTITY, 64, 32, 0),
    "split_x": seed((48, 0, 80, 16), 32, 16, (0, 0, 128, 32), 64, 32, IDENTITY, 64, 32, 0),
    "four_rects": seed((56, 24, 72, 40), 16, 16, (0, 0, 128, 64), 64, 32, IDENTITY, 64, 32, 0),
    "scaled_alpha": seed((0, 0, 32, 16), 0, 0, (0, 0, 32, 16), 64, 32, (2, 0, 0, 2, 0, 0),
                         64, 32, 6),
    "negative_clear": seed((-20, -10, 20, 10), 0, 0, (-20, -10, 20, 10), 64, 32, IDENTITY,
                           64, 32, 11),
}

folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "corpus", "fuzz_ring_wrap")
os.makedirs(folder, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
