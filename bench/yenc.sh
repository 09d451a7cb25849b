#!/usr/bin/env bash
# yEnc at the I/O limit: tarvimo-cli extract taking a SIZE MiB file (256 by default) out of one
# yEnc post (bench/make_yenc.py), beside cp of the post and uudeview of the same post where it is
# installed. Best wall time of ROUNDS runs each, with peak memory; every output is compared with
# the file.
#
#   bench/yenc.sh [SIZE_MIB] [ROUNDS]
set -eu -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
size=${1:-256}
rounds=${2:-3}
build=$root/build/bench
cli=$build/src/cli/tarvimo-cli
work=${TMPDIR:-/tmp}/tarvimo-yenc-bench.$$
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"

(cd "$root" && cmake --preset bench >/dev/null && cmake --build "$build" --target tarvimo-cli -j2 >/dev/null)
head -c $((size * 1048576)) /dev/urandom >"$work/data.bin"
python3 "$here/make_yenc.py" "$work/data.bin" "$work/post.txt"
echo "post: $(stat -c %s "$work/post.txt") bytes, file $size MiB; $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"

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
row() { printf '%-36s %6s s  %5s x cp  peak %7s KiB\n' "$1" "$2" "$(ratio "$2" "$cp_t")" "$3"; }

read -r cp_t cp_rss < <(best "$work/out" cp "$work/post.txt" copy.txt)
printf '%-36s %6s s  %5s       peak %7s KiB\n' "cp of the post" "$cp_t" "" "$cp_rss"
read -r t rss < <(best "$work/out" "$cli" extract "$work/post.txt")
cmp "$work/out/data.bin" "$work/data.bin"
row "tarvimo-cli extract" "$t" "$rss"
if command -v uudeview >/dev/null; then
    read -r t rss < <(best "$work/out" uudeview -i -o -q -p "$work/out/" "$work/post.txt")
    cmp "$work/out/data.bin" "$work/data.bin"
    row "uudeview" "$t" "$rss"
else
    echo "uudeview: not installed (Debian package uudeview)"
fi
