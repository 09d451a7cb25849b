#!/usr/bin/env python3
"""Prints the table of one size from hyperfine's JSON files, one per round, and the check file
(name, peak RSS in KiB, verdict): median wall time over the timings of every round, binary
MiB/s, ratio to cp's median, the lowest and highest of the rounds' own ratios, mean CPU time
(user + system) and its ratio to cp's, peak RSS and the verdict. The CPU columns say what a
busy machine does to the wall times: they move much less when other work competes for the
processors. Rows of tarvimo-cli also show the two goals: at most 1.5 x cp, on our own text and
on other writers' layouts alike, and at most 16 MiB of peak RSS.

    report.py --size-mib N --load TEXT [--markdown FILE] --checks CHECK_TSV JSON [JSON ...]
"""
import argparse
import json
import statistics

RATIO_GOAL = 1.5
RSS_GOAL_KIB = 16 * 1024
OURS = "tarvimo-cli"


def read_checks(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            name, rss, verdict = line.rstrip("\n").split("\t")
            rows.append((name, int(rss), verdict))
    return rows


class Times:
    """One command's timings, round by round."""

    def __init__(self):
        self.rounds = []  # each round's wall times
        self.cpus = []  # each round's mean user + system time

    def add_round(self, result):
        self.rounds.append(result["times"])
        self.cpus.append(result["user"] + result["system"])

    @property
    def walls(self):
        return [t for times in self.rounds for t in times]

    @property
    def median(self):
        return statistics.median(self.walls)

    @property
    def round_medians(self):
        return [statistics.median(times) for times in self.rounds]

    @property
    def cpu(self):
        return statistics.mean(self.cpus)


def read_times(paths):
    """name -> Times, over every round's file"""
    times = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for r in json.load(f)["results"]:
                times.setdefault(r["command"], Times()).add_round(r)
    return times


def round_ratios(t, base):
    """The lowest and highest of the rounds' ratios to cp, each round against its own cp."""
    ratios = [m / b for m, b in zip(t.round_medians, base.round_medians) if b > 0]
    if not ratios:
        return "-"
    return f"{min(ratios):.2f}-{max(ratios):.2f}" if len(ratios) > 1 else f"{ratios[0]:.2f}"


def goal_text(name, ratio, rss_kib):
    """Both goals hold for every input, our own text and other writers' layouts."""
    if not name.startswith(OURS) or ratio is None:
        return ""
    marks = ["ratio ok" if ratio <= RATIO_GOAL else "ratio OVER 1.5"]
    marks.append("rss ok" if rss_kib <= RSS_GOAL_KIB else "rss OVER 16 MiB")
    return ", ".join(marks)


def ratio_text(value, base):
    return f"{value / base:.2f}" if base > 0 else "-"


def table_rows(checks, times, size_mib):
    base = times.get("cp")
    base_median = base.median if base else 0.0
    base_cpu = base.cpu if base else 0.0
    for name, rss, verdict in checks:
        if verdict != "ok" or name not in times:
            yield [name, "-", "-", "-", "-", "-", "-", "-", verdict, ""]
            continue
        t = times[name]
        median = t.median
        cpu_cells = [f"{t.cpu:.3f}", ratio_text(t.cpu, base_cpu)]
        if median <= 0:
            # hyperfine subtracts the shell's start-up; a tiny input can leave nothing.
            yield [name, "0", "-", "-", "-", *cpu_cells, f"{rss / 1024:.1f}", verdict, "too fast to time"]
            continue
        ratio = median / base_median if base_median > 0 else None
        yield [name, f"{median:.3f}", f"{size_mib / median:.0f}", ratio_text(median, base_median),
               round_ratios(t, base) if base else "-", *cpu_cells, f"{rss / 1024:.1f}", verdict,
               goal_text(name, ratio, rss)]


HEADER = ["command", "median s", "MiB/s", "x cp", "rounds x cp", "cpu s", "cpu x cp", "peak RSS MiB", "check", "goal"]
LEFT = (0, 8, 9)


def plain_table(rows):
    widths = [max(len(str(r[i])) for r in [HEADER] + rows) for i in range(len(HEADER))]
    lines = []
    for r in [HEADER] + rows:
        cells = [str(c).ljust(w) if i in LEFT else str(c).rjust(w)
                 for i, (c, w) in enumerate(zip(r, widths))]
        lines.append("  ".join(cells).rstrip())
    return "\n".join(lines)


def markdown_table(rows):
    lines = ["| " + " | ".join(HEADER) + " |",
             "|" + "|".join("---" if i in LEFT else "---:" for i in range(len(HEADER))) + "|"]
    lines += ["| " + " | ".join(f"`{c}`" if i == 0 else str(c) for i, c in enumerate(r)) + " |"
              for r in rows]
    return "\n".join(lines)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--size-mib", type=int, required=True)
    p.add_argument("--load", default="")
    p.add_argument("--markdown")
    p.add_argument("--checks", required=True)
    p.add_argument("json", nargs="+")
    a = p.parse_args()
    times = read_times(a.json)
    rows = list(table_rows(read_checks(a.checks), times, a.size_mib))
    runs = len(times["cp"].walls) if "cp" in times else 0
    title = (f"{a.size_mib} MiB random input, page cache warm, median of {runs} runs"
             f" in {len(a.json)} round{'s' if len(a.json) != 1 else ''}"
             f" (load average before / after: {a.load})")
    print(f"\n{title}\n{plain_table(rows)}\n")
    if a.markdown:
        with open(a.markdown, "a", encoding="utf-8") as f:
            f.write(f"**{title}**\n\n{markdown_table(rows)}\n\n")


if __name__ == "__main__":
    main()
