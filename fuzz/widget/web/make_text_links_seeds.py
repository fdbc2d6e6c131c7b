#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_text_links: a detection-mask byte, the URL
scheme mask (16-bit little-endian) and a UTF-16LE text, for plain URLs of
each scheme, mail addresses, a URL holding a mail address, upper-case and
cut prefixes, and text with CJK characters and controls.

    fuzz/widget/web/make_text_links_seeds.py
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "corpus",
                   "fuzz_text_links")

SEEDS = {
    "http": (1, 3, "see http://example.com/a?b=c#d and more"),
    "https_only_http": (1, 1, "https://example.com"),
    "schemes": (1, 0x1FF, "qdms:a qdgm:b qdvp:c qdim:d qdmp:e qdtc:f qdpr:g"),
    "mail": (2, 3, "write to a.b@c-d.e. or x@y, or @ alone"),
    "url_with_mail": (3, 3, "http://user@host.example/path"),
    "upper": (3, 3, "HTTP://EXAMPLE.COM Http://x"),
    "cut": (1, 3, "http:/ https:/ http"),
    "cjk": (3, 3, "\u6f22\u5b57http://\u3042.jp\u3002 a@\u3044 \u0001http://z\u007f"),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (detect, schemes, text) in SEEDS.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(struct.pack("<BH", detect, schemes) + text.encode("utf-16-le"))


if __name__ == "__main__":
    main()
