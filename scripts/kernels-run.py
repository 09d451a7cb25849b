#!/usr/bin/env python3
"""Says which ways through the codec the suites of a build ran: the plain path and each line
kernel, from the case names GoogleTest prints (parameterised cases end in "/Plain",
"/Portable", "/SSSE3", "/AVX2", ...).

    scripts/kernels-run.py NAME JUNIT.xml

Prints one line: "NAME: Plain 27 passed; Portable 39 passed; SSSE3 39 passed; AVX2 39 skipped".
A way that was only skipped shows as skipped, so a kernel the processor lacks cannot pass
unnoticed.
"""
import re
import sys
import xml.etree.ElementTree as ET
from collections import Counter

RESULT = re.compile(r"^\[ +(OK|SKIPPED|FAILED) +\] \S+/(Plain|Portable|SSSE3|AVX2|AVX512\w*)(?: \(|$)")
ORDER = ["Plain", "Portable", "SSSE3", "AVX2"]
WORDS = {"OK": "passed", "SKIPPED": "skipped", "FAILED": "failed"}


def main(name, path):
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as e:
        print(f"kernels-run.py: {path}: {e}", file=sys.stderr)
        return 1
    seen = {}
    for out in root.iter("system-out"):
        for line in (out.text or "").splitlines():
            line = line.rstrip("\r")
            if m := RESULT.match(line):
                # A case's result line may be printed twice (the summary repeats failures).
                seen[line.split(" (")[0].split("] ", 1)[1]] = (m.group(2), m.group(1))
    counts = Counter(seen.values())
    ways = sorted({way for way, _ in seen.values()},
                  key=lambda w: (ORDER.index(w) if w in ORDER else len(ORDER), w))
    parts = []
    for way in ways:
        done = [f"{counts[(way, r)]} {WORDS[r]}" for r in WORDS if counts[(way, r)]]
        parts.append(f"{way} " + ", ".join(done))
    print(f"{name}: " + ("; ".join(parts) if parts else "no codec cases found"))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
