#!/usr/bin/env python3
"""Writes the news fixtures: a file uuencoded and split over three posts in each Subject form,
the same posts in one mailbox out of order, a file in xxencode, one in BinHex 4.0, and a message
with an attachment split by message/partial (the message made by Python's email package).
Beside each, NAME.expected holds the bytes the file should decode to.

The xxencode and BinHex writers here are the tests' own; the interop tests check them against
uudeview before trusting them.

Usage: make_news.py OUTDIR
"""
import binascii
import email.policy
import os
import random
import sys
from email.message import EmailMessage, Message

OUT = sys.argv[1]
RNG = random.Random(27)
os.makedirs(OUT, exist_ok=True)


def data(n):
    return bytes(RNG.getrandbits(8) for _ in range(n))


def write(name, payload):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(payload)


def uu_lines(payload):
    lines = [binascii.b2a_uu(payload[i:i + 45], backtick=True).rstrip(b"\n")
             for i in range(0, len(payload), 45)]
    return lines + [b"`"]


def post(subject, body_lines, number):
    head = (f"From: poster@example.org\nNewsgroups: alt.binaries.test\nSubject: {subject}\n"
            f"Message-ID: <part{number}.{RNG.getrandbits(32)}@example.org>\n\n").encode()
    return head + b"\n".join(body_lines) + b"\n"


def split_posts(name, payload, form, parts=3):
    lines = [f"begin 644 {name}".encode()] + uu_lines(payload) + [b"end"]
    per = -(-len(lines) // parts)
    chunks = [lines[i * per:(i + 1) * per] for i in range(parts)]
    return [post(form.format(name=name, n=n + 1, t=parts),
                 ([b"Here is part %d." % (n + 1), b""] if n else []) + chunk, n + 1)
            for n, chunk in enumerate(chunks)]


def mbox(messages):
    return b"".join(b"From poster@example.org Thu Dec 17 12:00:00 2026\n" + m + b"\n" for m in messages)


FORMS = {"paren": "{name} ({n}/{t})", "bracket": "[{n}/{t}] - {name}",
         "of": "{name} {n} of {t}", "part": "{name} - part {n} of {t}"}
holiday = data(20000)
write("holiday.expected", holiday)
for form, subject in FORMS.items():
    for n, p in enumerate(split_posts("holiday.bin", holiday, subject), 1):
        write(f"split-{form}-{n}.eml", p)
posts = split_posts("holiday.bin", holiday, FORMS["paren"])
write("split.mbox", mbox([posts[2], posts[0], posts[1]]))

# xxencode
XX = b"+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"


def xx_line(chunk):
    out = bytearray([XX[len(chunk)]])
    padded = chunk + bytes(-len(chunk) % 3)
    for i in range(0, len(padded), 3):
        v = int.from_bytes(padded[i:i + 3], "big")
        out += bytes(XX[(v >> s) & 63] for s in (18, 12, 6, 0))
    return bytes(out)


notes = data(3000) + bytes(range(256))
write("notes.expected", notes)
xx = [b"begin 644 notes.bin"] + [xx_line(notes[i:i + 45]) for i in range(0, len(notes), 45)]
write("notes.xx", b"\n".join(xx + [b"+", b"end"]) + b"\n")

# BinHex 4.0
HQX = b"!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr"


def crc16(b):
    return binascii.crc_hqx(b + b"\0\0", 0)


def binhex(name, dfork, rfork):
    head = bytes([len(name)]) + name + b"\0" + b"TEXTttxt" + b"\0\0" + \
        len(dfork).to_bytes(4, "big") + len(rfork).to_bytes(4, "big")
    raw = b""
    for part in (head, dfork, rfork):
        raw += part + crc16(part).to_bytes(2, "big")
    packed = bytearray()
    i = 0
    while i < len(raw):
        b = raw[i]
        run = 1
        while i + run < len(raw) and raw[i + run] == b and run < 255:
            run += 1
        packed += bytes([b, 0]) if b == 0x90 else bytes([b])
        if run >= 3:
            packed += bytes([0x90, run])
            i += run
        else:
            i += 1
    bits = "".join(f"{b:08b}" for b in packed)
    bits += "0" * (-len(bits) % 6)
    chars = b":" + bytes(HQX[int(bits[k:k + 6], 2)] for k in range(0, len(bits), 6)) + b":"
    body = b"\n".join(chars[k:k + 64] for k in range(0, len(chars), 64))
    return b"(This file must be converted with BinHex 4.0)\n" + body + b"\n"


picture = data(5000) + bytes(300) + b"\x90" * 20
write("picture.expected", picture)
write("picture.hqx", b"Some text before.\n\n" + binhex(b"picture.pct", picture, b"") + b"\nAfter.\n")
write("forks.hqx", binhex(b"forks.bin", picture[:1000], data(700)))
write("forks.expected", picture[:1000])

# message/partial: a message with an attachment, split at line boundaries into three.
report = data(30000)
write("report.expected", report)
inner = EmailMessage()
inner["From"] = "Ann <ann@example.org>"
inner["To"] = "Bob <bob@example.org>"
inner["Subject"] = "the report"
inner["Message-ID"] = "<report@example.org>"
inner.set_content("The report is attached.\n")
inner.add_attachment(report, maintype="application", subtype="octet-stream", filename="report.pdf")
whole = inner.as_bytes(policy=email.policy.default)
lines = whole.splitlines(keepends=True)
per = -(-len(lines) // 3)
fragments = [b"".join(lines[k * per:(k + 1) * per]) for k in range(3)]
partials = []
for n, fragment in enumerate(fragments, 1):
    m = Message()
    m["From"] = "Ann <ann@example.org>"
    m["Subject"] = f"the report (part {n} of 3)"
    m["Message-ID"] = f"<report.{n}@example.org>"
    m["MIME-Version"] = "1.0"
    params = f'message/partial; id="report-27@example.org"; number={n}' + ("; total=3" if n == 3 else "")
    m["Content-Type"] = params
    m.set_payload(fragment.decode("ascii"))
    text = m.as_bytes(policy=email.policy.compat32)
    # The generator may not end the payload with its line end: a fragment ends where it ends.
    partials.append(text)
    write(f"partial-{n}.eml", text)
write("partial.mbox", mbox([partials[1], partials[2], partials[0]]))
