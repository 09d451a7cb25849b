#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/<target>/ from the codec's test vectors and a few
settings files and texts. Run it again after changing it; the seeds are committed."""
import base64
import binascii
import os
import shutil
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def uu_encode(data: bytes) -> bytes:
    """The program's own UU form: 45-byte lines, short last group, closing grave-accent line."""
    out = b""
    for i in range(0, len(data), 45):
        line = binascii.b2a_uu(data[i:i + 45], backtick=True).rstrip(b"\n")
        n = len(data[i:i + 45])
        chars = 1 + 4 * (n // 3) + {0: 0, 1: 2, 2: 3}[n % 3]
        out += line[:chars] + b"\r\n"
    return out + b"`\r\n"


def mime_encode(data: bytes) -> bytes:
    return b"".join(base64.b64encode(data[i:i + 45]) + b"\r\n" for i in range(0, len(data), 45))


def wrap(text: bytes, width: int, end: bytes) -> bytes:
    return b"".join(text[i:i + width] + end for i in range(0, len(text), width))


def uuencode_file(data: bytes, end: bytes) -> bytes:
    """As uuencode writes it: a begin line, 61-column lines, blanks for zeros, end."""
    lines = b"".join(binascii.b2a_uu(data[i:i + 45]).rstrip(b"\n") + end for i in range(0, len(data), 45))
    return b"begin 644 data.bin" + end + lines + b"`" + end + b"end" + end


RFC4648 = [b"", b"f", b"fo", b"foo", b"foob", b"fooba", b"foobar"]
UU_TABLE = [b"", b"a", b"abc", b"abcd", b"abcde"]
ALL_BYTES = bytes(range(256))
CYRILLIC = "Готово ! Файл \"истории\" создан".encode("cp1251")

MIME_TEXTS = {
    "rfc4648": b"".join(mime_encode(v) for v in RFC4648[:4]),
    "all-bytes": mime_encode(ALL_BYTES),
    "line-76": base64.encodebytes(ALL_BYTES).replace(b"\n", b"\r\n"),
    "lf-only": base64.encodebytes(ALL_BYTES[:100]),
    "begin-base64": b"begin-base64 644 x.bin\r\n" + mime_encode(b"foobar") + b"====\r\n",
    "blanks-first": b"   Zm9vYmFy\r\n",
    "equals-stop": b"===\r\nZm9v\r\n",
    "mail-header": b"Content-Type: text/plain\r\n\r\nZm9vYmFy\r\n",
    "two-texts": mime_encode(b"fo") + mime_encode(b"foobar"),
    "long-line": base64.b64encode(ALL_BYTES) + b"\r\n",
    "short-tail": b"Zm9vYmFy\r\nZm",
    "cr-mid": b"Zm\r9v\r\n",
    # other writers' layouts, which the fast path takes whole
    "width-64-lf": wrap(base64.b64encode(ALL_BYTES * 2), 64, b"\n"),
    "width-64-crlf": wrap(base64.b64encode(ALL_BYTES * 2), 64, b"\r\n"),
    "width-76-lf": base64.encodebytes(ALL_BYTES * 2),
    "width-76-crlf": base64.encodebytes(ALL_BYTES * 2).replace(b"\n", b"\r\n"),
    "width-60-lf": mime_encode(ALL_BYTES * 2).replace(b"\r\n", b"\n"),
    "no-breaks": base64.b64encode(ALL_BYTES * 2),
    # the other ways a line ends past its last run of 60: twelve characters, or more than sixteen
    "width-72-crlf": wrap(base64.b64encode(ALL_BYTES * 2), 72, b"\r\n"),
    "width-100-lf": wrap(base64.b64encode(ALL_BYTES * 2), 100, b"\n"),
    "empty": b"",
}

UU_TEXTS = {
    "table": b"".join(uu_encode(v) for v in UU_TABLE[1:]),
    "all-bytes": uu_encode(ALL_BYTES),
    "begin-end": b"begin 644 x.bin\n" + binascii.b2a_uu(b"foobar") + b"`\nend\n",
    "zero-then-end": b"`\r\nend\r\n",
    "zero-no-end": b"`\r\nxyz\r\n",
    "zero-at-eof": b"`  \r\n",
    "lf-only": uu_encode(b"abcdef").replace(b"\r\n", b"\n"),
    "lower-and-8bit": b"Mabcdefgh\xa0\xe0\r\n",
    "long-line": b"M" + b"A" * 300 + b"\r\n",
    "short-line": b"M!!\r\n",
    "no-final-lf": b"#86)C",
    # uuencode writers' layout: begin, "M" lines with LF or CR LF, a short last line, end
    "uuencode-lf": uuencode_file(ALL_BYTES * 2, b"\n"),
    "uuencode-crlf": uuencode_file(ALL_BYTES * 2, b"\r\n"),
    "empty": b"",
}

ROUNDTRIP = {
    "empty": b"", "a": b"a", "abc": b"abc", "abcd": b"abcd", "abcde": b"abcde",
    "foobar": b"foobar", "45": bytes(range(45)), "46": bytes(range(46)),
    "all-bytes": ALL_BYTES, "cyrillic": CYRILLIC, "crlf": b"\r\n\r\n=\r\n",
}

SETTINGS = (
    "[FILES]\r\nNameFileIn=C:\\data\\Фото.jpg\r\nNameFileOut=\r\n"
    "[DIR]\r\nNameDirIn=C:\\Tarvimo\\IN\\\r\nNameDirOut=  C:\\T\\OUT\\\r\n"
    "[ANY]\r\nAction=0\r\nMethod=1\r\nHistory=1\r\nInfo=0\r\nDirInfo=1\r\n"
).encode("cp1251")

INI = {
    "settings": SETTINGS,
    "settings-with-values": SETTINGS + b"\0D:\\IN\\\xd4\xe0\xe9\xeb.txt\0 out \0\0\r\n\0-3\0007\0word\0\0002",
    "mixed": b"; comment\n[other]\nkey = \"quoted\" \n\n[files]\nnamefilein=x\n[FILES]\nNameFileIn=y\n[ANY\nAction=-1\n",
    "no-sections": b"NameFileIn=a\r\n=b\r\n[]\r\nk=\r\n",
    "bare-cr": b"[ANY]\rAction=1\r\r\nMethod=\t 2 \t\r",
    "empty": b"",
}

CP1251 = {
    "all-bytes": ALL_BYTES,
    "utf8-cyrillic": "Готово ! Одинаковые имена файлов".encode("utf-8"),
    "utf8-mixed": "Ёё №€‰ — ‘’ “” •  x\u0098y \U0001F600 \uFFFD".encode("utf-8"),
    "utf8-broken": b"\xd0\x93\xd0\xe0\x80\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\xff",
    "utf16le": "Привет".encode("utf-16-le") + b"\x00\xd8\x00\xdc\x3d\xd8",
    "latin1-name": "café résumé.bin".encode("latin-1"),
    "escapes": b"caf\x98{E9} \x98{1F600} \x98{DCE9} \x98{D800} \x98{98}{E9} \x98{e9} \x98{0E9} \x98{110000}",
}


def fast_vs_plain():
    seeds = {}
    for name, text in MIME_TEXTS.items():
        seeds[f"mime-{name}"] = bytes([0, 0]) + text
        seeds[f"mime-{name}-chunk7"] = bytes([7 << 2, 3]) + text
    for name, text in UU_TEXTS.items():
        seeds[f"uu-{name}"] = bytes([1, 0]) + text
        seeds[f"uu-{name}-chunk5"] = bytes([1 | 5 << 2, 2]) + text
    for name, data in ROUNDTRIP.items():
        seeds[f"encode-mime-{name}"] = bytes([2, 0]) + data
        seeds[f"encode-uu-{name}"] = bytes([3, 0]) + data
    return seeds


def mime_pieces():
    """One line each (the part before its LF), with a first byte that seeds the cuts."""
    seeds = {}
    for name, text in MIME_TEXTS.items():
        line = text.split(b"\n", 1)[0]
        seeds[f"{name}"] = bytes([len(name)]) + line
    seeds["one-line"] = bytes([1]) + base64.b64encode(ALL_BYTES) + b"\r"
    seeds["lead-stop-last"] = bytes([2]) + b" " * 16 + b"-=\r"
    return seeds


def mail_texts():
    """Small messages, mailboxes and texts; the first byte is the target's control byte (bit 0
    strict, bits 1-3 the bytes per read)."""
    data = bytes(range(40, 140))
    b64 = wrap(base64.b64encode(data), 76, b"\n")
    multipart = (b"From: a@b\nContent-Type: multipart/mixed; boundary=\"B\"\n\npre\n--B\n"
                 b"Content-Type: text/plain\n\nhi\n--B\nContent-Type: application/octet-stream\n"
                 b"Content-Transfer-Encoding: base64\nContent-Disposition: attachment;\n"
                 b" filename*0*=utf-8''%D0%90; filename*1=\"b.bin\"\n\n" + b64 + b"--B--\n")
    texts = {
        "multipart": multipart,
        "multipart-crlf": multipart.replace(b"\n", b"\r\n"),
        "mailbox": b"From x@y Tue Dec 15 10:00:00 2026\n" + multipart + b"\nFrom x@y Tue Dec 15 10:00:01 2026\n" + multipart,
        "nested": (b"Content-Type: multipart/mixed; boundary=o\n\n--o\nContent-Type: message/rfc822\n\n"
                   + multipart + b"--o\nContent-Type: multipart/alternative; boundary=i\n\n--i\n"
                   b"Content-Type: image/gif; name=\"=?utf-8?B?0JA=?= x.gif\"\nContent-Transfer-Encoding: base64\n\n"
                   + b64 + b"--i--\n--o--\n"),
        "x-uuencode": (b"Content-Type: application/octet-stream\nContent-Transfer-Encoding: x-uuencode\n\n"
                       + uuencode_file(data, b"\n")),
        "quoted-printable": (b"Content-Type: text/plain\nContent-Transfer-Encoding: quoted-printable\n"
                             b"Content-Disposition: attachment; filename=q.txt\n\na=3Db=\nc\n=E9t=E9\n"),
        "news-uu": b"Newsgroups: a.b\nSubject: x\n\ntext\n" + uuencode_file(data, b"\n") + b"-- \nsig\n",
        "uu-crlf": uuencode_file(data, b"\r\n"),
        "uu-stripped": uuencode_file(bytes(90), b"\n").replace(b" \n", b"\n"),
        "begin-base64": b"begin-base64 644 x\n" + b64 + b"====\n",
        "damaged": b"begin-base64 644 x\nQUJD\nQ*JD\nQUI=\n====\nbegin 644 y\n#86)C\nend\n",
        "raw-parts": (b"Content-Type: multipart/signed; boundary=S\n\n--S\nContent-Type: text/plain\n\nbody\n"
                      b"--S\nContent-Type: application/pgp-signature\n\n-----BEGIN PGP-----\r\nx\n"
                      b"--S\nContent-Type: text/x-vcard; name=c.vcf\nContent-Transfer-Encoding: 8bit\n\n\xe9\n"
                      b"--S\nContent-Type: application/x\nContent-Transfer-Encoding: base9000\n\nq9\n--S--\n"),
        "base64-stray": (b"Content-Type: image/png\nContent-Transfer-Encoding: base64\n\n"
                         + b64.replace(b"A", b"A*", 3).replace(b"\n", b" .\n", 1)),
        "deep": (b"".join(b"Content-Type: multipart/mixed; boundary=%d\n\n--%d\n" % (i, i) for i in range(200))
                 + b"Content-Type: application/x; name=d\n\nd\n" + b"".join(b"--%d--\n" % i for i in range(199, -1, -1))),
        "unclosed-words": (b"Content-Type: application/x; name=\"" + b"=?utf-8?q?a " * 600 + b"=?utf-8?q?z?=\"\n\nz\n"),
    }
    seeds = {}
    for name, text in texts.items():
        seeds[name] = bytes([0]) + text
        seeds[name + "-strict-chunk3"] = bytes([1 | 2 << 1]) + text
    return seeds


def yenc_data(data: bytes, line: int = 128, end: bytes = b"\r\n", dots: bool = False) -> bytes:
    """yEnc lines of `line` characters; `dots` leaves '.' unescaped and doubles it at a line's
    start, as a news server does on the wire."""
    out, cur = [], b""
    for b in data:
        c = (b + 42) & 0xFF
        if c in (0, 10, 13, 61) or (not dots and (c in (9, 32) or (c == 46 and not cur))):
            cur += bytes([61, (c + 64) & 0xFF])
        else:
            cur += bytes([c])
        if len(cur) >= line:
            out.append(cur)
            cur = b""
    if cur:
        out.append(cur)
    if dots:
        out = [b"." + x if x.startswith(b".") else x for x in out]
    return b"".join(x + end for x in out)


def yenc_texts():
    """yEnc posts, whole and damaged; the first byte is the target's control byte (bit 0 strict,
    bits 1-3 the bytes per read)."""
    data = bytes(range(256)) + bytes([4, 4, 4]) * 50
    crc = b"%08x" % zlib.crc32(data)
    size = b"%d" % len(data)
    single = b"=ybegin line=128 size=" + size + b" name=a b.bin\r\n" + yenc_data(data) + b"=yend size=" + size + b" crc32=" + crc + b"\r\n"
    half = len(data) // 2
    p1, p2 = data[:half], data[half:]
    parts = (b"=ybegin part=1 total=2 line=64 size=" + size + b" name=p.bin\n=ypart begin=1 end=%d\n" % half
             + yenc_data(p1, 64, b"\n") + b"=yend size=%d part=1 pcrc32=%08x\n" % (len(p1), zlib.crc32(p1))
             + b"=ybegin part=2 total=2 line=64 size=" + size + b" name=p.bin\n=ypart begin=%d end=%d\n" % (half + 1, len(data))
             + yenc_data(p2, 64, b"\n") + b"=yend size=%d part=2 pcrc32=%08x crc32=" % (len(p2), zlib.crc32(p2)) + crc + b"\n")
    texts = {
        "single": single,
        "single-lf": single.replace(b"\r\n", b"\n"),
        "article": b"From: a@b\nNewsgroups: a.b.c\nSubject: a b.bin (1/1)\n\n" + single,
        "wire-dots": b"=ybegin line=16 size=" + size + b" name=d\r\n" + yenc_data(data, 16, b"\r\n", True) + b"=yend size=" + size + b"\r\n.\r\n",
        "parts": parts,
        "bad-crc": single.replace(crc, b"00000000"),
        "no-yend": single[: single.index(b"=yend")],
        "escape-at-end": b"=ybegin line=4 size=3 name=e\nab=\ncd\n=yend size=3\n",
        "keywords": b"=ybegin size=5 name=\n=ypart begin=0 end=2\n=yend size=x pcrc32=0x123456789\n=ybegin line=1 size=0 name=z\n=yend\n",
    }
    seeds = {}
    for name, text in texts.items():
        seeds[name] = bytes([0]) + text
        seeds[name + "-strict-chunk3"] = bytes([1 | 2 << 1]) + text
    return seeds


NAMES = {
    "plain": b"report.pdf",
    "traversal": b"../../.bashrc",
    "drive": b"C:\\Windows\\x.dll",
    "unc": b"\\\\host\\share\\f",
    "stream": b"a.txt:secret",
    "device": b"com1.txt",
    "trailing": b"name. . ",
    "controls": b"a\tb\x01\x7f\xc2\x85",
    "cp1251": "\u041e\u0442\u0447\u0451\u0442.pdf".encode("cp1251"),
    "utf8": "\u041e\u0442\u0447\u0451\u0442.pdf".encode("utf-8"),
    "long": "\u044f".encode("utf-8") * 140 + b".docx",
    "dots": b"..",
    "device-cut-short": b"coN" + b" " * 378 + b"\x87",  # CON only once shortened
}


XX = b"+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"


def xx_lines(data: bytes, end: bytes) -> bytes:
    out = b""
    for i in range(0, len(data), 45):
        chunk = data[i:i + 45]
        line = bytearray([XX[len(chunk)]])
        padded = chunk + bytes(-len(chunk) % 3)
        for k in range(0, len(padded), 3):
            v = int.from_bytes(padded[k:k + 3], "big")
            line += bytes(XX[(v >> s) & 63] for s in (18, 12, 6, 0))
        out += bytes(line) + end
    return out + b"+" + end + b"end" + end


def xx_texts():
    return {
        "empty": xx_lines(b"", b"\n"),
        "abc": xx_lines(b"abc", b"\n"),
        "all-bytes-crlf": xx_lines(ALL_BYTES, b"\r\n"),
        "lines-45-46": xx_lines(bytes(91), b"\n"),
        "no-end": xx_lines(b"hello, world", b"\n")[:-4],
        "uu-instead": uuencode_file(b"abc", b"\n").split(b"\n", 1)[1],
    }


HQX = b"!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr"


def binhex(name: bytes, dfork: bytes, rfork: bytes) -> bytes:
    head = bytes([len(name)]) + name + b"\0TEXTttxt\0\0" + len(dfork).to_bytes(4, "big") + len(rfork).to_bytes(4, "big")
    raw = b"".join(p + binascii.crc_hqx(p + b"\0\0", 0).to_bytes(2, "big") for p in (head, dfork, rfork))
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
    return b"\n".join(chars[k:k + 64] for k in range(0, len(chars), 64)) + b"\n"


def binhex_texts():
    return {
        "empty": binhex(b"e", b"", b""),
        "small": binhex(b"small.txt", b"hello", b""),
        "runs": binhex(b"runs", b"a" * 300 + b"\x90" * 5 + b"b\x90c", b""),
        "forks": binhex(b"forks", ALL_BYTES, b"resource fork"),
        "text-before": b"words\n\n" + binhex(b"x", b"abc", b""),
        "cut": binhex(b"cut", ALL_BYTES, b"")[:200],
    }


def partial_texts():
    inner = (b"Subject: inner\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n--b\n"
             b"Content-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n"
             b"Content-Disposition: attachment; filename=f.bin\n\n" + mime_encode(ALL_BYTES) + b"--b--\n")
    lines = inner.splitlines(keepends=True)
    third = len(lines) // 3
    frags = [b"".join(lines[:third]), b"".join(lines[third:2 * third]), b"".join(lines[2 * third:])]

    def fragment(n, total=True):
        t = b"; total=3" if total and n == 3 else b""
        return (b"From a@b Thu Dec 17 12:00:00 2026\nSubject: x\nMIME-Version: 1.0\n"
                b"Content-Type: message/partial; id=\"p@q\"; number=" + str(n).encode() + t + b"\n\n" +
                frags[n - 1] + b"\n")

    posts = uuencode_file(bytes(range(200)), b"\n").splitlines(keepends=True)

    def post(n, body):
        return b"From a@b Thu Dec 17 12:00:00 2026\nSubject: f.bin (" + str(n).encode() + b"/2)\n\n" + body + b"\n"

    return {
        "in-order": fragment(1) + fragment(2) + fragment(3),
        "shuffled": fragment(3) + fragment(1) + fragment(2),
        "duplicate": fragment(2) + fragment(1) + fragment(2) + fragment(3),
        "missing": fragment(1) + fragment(3),
        "no-total": fragment(1) + fragment(2) + fragment(3, False),
        "posts": post(2, b"".join(posts[3:])) + post(1, b"".join(posts[:3])),
        "posts-missing": post(2, b"".join(posts[3:])),
        # The name comes out in the program's 1251 text, not as the file system's bytes.
        "name-not-ascii": (fragment(1) + fragment(2) + fragment(3)).replace(b"filename=f.bin", b"filename=\xab.bin"),
    }


def write(target, seeds):
    folder = os.path.join(CORPUS, target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


write("fuzz_decode_mime", MIME_TEXTS)
write("fuzz_decode_uu", UU_TEXTS)
write("fuzz_roundtrip", ROUNDTRIP)
write("fuzz_fast_vs_plain", fast_vs_plain())
write("fuzz_mime_pieces", mime_pieces())
write("fuzz_ini", INI)
write("fuzz_cp1251", CP1251)
write("fuzz_mail_reader", mail_texts())
write("fuzz_safe_name", NAMES)
write("fuzz_xxencode", xx_texts())
write("fuzz_binhex", binhex_texts())
write("fuzz_partial_join", partial_texts())
write("fuzz_yenc", yenc_texts())
