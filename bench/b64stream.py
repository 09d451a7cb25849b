#!/usr/bin/env python3
"""Streams a file through python's binascii in our MIME layout: 45 bytes, that is 60 characters
and CR LF, a line. A contender in the side-by-side benchmark, written as a user of the standard
library would: chunked reads, one join and one write per chunk.

    b64stream.py encode INPUT OUTPUT
    b64stream.py decode INPUT OUTPUT
"""
import binascii
import sys

LINE = 45
ENCODE_CHUNK = LINE * 4096
DECODE_CHUNK = 62 * 4096


def encode(src, dst):
    while chunk := src.read(ENCODE_CHUNK):
        dst.write(b"".join(binascii.b2a_base64(chunk[i:i + LINE], newline=False) + b"\r\n"
                           for i in range(0, len(chunk), LINE)))


def decode(src, dst):
    # Whole lines per chunk, so no group is split; a2b_base64 passes over CR and LF.
    while chunk := src.read(DECODE_CHUNK):
        dst.write(binascii.a2b_base64(chunk + src.readline()))


def main(argv):
    if len(argv) != 4 or argv[1] not in ("encode", "decode"):
        sys.stderr.write(__doc__)
        return 2
    with open(argv[2], "rb") as src, open(argv[3], "wb") as dst:
        (encode if argv[1] == "encode" else decode)(src, dst)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
