#!/usr/bin/env python3
"""Splits a file for the joining benchmark: PARTS news posts of its uuencoding (Subject
"data.bin (N/PARTS)", the begin line in the first, end in the last) and PARTS message/partial
fragments of a mail message carrying it as a base64 attachment.

Usage: make_posts.py DATA OUTDIR PARTS
"""
import binascii
import os
import sys

data_path, out, parts = sys.argv[1], sys.argv[2], int(sys.argv[3])
os.makedirs(out, exist_ok=True)
with open(data_path, "rb") as f:
    data = f.read()


def split(lines):
    per = -(-len(lines) // parts)
    return [lines[i * per:(i + 1) * per] for i in range(parts)]


uu = [b"begin 644 data.bin\n"]
uu += [binascii.b2a_uu(data[i:i + 45], backtick=True) for i in range(0, len(data), 45)]
uu += [b"`\n", b"end\n"]
for n, chunk in enumerate(split(uu), 1):
    with open(os.path.join(out, f"post-{n}.eml"), "wb") as f:
        f.write(f"From: poster@example.org\nSubject: data.bin ({n}/{parts})\n\n".encode())
        f.writelines(chunk)

message = [b"From: a@example.org\nSubject: data\nMIME-Version: 1.0\n",
           b"Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\n",
           b"Content-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n",
           b"Content-Disposition: attachment; filename=\"data.bin\"\n\n"]
message += [binascii.b2a_base64(data[i:i + 57]) for i in range(0, len(data), 57)]
message += [b"--b--\n"]
for n, chunk in enumerate(split(message), 1):
    total = f"; total={parts}" if n == parts else ""
    with open(os.path.join(out, f"partial-{n}.eml"), "wb") as f:
        f.write(f"From: a@example.org\nSubject: data ({n}/{parts})\nMIME-Version: 1.0\n"
                f"Content-Type: message/partial; id=\"bench@example.org\"; number={n}{total}\n\n".encode())
        f.writelines(chunk)
