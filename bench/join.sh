#!/usr/bin/env bash
# Joining against cp: a SIZE MiB file (64 by default) split over PARTS news posts (uuencode, 20
# by default) and over PARTS message/partial fragments (bench/make_posts.py), joined by
# tarvimo-cli extract with the parts in order and reversed (the parts that come early then go
# through the second temporary), beside cat of the parts, uudeview of the posts and munpack of the
# fragments where installed. Best wall time of ROUNDS runs each, with peak memory; every output is
# compared with the file.
#
#   bench/join.sh [SIZE_MIB] [PARTS] [ROUNDS]
set -eu -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
size=${1:-64}
parts=${2:-20}
rounds=${3:-3}
build=$root/build/bench
cli=$build/src/cli/tarvimo-cli
work=${TMPDIR:-/tmp}/tarvimo-join-bench.$$
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"

(cd "$root" && cmake --preset bench >/dev/null && cmake --build "$build" --target tarvimo-cli -j2 >/dev/null)
head -c $((size * 1048576)) /dev/urandom >"$work/data.bin"
python3 "$here/make_posts.py" "$work/data.bin" "$work/in" "$parts"
posts=() reversed=() partials=() preversed=()
for n in $(seq "$parts"); do
    posts+=("$work/in/post-$n.eml") partials+=("$work/in/partial-$n.eml")
    reversed=("$work/in/post-$n.eml" "${reversed[@]}") preversed=("$work/in/partial-$n.eml" "${preversed[@]}")
done
echo "$size MiB in $parts parts: posts $(cat "${posts[@]}" | wc -c) bytes, fragments $(cat "${partials[@]}" | wc -c) bytes;" \
    "$(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"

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
row() { printf '%-46s %6s s  %5s x cat  peak %7s KiB\n' "$1" "$2" "$(ratio "$2" "$cat_t")" "$3"; }

read -r cat_t rss < <(best "$work/out" sh -c 'cat "$@" >all.eml' sh "${posts[@]}")
printf '%-46s %6s s  %5s        peak %7s KiB\n' "cat of the posts" "$cat_t" "" "$rss"
read -r t rss < <(best "$work/out" "$cli" extract "${posts[@]}")
cmp "$work/out/data.bin" "$work/data.bin"
row "tarvimo-cli extract, posts in order" "$t" "$rss"
read -r t rss < <(best "$work/out" "$cli" extract "${reversed[@]}")
cmp "$work/out/data.bin" "$work/data.bin"
row "tarvimo-cli extract, posts reversed" "$t" "$rss"
if command -v uudeview >/dev/null; then
    read -r t rss < <(best "$work/out" uudeview -i -o -q "${posts[@]}")
    cmp "$work/out/data.bin" "$work/data.bin"
    row "uudeview, posts in order" "$t" "$rss"
    read -r t rss < <(best "$work/out" uudeview -i -o -q "${reversed[@]}")
    cmp "$work/out/data.bin" "$work/data.bin"
    row "uudeview, posts reversed" "$t" "$rss"
else
    echo "uudeview: not installed (Debian package uudeview)"
fi
read -r t rss < <(best "$work/out" "$cli" extract "${partials[@]}")
cmp "$work/out/data.bin" "$work/data.bin"
row "tarvimo-cli extract, message/partial in order" "$t" "$rss"
read -r t rss < <(best "$work/out" "$cli" extract "${preversed[@]}")
cmp "$work/out/data.bin" "$work/data.bin"
row "tarvimo-cli extract, message/partial reversed" "$t" "$rss"
if command -v munpack >/dev/null; then
    read -r t rss < <(best "$work/out" munpack -q "${partials[@]}")
    cmp "$work/out/data.bin" "$work/data.bin"
    row "munpack, message/partial in order" "$t" "$rss"
else
    echo "munpack: not installed (Debian package mpack)"
fi
