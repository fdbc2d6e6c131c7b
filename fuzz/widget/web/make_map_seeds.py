#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_map_messages (page messages: zoom and
centre events, answers with serials and statuses, country answers, long and
cut fields) and fuzz_map_commands (two count bytes, then zero-ended texts:
popup, image, points, levels, URL, language, colour).

    fuzz/widget/web/make_map_seeds.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "..", "corpus")


def fields(*values):
    return "".join(str(v) + "##" for v in values)


MESSAGES = {
    "zoom_event": fields(0, 16, 0, 0, 0, 0, 0, 7),
    "zoom_unterminated": fields(0, 16, 0, 0, 0, 0, 0) + "7",
    "zoom_answer": fields(270, 16, 0, 0, 0, 0, 0, 12),
    "centre": fields(0, 15, 0, 0, 0, 0, 0, 9, "35.681", "139.767"),
    "position": fields(0, 4, 0, 0, 10, 20, 3, 0, "-33.9", "151.2"),
    "failed_answer": fields(269, 0, 5, *([0] * 13), 4),
    "country": fields(1564, 0, 0, *([0] * 11), "us", 0, 4),
    "long_field": fields(0, 16, "9" * 2000),
    "out_of_range": fields(99999999999, -99999999999, 0, 0, 0, 0, 0, 4294967296),
    "empty_fields": "##" * 20,
}

COMMANDS = {
    "plain": bytes([2, 2]) + b"\0".join([b"popup", b"pin.png", b"abc", b"BB", b"http://x/", b"en", b"#ff0000"]),
    "quotes": bytes([1, 1]) + b"\0".join([b"it's", b'say "hi"', b"a\\b", b"&quot;", b"');x('", b"%27", b"#'\""]),
    "controls": bytes([0, 3]) + b"\0".join([b"\n\r\t", b"\xe2\x80\xa8", b"\x7f", b"", b"", b"", b""]),
    "long_url": bytes([0, 0]) + b"\0\0\0\0" + b"'" * 60000,
}


def write(target, seeds):
    out = os.path.join(CORPUS, target)
    os.makedirs(out, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data.encode() if isinstance(data, str) else data)


def main():
    write("fuzz_map_messages", MESSAGES)
    write("fuzz_map_commands", COMMANDS)


if __name__ == "__main__":
    main()
