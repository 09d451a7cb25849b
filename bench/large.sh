# shellcheck shell=bash
# Large-file mode of bench/run.sh: a round trip through tarvimo-cli of a sparse input over
# 4 GiB, with islands of random bytes across the 2 GiB and 4 GiB marks, where 32-bit positions
# and sizes would break. Checks the encoded size against the line layout, the decoded size and
# the bytes (cmp), and prints wall time and peak RSS of each step. Sourced by bench/run.sh.

# Encoded size of n input bytes: 45 bytes a line, CR LF line ends; UU lines carry a count
# character and a cut-short last group, and the text closes with a grave accent and CR LF.
encoded_size() {
    local method=$1 n=$2
    local lines=$((n / 45)) rest=$((n % 45)) tail=0
    if [[ $method == mime ]]; then
        ((rest > 0)) && tail=$((4 * ((rest + 2) / 3) + 2))
        echo $((lines * 62 + tail))
    else
        local cut=(0 2 3)
        ((rest > 0)) && tail=$((1 + 4 * (rest / 3) + ${cut[rest % 3]} + 2))
        echo $((lines * 63 + tail + 3))
    fi
}

make_sparse_input() {
    local file=$1 bytes=$2 at
    rm -f "$file"
    truncate -s "$bytes" "$file"
    for at in 0 $(((1 << 31) - 524288)) $(((1 << 32) - 524288)) $((bytes - 1048576 - 13)); do
        dd if=/dev/urandom of="$file" bs=1M count=1 seek="$at" oflag=seek_bytes conv=notrunc status=none
    done
}

# Runs the command under /usr/bin/time; prints "seconds peak_rss_kib".
timed() {
    local t
    t=$(mktemp)
    if ! /usr/bin/time -f '%e %M' -o "$t" "$@"; then
        rm -f "$t"
        return 1
    fi
    tail -n1 "$t"
    rm -f "$t"
}

large_method() {
    local method=$1 in=$2 bytes=$3
    local text="$DATA/large.$method" back="$DATA/large.$method.back" enc dec want status=0
    enc=$(timed "$CLI" encode --"$method" -f "$in" "$text") || { echo "  $method: encode FAILED"; return 1; }
    want=$(encoded_size "$method" "$bytes")
    local got
    got=$(stat -c %s "$text")
    dec=$(timed "$CLI" decode --"$method" -f "$text" "$back") || { echo "  $method: decode FAILED"; rm -f "$text"; return 1; }
    rm -f "$text"
    local verdict="ok"
    if [[ $got -ne $want ]]; then verdict="encoded size $got, expected $want"; status=1; fi
    if [[ $(stat -c %s "$back") -ne $bytes ]]; then verdict="decoded size $(stat -c %s "$back") != $bytes"; status=1
    elif ! cmp -s "$in" "$back"; then verdict="decoded bytes differ (cmp)"; status=1; fi
    rm -f "$back"
    printf '  %-5s encode %7.1f s %6.1f MiB RSS | decode %7.1f s %6.1f MiB RSS | text %s bytes | %s\n' \
        "$method" "${enc% *}" "$(awk "BEGIN{print ${enc#* }/1024}")" \
        "${dec% *}" "$(awk "BEGIN{print ${dec#* }/1024}")" "$got" "$verdict"
    return $status
}

large_round_trip() {
    local gib=$1 bytes
    # %.0f, not %d: some awks print %d through a 32-bit integer.
    bytes=$(awk "BEGIN{printf \"%.0f\", $gib * 1073741824 + 7}")
    if ((bytes <= (1 << 32) + 1048576)); then
        echo "bench: --large needs more than 4 GiB (got $gib GiB)" >&2
        return 2
    fi
    local in="$DATA/large.bin" status=0
    echo "bench: large round trip, sparse input of $bytes bytes (disk: up to $((bytes * 63 / 45 / 1073741824 + bytes / 1073741824 + 1)) GiB)" >&2
    make_sparse_input "$in" "$bytes"
    echo "large round trip of $bytes bytes through tarvimo-cli (load $(load_average)):"
    large_method uu "$in" "$bytes" || status=1
    large_method mime "$in" "$bytes" || status=1
    rm -f "$in"
    return $status
}
