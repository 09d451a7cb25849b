#!/usr/bin/env python3
"""Reads real messages that Debian packages ship in their test suites with tarvimo-cli extract and
with Python's email package as the reference, and compares every file's bytes and name.

Usage: mail_corpus.py TARVIMO_CLI
The folders in CORPORA are read where they exist. Exit 77 when none is there (the
packages are not installed), 1 on a disagreement that is not explained in EXPLAINED, else 0.

The reference's files: every part that is not a container (multipart/*, message/*) and is an
attachment (Content-Disposition attachment), names a file, or is no text; its bytes are
get_payload(decode=True). Messages where the email package itself reports defects are counted
apart: its reading of them is a guess as good as ours, so they are compared but do not fail.
"""
import email
import email.header
import os
import re
import subprocess
import sys
import tempfile

ENMIME = "/usr/share/gocode/src/github.com/jhillyerd/enmime/testdata/"
# (folder, how the names of its messages start and end), with the package that ships it.
CORPORA = [
    ("/usr/lib/python3.11/test/test_email/data", "msg_", ".txt"),  # libpython3.11-testsuite
    (ENMIME + "mail", "", ".raw"),  # golang-github-jhillyerd-enmime-dev
    (ENMIME + "parts", "", ".raw"),
    (ENMIME + "low-quality", "", ".raw"),
    (ENMIME + "encode", "", ".golden"),
]

# Messages on which the two readings differ for a reason that is not a fault of ours.
EXPLAINED = {
    "data/msg_15.txt": "a part inside the multipart/alternative reuses its parent's boundary: the "
    "reference takes the later boundary lines as the outer level's and loses the attachment",
    "data/msg_39.txt": "nested multiparts reuse one boundary: the reference closes the inner level "
    "early and finds two parts of six",
    "low-quality/bad-header-wrap.raw": "a parameter line without its leading blank ends the headers; "
    "the reference decodes the rest of the headers as base64 too",
}


def oracle_files(msg):
    files = []
    for part in msg.walk():
        if part.is_multipart():
            continue
        maintype = part.get_content_maintype()
        if maintype in ("multipart", "message"):
            continue
        name = part.get_filename() or ""
        if name:
            name = str(email.header.make_header(email.header.decode_header(name)))
            # Raw 8-bit bytes come as surrogates: read them as UTF-8, else as Windows-1251.
            raw = name.encode("utf-8", "surrogateescape")
            try:
                name = raw.decode("utf-8")
            except UnicodeDecodeError:
                name = raw.decode("cp1251", "replace")
        attachment = part.get_content_disposition() == "attachment" or bool(name)
        if not attachment and maintype == "text":
            continue
        payload = part.get_payload(decode=True)
        files.append((name, payload if payload is not None else b""))
    return files


def extract(cli, path, folder):
    run = subprocess.run([cli, "extract", "-C", folder, path], capture_output=True, timeout=60)
    files = []
    for line in run.stdout.decode("utf-8", "surrogateescape").splitlines():
        written, _, _ = line.split("\t")
        with open(written, "rb") as f:
            files.append((os.path.basename(written), f.read()))
    return files, run.stderr.decode("cp1251", "replace").strip()


def same_name(ours, theirs):
    """Our name is the reference's last component, or a numbered one of it."""
    if not theirs or "\ufffd" in theirs:
        return True  # no name, or raw 8-bit bytes the reference replaced: nothing to compare
    theirs = re.split(r"[/\\]", theirs)[-1].strip()
    # Characters no Windows name holds are mended alike on every system.
    theirs = re.sub(r'[\x00-\x1f:<>"|?*]', "_", theirs)
    if ours == theirs:
        return True
    stem, dot, ext = theirs.rpartition(".")
    numbered = re.escape(stem) + r"\.\d+\." + re.escape(ext) if dot else re.escape(theirs) + r"\.\d+"
    return re.fullmatch(numbered, ours) is not None


def compare(cli, path):
    with open(path, "rb") as f:
        msg = email.message_from_bytes(f.read())
    want = oracle_files(msg)
    with tempfile.TemporaryDirectory() as folder:
        got, said = extract(cli, path, folder)
    problems = []
    if len(got) != len(want):
        problems.append(f"{len(got)} files, the reference {len(want)}: ours {[n for n, _ in got]}, "
                        f"theirs {[n for n, _ in want]}; {said}")
    else:
        for i, ((ours, obytes), (theirs, tbytes)) in enumerate(zip(got, want)):
            if obytes != tbytes:
                problems.append(f"file {i + 1} ({ours}): {len(obytes)} bytes, the reference {len(tbytes)}")
            if not same_name(ours, theirs):
                problems.append(f"file {i + 1}: name {ours!r}, the reference {theirs!r}")
    return len(want), bool(msg.defects) or any(p.defects for p in msg.walk()), problems


def main():
    cli = sys.argv[1]
    folders = [c for c in CORPORA if os.path.isdir(c[0])]
    if not folders:
        print("skipped: no corpus installed (libpython3.11-testsuite, golang-github-jhillyerd-enmime-dev)")
        return 77
    messages = files = agreeing = with_files = agreeing_with_files = defective = 0
    failures = []
    for folder, start, end in folders:
        for entry in sorted(os.listdir(folder)):
            path = os.path.join(folder, entry)
            if not os.path.isfile(path) or not entry.startswith(start) or not entry.endswith(end):
                continue
            entry = os.path.join(os.path.basename(folder), entry)
            messages += 1
            count, defects, problems = compare(cli, path)
            files += count
            with_files += count > 0
            defective += defects
            if not problems:
                agreeing += 1
                agreeing_with_files += count > 0
                continue
            label = "defects reported by the reference; " if defects else ""
            note = EXPLAINED.get(entry)
            print(f"{entry}: {label}{'; '.join(problems)}" + (f" [{note}]" if note else ""))
            if not defects and not note:
                failures.append(entry)
    print(f"{messages} messages ({defective} with defects the reference reports), {files} files in the "
          f"reference; agreement on {agreeing} messages, {agreeing_with_files} of the {with_files} that "
          f"hold files")
    if failures:
        print("unexplained disagreements: " + " ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
