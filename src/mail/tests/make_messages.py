#!/usr/bin/env python3
"""Writes the reader's fixtures: messages made by Python's email package, mailboxes, news posts and
texts with begin blocks, each X.txt beside X.expect (one line per file the reader should find:
name TAB encoding TAB mode TAB complete) and X.N.bin (the bytes of the Nth file).

Usage: make_messages.py OUTDIR
"""
import binascii
import email.policy
import mailbox
import os
import random
import sys
from email.message import EmailMessage, MIMEPart

OUT = sys.argv[1]
RNG = random.Random(23)


def data(n):
    return bytes(RNG.getrandbits(8) for _ in range(n))


def write_case(name, text, files):
    """files: (name, encoding, mode or None, complete, bytes)."""
    with open(os.path.join(OUT, name + ".txt"), "wb") as f:
        f.write(text)
    with open(os.path.join(OUT, name + ".expect"), "w", encoding="utf-8", newline="\n") as f:
        for i, (fname, enc, mode, complete, payload) in enumerate(files):
            f.write(f"{fname}\t{enc}\t{'-' if mode is None else format(mode, 'o')}\t{int(complete)}\n")
            with open(os.path.join(OUT, f"{name}.{i}.bin"), "wb") as p:
                p.write(payload)


def message(body="Hello,\nthe files are attached.\n"):
    m = EmailMessage()
    m["From"] = "Ann <ann@example.org>"
    m["To"] = "Bob <bob@example.org>"
    m["Subject"] = "files"
    m.set_content(body)
    return m


def uu_lines(payload, backtick=True):
    lines = [binascii.b2a_uu(payload[i:i + 45], backtick=backtick) for i in range(0, len(payload), 45)]
    return b"".join(lines) + (b"`\n" if backtick else b" \n")


def b64_lines(payload, width=76):
    text = binascii.b2a_base64(payload, newline=False)
    return b"".join(text[i:i + width] + b"\n" for i in range(0, len(text), width))


def crlf(text):
    return text.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def mime_cases():
    for policy, suffix in ((email.policy.default, "lf"), (email.policy.SMTP, "crlf")):
        small, big = data(1000), data(70001)
        m = message()
        m.add_attachment(small, maintype="application", subtype="octet-stream", filename="small.bin")
        m.add_attachment(big, maintype="image", subtype="png", filename="picture.png")
        write_case("base64_" + suffix, m.as_bytes(policy=policy),
                   [("small.bin", "base64", None, True, small), ("picture.png", "base64", None, True, big)])

    # RFC 2231: a non-ASCII name, and one long enough for continuations.
    cyr = "Отчёт.pdf"
    long_name = "Квартальный " * 8 + "отчёт.txt"
    m = message()
    a, b = data(300), data(5000)
    m.add_attachment(a, maintype="application", subtype="pdf", filename=cyr)
    m.add_attachment(b, maintype="application", subtype="octet-stream", filename=long_name)
    raw = m.as_bytes()
    assert b"filename*=" in raw and b"filename*0*=" in raw, raw[:2000]
    write_case("rfc2231", raw, [(cyr, "base64", None, True, a), (long_name, "base64", None, True, b)])

    # RFC 2047 encoded words in a quoted name, in two charsets, split over a folded line.
    m = message()
    p = data(200)
    m.add_attachment(p, maintype="application", subtype="octet-stream", filename="x")
    raw = m.as_bytes().replace(b'filename="x"', b'filename=\n "=?utf-8?B?0J/RgNC40LLQtdGC?=\n =?windows-1251?Q?_=EC=E8=F0.doc?="')
    write_case("rfc2047", raw, [("Привет мир.doc", "base64", None, True, p)])

    # A text file as quoted-printable, a plain-text body part that is no file, and 8-bit
    # name bytes that are not UTF-8 (Windows-1251).
    m = message()
    text = "Строка один = 1\nline two\t\n" + "x" * 100 + "\nlast line\n"
    m.add_attachment(text, subtype="plain", filename="notes.txt", cte="quoted-printable")
    raw = m.as_bytes()
    raw = raw.replace(b'filename="notes.txt"', 'filename="заметки.txt"'.encode("cp1251"))
    write_case("quoted_printable", raw,
               [("заметки.txt", "quoted-printable", None, True, text.encode("utf-8"))])

    # x-uuencode parts: one with its begin line (mode and name), one with bare lines.
    m = message()
    u1, u2 = data(1000), data(91)
    m.make_mixed()
    for payload, with_begin in ((u1, True), (u2, False)):
        part = MIMEPart()
        part["Content-Type"] = "application/octet-stream" + ("" if with_begin else '; name="bare.bin"')
        part["Content-Transfer-Encoding"] = "x-uuencode"
        body = uu_lines(payload)
        part.set_payload((b"begin 640 from-begin.bin\n" + body + b"end\n" if with_begin else body).decode())
        m.attach(part)
    write_case("x_uuencode", m.as_bytes(),
               [("from-begin.bin", "uu", 0o640, True, u1), ("bare.bin", "uu", None, True, u2)])

    # Nesting: mixed > (alternative, attachment, message/rfc822 > mixed > attachment).
    inner = message("inner text\n")
    n1 = data(4000)
    inner.add_attachment(n1, maintype="application", subtype="zip", filename="inner.zip")
    m = message()
    m.add_alternative("<p>Hello</p>", subtype="html")
    n2 = data(999)
    m.add_attachment(n2, maintype="application", subtype="octet-stream", filename="outer.bin")
    m.add_attachment(inner)
    write_case("nested", m.as_bytes(),
               [("outer.bin", "base64", None, True, n2), ("inner.zip", "base64", None, True, n1)])

    # The same name twice.
    m = message()
    s1, s2 = data(10), data(20)
    m.add_attachment(s1, maintype="application", subtype="octet-stream", filename="same.dat")
    m.add_attachment(s2, maintype="application", subtype="octet-stream", filename="same.dat")
    write_case("same_name", m.as_bytes(), [("same.dat", "base64", None, True, s1), ("same.dat", "base64", None, True, s2)])


