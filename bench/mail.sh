#!/usr/bin/env bash
# The mail reader against cp: a message with one base64 attachment of SIZE MiB (256 by default),
# written by bench/make_message.py, read by mail_bench (preset bench) into a file and into a
# null stream, each timed beside cp of the message (best of ROUNDS), with peak memory.
#
#   bench/mail.sh [SIZE_MIB] [ROUNDS]
set -eu -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
size=${1:-256}
rounds=${2:-3}
build=$root/build/bench
work=${TMPDIR:-/tmp}/tarvimo-mail-bench.$$
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"

(cd "$root" && cmake --preset bench >/dev/null && cmake --build "$build" --target mail_bench -j2 >/dev/null)
head -c $((size * 1048576)) /dev/urandom >"$work/data.bin"
python3 "$here/make_message.py" "$work/data.bin" "$work/message.eml"
echo "message: $(stat -c %s "$work/message.eml") bytes, attachment $size MiB"

best() { # best CMD...: the least wall time of ROUNDS runs, in seconds, and its peak RSS in KiB
    local t best_t="" rss=0
    for _ in $(seq "$rounds"); do
        rm -f "$work/out"
        /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1
        read -r t rss <"$work/time"
        if [[ -z $best_t ]] || awk "BEGIN { exit !($t < $best_t) }"; then best_t=$t; fi
    done
    echo "$best_t $rss"
}
read -r cp_t cp_rss < <(best cp "$work/message.eml" "$work/out")
read -r file_t file_rss < <(best "$build/bench/mail_bench" "$work/message.eml" "$work/out")
cmp "$work/out" "$work/data.bin"
read -r null_t null_rss < <(best "$build/bench/mail_bench" "$work/message.eml")
ratio() { awk "BEGIN { printf \"%.2f\", $1 / $2 }"; }
echo "cp of the message:             ${cp_t} s  (peak ${cp_rss} KiB)"
echo "mail_bench to a file:          ${file_t} s  = $(ratio "$file_t" "$cp_t") x cp  (peak ${file_rss} KiB)"
echo "mail_bench to a null stream:   ${null_t} s  = $(ratio "$null_t" "$cp_t") x cp  (peak ${null_rss} KiB)"
