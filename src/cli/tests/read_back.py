#!/usr/bin/env python3
"""Reads texts that tarvimo-cli wrote the way Python's own modules read such texts (binascii, and
the email package's payload decoding) and says each one that does not give the encoded bytes.

Usage: read_back.py DATAFILE uu|base64:TEXTFILE...
Prints one line "READER TEXTFILE: what it gave" per text a reader got wrong; nothing when all agree.
"""
import binascii
import email
import email.policy
import sys


def body_lines(text):
    """The text's lines without the wrapper lines, if it has them."""
    lines = text.splitlines()
    if lines and lines[0].startswith(b"begin"):
        lines = lines[1:-1]
    return lines


def with_binascii(text, method):
    lines = body_lines(text)
    if method == "uu":
        return b"".join(binascii.a2b_uu(line) for line in lines)
    return binascii.a2b_base64(b"".join(lines))


def with_email(text, method):
    # A message around the text, as a mailer would send it; the package decodes its payload. Its
    # x-uuencode decoder wants the begin line, its base64 decoder the bare lines.
    if method == "base64":
        text = b"\n".join(body_lines(text)) + b"\n"
    cte = b"x-uuencode" if method == "uu" else b"base64"
    raw = (b"MIME-Version: 1.0\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: " + cte +
           b"\n\n" + text)
    return email.message_from_bytes(raw, policy=email.policy.default).get_payload(decode=True)


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    for arg in sys.argv[2:]:
        method, path = arg.split(":", 1)
        with open(path, "rb") as f:
            text = f.read()
        for name, reader in (("binascii", with_binascii), ("email", with_email)):
            try:
                got = reader(text, method)
            except Exception as e:  # a reader that refuses the text is a finding too
                print(f"{name} {path}: {type(e).__name__}: {e}")
                continue
            if got != data:
                print(f"{name} {path}: {len(got)} bytes that differ from the {len(data)} encoded")


if __name__ == "__main__":
    main()
