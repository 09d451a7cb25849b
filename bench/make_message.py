#!/usr/bin/env python3
"""Writes a mail message carrying one file as a base64 attachment (76-column lines, LF), with the
headers Python's email package gives such a part, streaming so that any size fits in memory.

Usage: make_message.py DATA MESSAGE"""
import base64
import sys

data_path, message_path = sys.argv[1], sys.argv[2]
boundary = b"===============0123456789012345678=="
with open(data_path, "rb") as data, open(message_path, "wb") as out:
    out.write(b"From: Ann <ann@example.org>\nTo: Bob <bob@example.org>\nSubject: big\nMIME-Version: 1.0\n"
              b"Content-Type: multipart/mixed; boundary=\"" + boundary + b"\"\n\n--" + boundary +
              b"\nContent-Type: text/plain; charset=\"utf-8\"\nContent-Transfer-Encoding: 7bit\n\nHere it is.\n\n--" +
              boundary + b"\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n"
              b"Content-Disposition: attachment; filename=\"data.bin\"\n\n")
    while True:
        chunk = data.read(57 * 16384)
        if not chunk:
            break
        out.write(base64.encodebytes(chunk))
    out.write(b"\n--" + boundary + b"--\n")
