#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_text_layout: flag bytes, the eight floats,
style ops and UTF-16 text, in the target's order."""
import os
import struct
import sys

ADJUST_X, ADJUST_Y, CONDENSE_X, CONDENSE_Y, WRAP, KINSOKU, ELLIPSIS, PER_CHAR = (
    1 << b for b in range(8))
NO_RENDER, EMOJI = 1, 2
CACHED = 0x80  # in the line-limit byte: measure through the metrics cache


def seed(flags, more, lines, box, pos, visible, pitch, space, ops, text):
    out = struct.pack("<BBB", flags, more, lines)
    out += struct.pack("<8f", *box, *pos, *visible, pitch, space)
    out += struct.pack("<B", len(ops))
    for kind, p, n, value in ops:
        out += struct.pack("<BHHf", kind, p, n, value)
    return out + text.encode("utf-16-le", "surrogatepass")


NAN = float("nan")
SEEDS = {
    "plain": seed(KINSOKU, 0, 0, (200, 100), (0, 0), (0, 0), 0, 0, [], "Hello, world"),
    "wrap_kinsoku": seed(WRAP | KINSOKU, 0, 0, (100, 200), (0, 0), (0, 0), 0, 2, [],
                         "\u3042\u3044\u3046\u3048\u304a\u304b\u304d\u304f\u3051\u3053\u3002"
                         " word (bracket) end."),
    "ellipsis_lines": seed(WRAP | ELLIPSIS, 0, 2, (80, 60), (0, 0), (0, 0), 0, 0, [],
                           "one two three four five six seven\nsecond\nthird"),
    "emoji_runs": seed(PER_CHAR, EMOJI | (1 << 2), 0, (100, 100), (0, 0), (50, 20), 30, 0,
                       [(0, 1, 2, 40.0), (1, 0, 0, 1.0)], "a\uf000b\uf8ffc\uf123"),
    "styles_mask": seed(WRAP | CONDENSE_X | CONDENSE_Y, 2 << 6, 0, (60, 40), (10, -20),
                        (30, 10), 0, 0, [(4, 0, 5, 0.0), (0, 2, 3, 12.0), (2, 0, 0, 30.0)],
                        "masked secret\ttab\x01ctl"),
    "nan_box": seed(ADJUST_X | ADJUST_Y | WRAP | ELLIPSIS, NO_RENDER, 1, (NAN, -5),
                    (NAN, float("inf")), (-1, NAN), NAN, -30, [], "W j_W\n\n\ud800x"),
    "wide_glyphs": seed(WRAP, 0, 0, (300, 300), (0, 0), (0, 0), 0, 0, [],
                        "aWWb jjj WWWWW"),
    "cached_styles": seed(WRAP | KINSOKU, 0, CACHED | 3, (90, 200), (0, 0), (0, 0), 0, 0,
                          [(0, 3, 4, 28.0), (1, 0, 6, 0.0)], "cached metrics, cached (again)."),
}

folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "corpus", "fuzz_text_layout")
os.makedirs(folder, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
