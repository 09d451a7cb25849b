#!/usr/bin/env bash
# The reader's headers in linear time: messages of PARTS parts, each with a name parameter of
# KiB KiB of RFC 2047 words that never close ("=?utf-8?q?a " again and again), for KiB doubling
# from 8 to 64, read by mail_bench (preset bench), best of ROUNDS. Prints the time per size and
# the ratio to the size before it: about 2 is linear, about 4 quadratic. Exits 1 when a ratio
# passes 3.
#
#   bench/headers.sh [PARTS] [ROUNDS]
set -eu -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
parts=${1:-100}
rounds=${2:-3}
build=$root/build/bench
work=$(mktemp -d "${TMPDIR:-/dev/shm}/tarvimo-headers.XXXXXX")
trap 'rm -rf "$work"' EXIT

(cd "$root" && cmake --preset bench >/dev/null && cmake --build "$build" --target mail_bench -j2 >/dev/null)

make_message() { # make_message KIB PARTS FILE
    python3 - "$@" <<'PY'
import sys
kib, parts, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
word = b"=?utf-8?q?a "
value = word * (kib * 1024 // len(word))
with open(path, "wb") as f:
    f.write(b"Content-Type: multipart/mixed; boundary=B\n\n")
    for _ in range(parts):
        f.write(b"--B\nContent-Type: application/octet-stream; name=\"" + value + b"\"\n\nx\n")
    f.write(b"--B--\n")
PY
}

best() { # best CMD...: the least wall time of ROUNDS runs, in seconds
    local t best_t=""
    for _ in $(seq "$rounds"); do
        /usr/bin/time -f "%e" -o "$work/time" "$@" >/dev/null 2>&1
        t=$(tail -1 "$work/time")
        if [[ -z $best_t ]] || awk "BEGIN { exit !($t < $best_t) }"; then best_t=$t; fi
    done
    echo "$best_t"
}

status=0
previous=""
printf "%8s %10s %10s %8s\n" "KiB" "bytes" "seconds" "ratio"
for kib in 8 16 32 64; do
    make_message "$kib" "$parts" "$work/m.eml"
    t=$(best "$build/bench/mail_bench" "$work/m.eml")
    ratio="-"
    if [[ -n $previous ]]; then
        # Times under 10 ms are noise: count them as 10 ms.
        ratio=$(awk "BEGIN { a = $previous < 0.01 ? 0.01 : $previous; b = $t < 0.01 ? 0.01 : $t; printf \"%.2f\", b / a }")
        awk "BEGIN { exit !($ratio > 3) }" && status=1
    fi
    printf "%8s %10s %10s %8s\n" "$kib" "$(stat -c %s "$work/m.eml")" "$t" "$ratio"
    previous=$t
done
[[ $status -eq 0 ]] || echo "headers.sh: time grows faster than the text (a ratio above 3)" >&2
exit $status
