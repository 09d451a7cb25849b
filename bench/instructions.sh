#!/usr/bin/env bash
# Instructions that tarvimo-cli executes on each text layout, counted by callgrind: a measure
# that other work on the machine does not move, where wall times on a shared machine do.
# Counts the whole process (both threads), in millions, for decoding each layout of the same
# random bytes and for encoding them; every output is compared with the input first.
#
#   bench/instructions.sh                  8 MiB, tarvimo-cli from build/bench (built if missing)
#   bench/instructions.sh --size 16        another size in MiB
#   bench/instructions.sh --cli A --cli B  one column per build, to compare two of them
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BENCH="$ROOT/bench"
DATA="$BENCH/data"
BUILD="$ROOT/build/bench"
SIZE=8
CLIS=()

usage() {
    sed -n '2,9p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
    exit 2
}

while [[ $# -gt 0 ]]; do
    case "$1" in
        --size) SIZE="$2"; shift 2 ;;
        --cli) CLIS+=("$(realpath "$2")"); shift 2 ;;
        -h|--help) usage ;;
        *) echo "bench/instructions.sh: unknown argument $1" >&2; usage ;;
    esac
done
[[ "$SIZE" =~ ^[1-9][0-9]*$ ]] || { echo "bench/instructions.sh: --size takes a whole number of MiB" >&2; exit 2; }

# shellcheck source=bench/tools.sh
source "$BENCH/tools.sh"
BENCH_PACKAGES[valgrind]=valgrind # this benchmark's own tool; scripts/setup.sh installs it
ensure_tools
if [[ ${#CLIS[@]} -eq 0 ]]; then
    CLI="$BUILD/src/cli/tarvimo-cli"
    [[ -x "$CLI" ]] || build_cli
    CLIS=("$CLI")
fi
CLI=${CLIS[0]}
# shellcheck source=bench/matrix.sh
source "$BENCH/matrix.sh"

in="$DATA/rand-${SIZE}M.bin"
stem="$DATA/rand-${SIZE}M"
out="$DATA/out"
mkdir -p "$out"
make_random_input "$SIZE" "$in"
make_decoder_inputs "$in" "$stem" 2>/dev/null

# name | method | text file (decode) or - (encode)
LAYOUTS=(
    "encode UU|uu|-"
    "encode MIME|mime|-"
    "our own MIME (60 + CR LF)|mime|$stem.mime"
    "our own UU (\"M\" + 60 + CR LF)|uu|$stem.uu"
    "uuencode file (begin, 61 columns, LF, end)|uu|$stem.sharuu"
    "uuencode file with CR LF|uu|$stem.sharuu-crlf"
    "Base64, 64 columns, LF|mime|$stem.b64w"
    "Base64, 64 columns, CR LF|mime|$stem.b64w-crlf"
    "Base64, 76 columns, LF|mime|$stem.b76"
    "Base64, 76 columns, CR LF|mime|$stem.b76-crlf"
    "Base64, one line|mime|$stem.b0"
)

# Millions of instructions of one run, after checking what it wrote.
count() { # count CLI METHOD TEXT
    local cli=$1 method=$2 text=$3 log="$out/callgrind.out" result
    rm -f "$out"/*
    if [[ "$text" == - ]]; then
        valgrind --tool=callgrind --callgrind-out-file="$log" "$cli" encode --"$method" "$in" "$out/text" 2>/dev/null
        "$CLI" decode --"$method" "$out/text" "$out/back"
    else
        valgrind --tool=callgrind --callgrind-out-file="$log" "$cli" decode --"$method" "$text" "$out/back" 2>/dev/null
    fi
    if ! cmp -s "$in" "$out/back"; then
        echo "FAILED"
        return
    fi
    result=$(awk '/^summary:/ { printf "%.1f", $2 / 1e6 }' "$log")
    echo "${result:-?}"
}

header="| $SIZE MiB of random bytes |"
rule="|---|"
for cli in "${CLIS[@]}"; do
    header+=" ${cli%/src/cli/tarvimo-cli} |"
    rule+="---:|"
done
echo "Millions of instructions, tarvimo-cli whole process ($(date -u '+%Y-%m-%d %H:%M UTC'))"
echo "$header"
echo "$rule"
status=0
for layout in "${LAYOUTS[@]}"; do
    IFS='|' read -r name method text <<<"$layout"
    line="| $name |"
    for cli in "${CLIS[@]}"; do
        figure=$(count "$cli" "$method" "$text")
        [[ "$figure" == FAILED ]] && status=1
        line+=" $figure |"
    done
    echo "$line"
done
rm -f "$out"/*
exit $status
