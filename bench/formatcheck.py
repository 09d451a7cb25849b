#!/usr/bin/env python3
"""Checks that TEXT is exactly our UU or MIME encoding of INPUT, built independently here with
python's binascii: 45 input bytes a line, CR LF line ends; UU with the count character, a last
group cut short (two characters for one byte, three for two) and the closing line of a grave
accent; MIME padded with "=" and nothing after the last line. Equal bytes mean the text also
decodes back to INPUT.

    formatcheck.py --uu|--mime INPUT TEXT      exit 0 when equal, 1 with the first difference
"""
import binascii
import sys

LINE = 45
CHUNK_LINES = 4096
UU_TAIL = {0: 0, 1: 2, 2: 3}


def uu_line(data):
    used = 1 + 4 * (len(data) // 3) + UU_TAIL[len(data) % 3]
    return binascii.b2a_uu(data, backtick=True)[:used] + b"\r\n"


def mime_line(data):
    return binascii.b2a_base64(data, newline=False) + b"\r\n"


def expected_chunks(src, make_line, closing):
    while chunk := src.read(LINE * CHUNK_LINES):
        yield b"".join(make_line(chunk[i:i + LINE]) for i in range(0, len(chunk), LINE))
    yield closing


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def check(input_path, text_path, uu):
    make_line, closing = (uu_line, b"`\r\n") if uu else (mime_line, b"")
    offset = 0
    with open(input_path, "rb") as src, open(text_path, "rb") as text:
        for want in expected_chunks(src, make_line, closing):
            got = text.read(len(want))
            if got != want:
                at = offset + first_difference(got, want)
                return f"{text_path}: differs from the expected text at byte {at}"
            offset += len(want)
        if text.read(1):
            return f"{text_path}: has bytes after the expected end at byte {offset}"
    return None


def main(argv):
    if len(argv) != 4 or argv[1] not in ("--uu", "--mime"):
        sys.stderr.write(__doc__)
        return 2
    problem = check(argv[2], argv[3], argv[1] == "--uu")
    if problem:
        sys.stderr.write(problem + "\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
