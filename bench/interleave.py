#!/usr/bin/env python3
"""Times commands in turns, round after round, each in an emptied working directory, so that a
machine whose speed drifts (a shared host, a filling cache) moves every command alike. Prints
for each its least and median wall time, and for each after the first its median ratio to the
first, taken round by round.

    interleave.py ROUNDS WORKDIR NAME=COMMAND...

COMMAND is split on blanks and run without a shell, its output thrown away; a command that
fails stops the bench.
"""
import os
import shutil
import statistics
import subprocess
import sys
import time


def run(argv: list[str], workdir: str) -> float:
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    start = time.perf_counter()
    status = subprocess.call(argv, cwd=workdir, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    if status != 0:
        sys.exit(f"interleave.py: {' '.join(argv)}: exit {status}")
    return seconds


def main() -> None:
    rounds, workdir = int(sys.argv[1]), sys.argv[2]
    commands = [arg.split("=", 1) for arg in sys.argv[3:]]
    times: dict[str, list[float]] = {name: [] for name, _ in commands}
    for _ in range(rounds):
        for name, command in commands:
            times[name].append(run(command.split(), workdir))
    first = commands[0][0]
    for name, _ in commands:
        t = times[name]
        line = f"{name:<28} least {min(t) * 1000:7.1f} ms  median {statistics.median(t) * 1000:7.1f} ms"
        if name != first:
            ratios = [a / b for a, b in zip(t, times[first])]
            line += f"  {statistics.median(ratios):5.2f} x {first}"
        print(line)


if __name__ == "__main__":
    main()
