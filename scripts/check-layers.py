#!/usr/bin/env python3
"""Fails when a source file under src/ includes a header of a layer it may not reach.

Each folder of src/ is one layer; a file (its tests included) may include headers of its own
layer and of the layers listed for it below, nothing else: no header of a layer above or
beside it, and nothing outside src/. Quoted includes are resolved the way the build finds
them: beside the including file first, then from src/ and from each layer's own folder (the
targets publish those). Includes that resolve to no file of the tree (system and generated
headers) are no edge of the graph.

Usage: check-layers.py [ROOT]   (ROOT defaults to the repository holding this script)
"""
import os
import re
import sys

# layer -> the layers below it that it may include
ALLOWED = {
    "support": set(),
    "codec": {"support"},
    "mail": {"support", "codec"},
    "platform": {"support"},
    "app": {"support", "codec", "platform"},
    "cli": {"support", "codec", "mail", "platform"},
    "qt": {"support", "codec", "platform", "app"},
    "win32": {"support", "codec", "platform", "app"},
}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path, src):
    """The layer a file under src/ belongs to, or None when it lies outside src/."""
    rel = os.path.relpath(path, src)
    if rel.startswith(".."):
        return None
    return rel.split(os.sep)[0]


def resolve(name, including_dir, src):
    for base in [including_dir, src] + [os.path.join(src, layer) for layer in ALLOWED]:
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return candidate
    return None


def sources(src):
    for dirpath, dirnames, filenames in os.walk(src):
        dirnames.sort()
        for name in sorted(filenames):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(dirpath, name)


def violations(root):
    """Every forbidden edge as (file, line number, included name, why), paths relative to root."""
    src = os.path.join(os.path.abspath(root), "src")
    found = []
    for path in sources(src):
        layer = layer_of(path, src)
        if layer not in ALLOWED:
            found.append((path, 0, "", f"folder src/{layer} is in no layer"))
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(match.group(1), os.path.dirname(path), src)
                if target is None:
                    continue
                to = layer_of(target, src)
                if to == layer or to in ALLOWED[layer]:
                    continue
                why = "outside src/" if to is None else f"{layer} may not include {to}"
                found.append((path, number, match.group(1), why))
    return [(os.path.relpath(p, root), n, name, why) for p, n, name, why in found]


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if not os.path.isdir(os.path.join(root, "src")):
        print(f"check-layers: no src/ under {root}", file=sys.stderr)
        return 2
    found = violations(root)
    for path, number, name, why in found:
        print(f'{path}:{number}: #include "{name}": {why}', file=sys.stderr)
    if found:
        print(f"check-layers: {len(found)} include(s) against the layers", file=sys.stderr)
        return 1
    print("check-layers: every include keeps to the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
