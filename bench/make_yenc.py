#!/usr/bin/env python3
"""Writes a file as one yEnc post (news headers, =ybegin line=128, =yend with crc32), CR LF,
escaping what every writer escapes (NUL, LF, CR, '='): the input of bench/yenc.sh.

    make_yenc.py DATA POST
"""
import re
import sys
import zlib

PLUS42 = bytes((b + 42) & 0xFF for b in range(256))
LINE = 128


def encode(data: bytes) -> bytes:
    text = re.sub(rb"[\x00\n\r=]", lambda m: b"=" + bytes([(m[0][0] + 64) & 0xFF]), data.translate(PLUS42))
    lines = []
    start = 0
    while start < len(text):
        end = min(start + LINE, len(text))
        if text[end - 1] == 0x3D:  # an escape is not split from its character
            end += 1
        lines.append(text[start:end])
        start = end
    return b"\r\n".join(lines) + b"\r\n" if lines else b""


def main() -> None:
    data_path, post_path = sys.argv[1], sys.argv[2]
    with open(data_path, "rb") as f:
        data = f.read()
    name = data_path.rsplit("/", 1)[-1]
    with open(post_path, "wb") as out:
        out.write(b"From: poster@example.org\r\nNewsgroups: alt.binaries.test\r\n")
        out.write(b"Subject: " + name.encode() + b" (1/1)\r\n\r\n")
        out.write(b"=ybegin line=%d size=%d name=%s\r\n" % (LINE, len(data), name.encode()))
        out.write(encode(data))
        out.write(b"=yend size=%d crc32=%08x\r\n" % (len(data), zlib.crc32(data)))


if __name__ == "__main__":
    main()
