#!/usr/bin/env bash
# yEnc at the I/O limit: tarvimo-cli extract taking a SIZE MiB file (256 by default) out of one
# yEnc post (bench/make_yenc.py), beside cp of the post and uudeview of the same post where it is
# installed. The commands are timed in turns for ROUNDS rounds (bench/interleave.py): the least
# and median wall time of each, and the median of its round-by-round ratio to cp, which a machine
# whose speed drifts moves less than either time. Peak memory comes from one more run of each,
# and every output is compared with the file.
#
#   bench/yenc.sh [SIZE_MIB] [ROUNDS]
set -eu -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
size=${1:-256}
rounds=${2:-10}
build=$root/build/bench
cli=$build/src/cli/tarvimo-cli
work=${TMPDIR:-/tmp}/tarvimo-yenc-bench.$$
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"

(cd "$root" && cmake --preset bench >/dev/null && cmake --build "$build" --target tarvimo-cli -j2 >/dev/null)
head -c $((size * 1048576)) /dev/urandom >"$work/data.bin"
python3 "$here/make_yenc.py" "$work/data.bin" "$work/post.txt"
echo "post: $(stat -c %s "$work/post.txt") bytes, file $size MiB; $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"

# peak DIR CMD...: the peak RSS (KiB) of one run of CMD in an emptied DIR.
peak() {
    local dir=$1
    shift
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && /usr/bin/time -f "%M" -o "$work/rss" "$@" >/dev/null 2>&1)
    cat "$work/rss"
}

commands=("cp=cp $work/post.txt copy.txt" "tarvimo-cli extract=$cli extract $work/post.txt")
if command -v uudeview >/dev/null; then
    commands+=("uudeview=uudeview -i -o -q -p ./ $work/post.txt")
else
    echo "uudeview: not installed (Debian package uudeview)"
fi
python3 "$here/interleave.py" "$rounds" "$work/out" "${commands[@]}"

echo "peak: cp $(peak "$work/out" cp "$work/post.txt" copy.txt) KiB, tarvimo-cli extract $(peak "$work/out" "$cli" extract "$work/post.txt") KiB"
cmp "$work/out/data.bin" "$work/data.bin"
if command -v uudeview >/dev/null; then
    echo "peak: uudeview $(peak "$work/out" uudeview -i -o -q -p "$work/out/" "$work/post.txt") KiB"
    cmp "$work/out/data.bin" "$work/data.bin"
fi
