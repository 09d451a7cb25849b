#!/usr/bin/env python3
"""Prints the table of one size from hyperfine's JSON and the check file (name, peak RSS in KiB,
verdict): median wall time, binary MiB/s, ratio to cp's median, mean CPU time (user + system)
and its ratio to cp's, peak RSS and the verdict. The CPU columns say what a busy machine
does to the wall times: they move much less when other work competes for the processors.
Rows of tarvimo-cli also show the two goals: at most 1.5 x cp, at most 16 MiB of peak RSS.

    report.py --size-mib N --runs N --load TEXT [--markdown FILE] HYPERFINE_JSON CHECK_TSV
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


def read_times(path):
    """name -> (median wall seconds, mean user + system seconds)"""
    with open(path, encoding="utf-8") as f:
        results = json.load(f)["results"]
    return {r["command"]: (statistics.median(r["times"]), r["user"] + r["system"]) for r in results}


def goal_text(name, ratio, rss_kib):
    if not name.startswith(OURS) or ratio is None:
        return ""
    marks = ["ratio ok" if ratio <= RATIO_GOAL else "ratio OVER 1.5",
             "rss ok" if rss_kib <= RSS_GOAL_KIB else "rss OVER 16 MiB"]
    return ", ".join(marks)


def ratio_text(value, base):
    return f"{value / base:.2f}" if base > 0 else "-"


def table_rows(checks, times, size_mib):
    base, base_cpu = times.get("cp", (0.0, 0.0))
    for name, rss, verdict in checks:
        if verdict != "ok" or name not in times:
            yield [name, "-", "-", "-", "-", "-", "-", verdict, ""]
            continue
        median, cpu = times[name]
        cpu_cells = [f"{cpu:.3f}", ratio_text(cpu, base_cpu)]
        if median <= 0:
            # hyperfine subtracts the shell's start-up; a tiny input can leave nothing.
            yield [name, "0", "-", "-", *cpu_cells, f"{rss / 1024:.1f}", verdict, "too fast to time"]
            continue
        ratio = median / base if base > 0 else None
        yield [name, f"{median:.3f}", f"{size_mib / median:.0f}", ratio_text(median, base), *cpu_cells,
               f"{rss / 1024:.1f}", verdict, goal_text(name, ratio, rss)]


HEADER = ["command", "median s", "MiB/s", "x cp", "cpu s", "cpu x cp", "peak RSS MiB", "check", "goal"]
LEFT = (0, 7, 8)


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
    p.add_argument("--runs", type=int, required=True)
    p.add_argument("--load", default="")
    p.add_argument("--markdown")
    p.add_argument("json")
    p.add_argument("checks")
    a = p.parse_args()
    rows = list(table_rows(read_checks(a.checks), read_times(a.json), a.size_mib))
    title = (f"{a.size_mib} MiB random input, page cache warm, median of {a.runs} runs"
             f" (load average before / after: {a.load})")
    print(f"\n{title}\n{plain_table(rows)}\n")
    if a.markdown:
        with open(a.markdown, "a", encoding="utf-8") as f:
            f.write(f"**{title}**\n\n{markdown_table(rows)}\n\n")


if __name__ == "__main__":
    main()
