#!/usr/bin/env python3
"""Lists the skipped GoogleTest cases, with their reasons, of ctest JUnit files.

    scripts/skipped.py JUNIT.xml...

Reads each test's output as ctest kept it, so it finds skips both where ctest runs one case
per entry and where one entry runs a whole executable (the Windows suites under wine).
Prints one line a skipped case: "SKIP  Suite.Case: reason".
"""
import re
import sys
import xml.etree.ElementTree as ET

RUN = re.compile(r"^\[ RUN      \] (\S+)$")
SKIPPED = re.compile(r"^\[  SKIPPED \] (\S+) \(")
REASON = re.compile(r": Skipped$")


def skips(output):
    """(case, reason) for each case the output shows skipped."""
    case, reason, taking = None, [], False
    for line in output.splitlines():
        line = line.rstrip("\r")
        if m := RUN.match(line):
            case, reason, taking = m.group(1), [], False
        elif m := SKIPPED.match(line):
            if m.group(1) == case:
                yield case, " ".join(r for r in reason if r) or "(no reason given)"
            case, reason, taking = None, [], False
        elif case and REASON.search(line):
            taking = True
        elif taking:
            reason.append(line.strip())


def main(paths):
    seen = set()
    for path in paths:
        try:
            root = ET.parse(path).getroot()
        except (OSError, ET.ParseError) as e:
            print(f"skipped.py: {path}: {e}", file=sys.stderr)
            return 1
        for out in root.iter("system-out"):
            for case, reason in skips(out.text or ""):
                if case not in seen:
                    seen.add(case)
                    print(f"SKIP  {case}: {reason}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