def mailbox_case():
    path = os.path.join(OUT, "mailbox.mbox")
    if os.path.exists(path):
        os.remove(path)
    box = mailbox.mbox(path)
    expected = []
    for i in range(3):
        m = message("From the start: a body line a mailbox escapes.\n\nFrom here too.\n")
        payload = data(500 + i)
        m.add_attachment(payload, maintype="application", subtype="octet-stream", filename=f"m{i}.bin")
        box.add(m)
        expected.append((f"m{i}.bin", "base64", None, True, payload))
    box.flush()
    box.close()
    with open(path, "rb") as f:
        raw = f.read()
    os.remove(path)
    assert raw.count(b"\nFrom MAILER-DAEMON") == 2, raw[:300]
    write_case("mailbox", raw, expected)


def text_cases():
    p1, p2, p3 = data(200), data(137), data(45 * 3)
    news = (b"Newsgroups: alt.binaries.test\nFrom: poster@example.org\nSubject: pic (1/1)\n\n"
            b"Here it is.\n\nbegin 644 pic.jpg\n" + uu_lines(p1) + b"end\n\n-- \nsig\n")
    write_case("news_uu", news, [("pic.jpg", "uu", 0o644, True, p1)])
    write_case("news_uu_crlf", crlf(news), [("pic.jpg", "uu", 0o644, True, p1)])

    # Blanks for zero bits, then the trailing ones stripped by a mailer.
    stripped = b"".join(line.rstrip(b" ") + b"\n" for line in uu_lines(p2, backtick=False).splitlines())
    assert stripped != uu_lines(p2, backtick=False)
    text = b"some junk first\nbegin 600 stripped.bin\n" + stripped + b"end\n"
    write_case("uu_stripped", text, [("stripped.bin", "uu", 0o600, True, p2)])

    b64 = (b"no headers here\n\nbegin-base64 755 tool.sh\n" + b64_lines(p3, 60) + b"====\n"
           b"and a second one\nbegin-base64 644 two.bin\n" + b64_lines(p1) + b"====\n")
    write_case("begin_base64", b64, [("tool.sh", "base64", 0o755, True, p3), ("two.bin", "base64", 0o644, True, p1)])

    # A UU block pasted into a text/plain part of a message.
    m = message("See below.\n\nbegin 644 in-text.bin\n" + uu_lines(p2).decode() + "end\n")
    write_case("uu_in_part", m.as_bytes(), [("in-text.bin", "uu", 0o644, True, p2)])


os.makedirs(OUT, exist_ok=True)
mime_cases()
mailbox_case()
text_cases()
