#!/usr/bin/env bash
# The whole command against cp: tarvimo-cli extract taking a SIZE MiB base64 attachment (256 by
# default) out of a mail message (bench/make_message.py), beside cp of the message, munpack of
# the same message and uudecode of the same bytes as a begin-base64 text, where those are
# installed, and extract of the begin-base64 and the uuencode text. Best wall time of ROUNDS runs
# each, with peak memory; every output is compared with the attachment.
#
#   bench/extract.sh [SIZE_MIB] [ROUNDS]
set -eu -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
size=${1:-256}
rounds=${2:-3}
build=$root/build/bench
cli=$build/src/cli/tarvimo-cli
work=${TMPDIR:-/tmp}/tarvimo-extract-bench.$$
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"

(cd "$root" && cmake --preset bench >/dev/null && cmake --build "$build" --target tarvimo-cli -j2 >/dev/null)
head -c $((size * 1048576)) /dev/urandom >"$work/data.bin"
python3 "$here/make_message.py" "$work/data.bin" "$work/message.eml"
echo "message: $(stat -c %s "$work/message.eml") bytes, attachment $size MiB; $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"

# best DIR CMD...: runs CMD in an emptied DIR ROUNDS times; the least wall time in seconds and
# the peak RSS (KiB) of that run.
best() {
    local dir=$1 t rss best_t="" best_rss=0
    shift
    for _ in $(seq "$rounds"); do
        rm -rf "$dir" && mkdir -p "$dir"
        (cd "$dir" && /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1)
        read -r t rss <"$work/time"
        if [[ -z $best_t ]] || awk "BEGIN { exit !($t < $best_t) }"; then best_t=$t best_rss=$rss; fi
    done
    echo "$best_t $best_rss"
}
ratio() { awk "BEGIN { printf \"%.2f\", $1 / $2 }"; }
row() { printf '%-44s %6s s  %5s x cp  peak %7s KiB\n' "$1" "$2" "$(ratio "$2" "$cp_t")" "$3"; }

read -r cp_t cp_rss < <(best "$work/out" cp "$work/message.eml" copy.eml)
printf '%-44s %6s s  %5s       peak %7s KiB\n' "cp of the message" "$cp_t" "" "$cp_rss"
read -r t rss < <(best "$work/out" "$cli" extract "$work/message.eml")
cmp "$work/out/data.bin" "$work/data.bin"
row "tarvimo-cli extract" "$t" "$rss"
if command -v munpack >/dev/null; then
    read -r t rss < <(best "$work/out" munpack -q "$work/message.eml")
    cmp "$work/out/data.bin" "$work/data.bin"
    row "munpack" "$t" "$rss"
else
    echo "munpack: not installed (Debian package mpack)"
fi
if command -v uudecode >/dev/null && command -v uuencode >/dev/null; then
    uuencode -m "$work/data.bin" data.bin >"$work/data.b64"
    read -r t rss < <(best "$work/out" uudecode "$work/data.b64")
    cmp "$work/out/data.bin" "$work/data.bin"
    row "uudecode of the bytes as begin-base64 text" "$t" "$rss"
    read -r t rss < <(best "$work/out" "$cli" decode --mime "$work/data.b64")
    cmp "$work/out/data.bin" "$work/data.bin"
    row "tarvimo-cli decode of that text" "$t" "$rss"
    read -r t rss < <(best "$work/out" "$cli" extract "$work/data.b64")
    cmp "$work/out/data.bin" "$work/data.bin"
    row "tarvimo-cli extract of that text" "$t" "$rss"
    uuencode "$work/data.bin" data.bin >"$work/data.uu"
    read -r t rss < <(best "$work/out" "$cli" extract "$work/data.uu")
    cmp "$work/out/data.bin" "$work/data.bin"
    row "tarvimo-cli extract of the uuencode text" "$t" "$rss"
else
    echo "uudecode: not installed (Debian package sharutils)"
fi
