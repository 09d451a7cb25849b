#!/usr/bin/env bash
# File-to-file throughput of tarvimo-cli beside cp and other encoders, timed side by side with
# hyperfine on random inputs held in the page cache. Prints medians, ratios to cp and peak RSS.
#
#   bench/run.sh                       16 MiB and 256 MiB
#   bench/run.sh --sizes "16 256 4096" sizes in MiB (4096 needs about 40 GB of free disk)
#   bench/run.sh --runs 10             timed runs per command and round (default: 10 below 256 MiB, else 5)
#   bench/run.sh --rounds 3            hyperfine passes over all commands, pooled (default 3)
#   bench/run.sh --large [GIB]         round trip of a sparse file over 4 GiB (default 4.5 GiB)
#   bench/run.sh --no-build            use the tarvimo-cli already in build/bench
#   bench/run.sh --cli PATH            time another tarvimo-cli build (implies --no-build)
#   bench/run.sh --markdown FILE       also write the tables as Markdown
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BENCH="$ROOT/bench"
DATA="$BENCH/data"
BUILD="$ROOT/build/bench"
CLI="$BUILD/src/cli/tarvimo-cli"
FLOOR="$BUILD/bench/io_floor"

SIZES="16 256"
RUNS=""
ROUNDS=3
LARGE=""
BUILD_IT=1
MARKDOWN=""

usage() {
    sed -n '2,12p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
    exit 2
}

while [[ $# -gt 0 ]]; do
    case "$1" in
        --sizes) SIZES="$2"; shift 2 ;;
        --runs) RUNS="$2"; shift 2 ;;
        --rounds) ROUNDS="$2"; shift 2 ;;
        --large)
            LARGE="4.5"
            if [[ $# -gt 1 && "$2" =~ ^[0-9]+(\.[0-9]+)?$ ]]; then LARGE="$2"; shift; fi
            shift ;;
        --no-build) BUILD_IT=0; shift ;;
        --cli) CLI=$(realpath "$2"); BUILD_IT=0; shift 2 ;;
        --markdown) MARKDOWN="$2"; shift 2 ;;
        -h|--help) usage ;;
        *) echo "bench/run.sh: unknown argument $1" >&2; usage ;;
    esac
done

[[ "$ROUNDS" =~ ^[1-9][0-9]*$ ]] || { echo "bench/run.sh: --rounds takes a whole number" >&2; exit 2; }
for s in $SIZES; do
    [[ "$s" =~ ^[1-9][0-9]*$ ]] || { echo "bench/run.sh: size '$s' is not a whole number of MiB" >&2; exit 2; }
done

# shellcheck source=bench/tools.sh
source "$BENCH/tools.sh"
ensure_tools
# Debian's interpreter when there is one; else the interpreter itself, not a version-manager
# shim that would add its own start-up to every timed run.
PY=/usr/bin/python3
[[ -x "$PY" ]] || PY=$(python3 -c 'import sys; print(sys.executable)')

if [[ $BUILD_IT -eq 1 ]]; then
    build_cli
fi
for program in "$CLI" "$FLOOR"; do
    [[ -x "$program" ]] || { echo "bench/run.sh: $program is missing; run without --no-build" >&2; exit 1; }
done

mkdir -p "$DATA"
machine_line

if [[ -n "$LARGE" ]]; then
    # shellcheck source=bench/large.sh
    source "$BENCH/large.sh"
    large_round_trip "$LARGE"
    exit $?
fi

# shellcheck source=bench/matrix.sh
source "$BENCH/matrix.sh"
status=0
for s in $SIZES; do
    bench_size "$s" || status=1
done
exit $status
